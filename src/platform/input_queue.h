// The input that a backend has seen and the program has not yet taken, oldest first: mouse
// events (platform_sdl.cpp, platform_win32.cpp) and key presses (every backend). Moves that follow
// each other are merged into the latest, which is all a drag needs, so the queue stays short;
// should the program stop taking input, the oldest are dropped once kInputQueueCapacity are
// waiting.
#pragma once

#include <deque>

#include "platform/platform.h"

inline constexpr std::size_t kInputQueueCapacity = 64;

template <typename Input>
void queueInput(std::deque<Input>& queue, const Input& input) {
  if (queue.size() == kInputQueueCapacity) queue.pop_front();
  queue.push_back(input);
}

template <typename Input>
bool takeInput(std::deque<Input>& queue, Input* input) {
  if (queue.empty()) return false;
  *input = queue.front();
  queue.pop_front();
  return true;
}

inline void queueMouseEvent(std::deque<MouseEvent>& queue, const MouseEvent& event) {
  if (event.action == MouseAction::Move && !queue.empty() && queue.back().action == MouseAction::Move) {
    queue.back() = event;
    return;
  }
  queueInput(queue, event);
}
