// The mouse events that a desktop backend has seen and the program has not yet taken, oldest
// first (platform_sdl.cpp, platform_win32.cpp). Moves that follow each other are merged into the
// latest, which is all a drag needs, so the queue stays short; should the program stop taking
// events, the oldest are dropped once kMouseQueueCapacity are waiting.
#pragma once

#include <deque>

#include "platform/platform.h"

inline constexpr std::size_t kMouseQueueCapacity = 64;

inline void queueMouseEvent(std::deque<MouseEvent>& queue, const MouseEvent& event) {
  if (event.action == MouseAction::Move && !queue.empty() && queue.back().action == MouseAction::Move) {
    queue.back() = event;
    return;
  }
  if (queue.size() == kMouseQueueCapacity) queue.pop_front();
  queue.push_back(event);
}

inline bool takeMouseEvent(std::deque<MouseEvent>& queue, MouseEvent* event) {
  if (queue.empty()) return false;
  *event = queue.front();
  queue.pop_front();
  return true;
}
