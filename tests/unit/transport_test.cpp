// The editing build's transport keys and its pause at the soundtrack's end, on the fake platform
// and the fake media graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "edit_frame.h"
#include "edit_view.h"
#include "fakes/fake_media.h"
#include "fakes/fake_platform.h"

namespace {

constexpr double kLengthSeconds = 60;

class EditTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    resetFakePlatform();
    resetFakeMedia();
    fakeMedia().duration = kLengthSeconds;
    player.open(kSoundtrackFile);
  }

  // One frame's transport with these presses, in order.
  void frame(std::initializer_list<Key> presses = {}) { applyTransport(transport, player, {presses, {}}); }
  std::ptrdiff_t count(const std::string& call) {
    return std::count(fakeMedia().calls.begin(), fakeMedia().calls.end(), call);
  }

  SoundtrackPlayer player;
  Transport transport;
  ShaderWatch watch;
};

TEST_F(EditTransport, SeekKeysMoveFiveSecondsClampedAndHomeGoesToTheStart) {
  struct Case {
    double from;
    Key key;
    double to;
  };
  const Case cases[] = {
      {10, Key::Right, 15}, {10, Key::Left, 5}, {3, Key::Left, 0}, {0, Key::Left, 0},
      {57, Key::Right, 60}, {60, Key::Right, 60}, {42.5, Key::Home, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " s, key " << static_cast<int>(c.key));
    transport = Transport{};
    fakeMedia().position = c.from;
    frame({c.key});
    EXPECT_EQ(fakeMedia().position, c.to);
  }
}

// Every press acts once, in the order pressed, also when several came during one slow frame.
TEST_F(EditTransport, EveryPressOfAFrameActsInOrder) {
  player.play();
  fakeMedia().position = 20;

  frame({Key::Space, Key::Space, Key::Space});
  EXPECT_FALSE(fakeMedia().running) << "three presses toggle three times";
  frame({Key::Left, Key::Left, Key::Right});
  EXPECT_EQ(fakeMedia().position, 15);
  // Paused by the first Space, the frame step acts; played by the second, the next does not.
  frame({Key::Period, Key::Space, Key::Period});
  EXPECT_NEAR(fakeMedia().position, 15 + 1 / 60.0, 1e-12);
  EXPECT_TRUE(fakeMedia().running);
}

// The demo ends at the soundtrack's end; kyla-edit's loop pauses there once and keeps drawing
// until Escape, and Left then plays on from 5 s before the end.
TEST_F(EditTransport, EditingLoopPausesAtTheEndAndRunsUntilEscape) {
  Pipeline pipeline;
  EditView view;
  player.play();
  fakeMedia().position = kLengthSeconds;
  const std::ptrdiff_t stopsBefore = count("stop");

  fakePlatform().escapeFromSwap = 5;
  runEditLoop(view, transport, watch, pipeline, player);

  EXPECT_EQ(fakePlatform().swaps, 5u);
  EXPECT_EQ(count("stop") - stopsBefore, 1) << "paused once on reaching the end";
  EXPECT_FALSE(fakeMedia().running);

  frame({Key::Space});
  EXPECT_TRUE(fakeMedia().running) << "Space at the end is still a toggle";
  frame({Key::Left});
  EXPECT_EQ(fakeMedia().position, kLengthSeconds - 5);
  EXPECT_TRUE(fakeMedia().running);
}

// While paused, '.' and ',' move exactly one frame, clamped to the soundtrack; while playing they
// do nothing.
TEST_F(EditTransport, FrameStepsMoveOneFrameWhilePausedClampedAtBothEnds) {
  constexpr double kRounding = 1e-12;  // of adding and taking away sixtieths, in seconds
  const auto seconds = [] { return fakeMedia().position; };
  fakeMedia().position = 10;
  for (int step = 1; step <= 3; ++step) {
    frame({Key::Period});
    frame();
    EXPECT_NEAR(seconds(), 10 + step / 60.0, kRounding);
  }
  for (int step = 1; step <= 3; ++step) {
    frame({Key::Comma});
    frame();
  }
  EXPECT_NEAR(seconds(), 10, kRounding);

  fakeMedia().position = 0.01;  // 10 ms: less than a frame from 0
  frame({Key::Comma});
  EXPECT_EQ(fakeMedia().position, 0);
  frame({Key::Comma});  // again at 0: stays
  EXPECT_EQ(fakeMedia().position, 0);
  frame();
  fakeMedia().position = kLengthSeconds - 0.01;
  frame({Key::Period});
  EXPECT_EQ(fakeMedia().position, kLengthSeconds);

  frame();
  player.play();
  fakeMedia().position = 20;
  frame({Key::Period});
  frame();
  frame({Key::Comma});
  EXPECT_EQ(fakeMedia().position, 20) << "frame steps act only while paused";
}

// L sets A, then B, then clears. While looping, playback that passes B (or a seek that leaves
// the span) goes back to A, so every frame's position is within [A, B]; B at the soundtrack's end
// wraps instead of pausing there.
TEST_F(EditTransport, ABLoopKeepsPlaybackBetweenTheMarks) {
  const auto at = [](double s) { fakeMedia().position = s; };
  const auto seconds = [] { return fakeMedia().position; };
  player.play();
  at(12);
  frame({Key::L});
  EXPECT_EQ(transport.loop, LoopState::ASet);
  frame();
  at(14.5);
  frame({Key::L});
  frame();
  ASSERT_EQ(transport.loop, LoopState::Looping);
  EXPECT_EQ(transport.loopA, 12);
  EXPECT_EQ(transport.loopB, 14.5);

  // The clock runs on by about a frame between transport calls, and by more on a slow frame.
  for (double step : {0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 2.0, 0.4, 0.4}) {
    at(seconds() + step);
    frame();
    EXPECT_GE(seconds(), 12);
    EXPECT_LE(seconds(), 14.5);
  }
  EXPECT_GE(count(seekCall(12)), 2) << "wrapped more than once";

  frame({Key::Right});  // 5 s forward leaves the span: back to A
  EXPECT_EQ(seconds(), 12);
  frame();

  frame({Key::L});  // third press: no loop
  frame();
  EXPECT_EQ(transport.loop, LoopState::None);
  at(30);
  frame();
  EXPECT_EQ(seconds(), 30);

  // Marks set in either order span the same loop.
  at(55);
  frame({Key::L});
  frame();
  at(50);
  frame({Key::L});
  frame();
  EXPECT_EQ(transport.loopA, 50);
  EXPECT_EQ(transport.loopB, 55);
  frame({Key::L});
  frame();

  // B at the soundtrack's end: reaching it wraps to A rather than pausing.
  frame({Key::L});
  frame();
  at(kLengthSeconds);
  frame({Key::L});
  EXPECT_EQ(transport.loopB, kLengthSeconds);
  EXPECT_EQ(seconds(), 50);
  EXPECT_TRUE(fakeMedia().running);
}

}  // namespace
