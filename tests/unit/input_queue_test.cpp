// The backends' input queue, with mouse events: moves in a row merge into the latest, presses and
// releases are all kept in order, and a queue nobody takes from stays bounded.
#include <gtest/gtest.h>

#include <deque>
#include <iterator>
#include <vector>

#include "platform/input_queue.h"

namespace {

std::vector<MouseEvent> takeAll(std::deque<MouseEvent>& queue) {
  std::vector<MouseEvent> events;
  for (MouseEvent event{}; takeInput(queue, &event);) events.push_back(event);
  return events;
}

MouseEvent at(MouseAction action, int x) { return {action, x, 0, false}; }

// A drag: press, a run of moves, release, another run, a press. Each run of moves comes out as
// its last move; nothing else is merged or reordered.
TEST(InputQueue, MovesInARowMergeIntoTheLatestAndTheRestKeepsItsOrder) {
  std::deque<MouseEvent> queue;
  for (const MouseEvent& event :
       {at(MouseAction::Move, 1), at(MouseAction::Press, 2), at(MouseAction::Move, 3), at(MouseAction::Move, 4),
        at(MouseAction::Move, 5), at(MouseAction::Release, 6), at(MouseAction::Move, 7), at(MouseAction::Move, 8),
        at(MouseAction::Press, 9)})
    queueMouseEvent(queue, event);
  queueMouseEvent(queue, {MouseAction::Move, 10, 20, true});
  const std::vector<MouseEvent> events = takeAll(queue);
  const struct {
    MouseAction action;
    int x;
  } expected[] = {{MouseAction::Move, 1},    {MouseAction::Press, 2}, {MouseAction::Move, 5},
                  {MouseAction::Release, 6}, {MouseAction::Move, 8},  {MouseAction::Press, 9},
                  {MouseAction::Move, 10}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].action, expected[i].action) << "event " << i;
    EXPECT_EQ(events[i].x, expected[i].x) << "event " << i;
  }
  EXPECT_EQ(events.back().y, 20);
  EXPECT_TRUE(events.back().shift) << "a merged move is the latest whole, not only its position";

  MouseEvent untouched = at(MouseAction::Release, -1);
  EXPECT_FALSE(takeInput(queue, &untouched));
  EXPECT_EQ(untouched.x, -1);
}

// A program that stops taking events: the queue holds the newest kInputQueueCapacity, oldest dropped.
TEST(InputQueue, AQueueNobodyTakesFromKeepsTheNewestUpToItsCapacity) {
  std::deque<MouseEvent> queue;
  const int pushed = static_cast<int>(kInputQueueCapacity) + 10;
  for (int i = 0; i < pushed; ++i) queueMouseEvent(queue, at(i % 2 ? MouseAction::Release : MouseAction::Press, i));
  const std::vector<MouseEvent> events = takeAll(queue);
  ASSERT_EQ(events.size(), kInputQueueCapacity);
  EXPECT_EQ(events.front().x, 10);
  EXPECT_EQ(events.back().x, pushed - 1);
}

}  // namespace
