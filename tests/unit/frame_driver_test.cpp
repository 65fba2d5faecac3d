// The frame driver and the render scale's controller on the fake platform: input that comes during
// a slow frame, auto's timing on a fake clock, and the echo's parity through kyla-edit's policy.
#include <gtest/gtest.h>

#include <vector>

#include "edit_frame.h"
#include "edit_view.h"
#include "fakes/fake_media.h"
#include "fakes/fake_platform.h"
#include "frame_driver.h"
#include "scale_control.h"

namespace {

constexpr std::uint32_t kSlowFrameMilliseconds = 2000;

class FrameDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    resetFakePlatform();
    resetFakeMedia();
    fakeMedia().duration = 60;
    player.open(kSoundtrackFile);
  }
  void TearDown() override { releasePipeline(pipeline); }

  // Each frame takes 2 s; the presses given for frame n arrive while it is drawn.
  void pressDuringFrames(std::vector<std::vector<Key>> presses) {
    fakePlatform().duringSwap = [presses] {
      FakePlatform& fake = fakePlatform();
      if (fake.swaps < presses.size())
        for (Key key : presses[fake.swaps]) fake.keyPresses.push_back(key);
      fake.milliseconds += kSlowFrameMilliseconds;
    };
  }

  // kyla-edit's view at 1/8, paused at 20 s.
  void startEditor() {
    setUpEditView(view, pipeline, {false, kSmallestScaleStep}, player);
    fakeMedia().position = 20;
  }

  SoundtrackPlayer player;
  Pipeline pipeline;
  EditView view;
  Transport transport;
  ShaderWatch watch;
};

// Presses, two of them of the same key, that come while a frame takes 2 s reach the next turn
// whole and in order, and only that turn.
TEST_F(FrameDriver, PressesDuringASlowFrameReachTheNextTurn) {
  pressDuringFrames({{}, {Key::Right, Key::Space, Key::Right}});
  fakePlatform().escapeFromSwap = 3;
  std::vector<std::vector<Key>> seen;
  const FramesEnd end = runFrames([&](const FrameInput& input) {
    seen.push_back(input.presses);
    return FrameTurn{};
  });
  EXPECT_EQ(end, FramesEnd::Stopped);
  const std::vector<std::vector<Key>> expected = {{}, {}, {Key::Right, Key::Space, Key::Right}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(fakePlatform().swaps, 3u);
}

// A turn that says it is the last ends the loop after its frame is presented, or without a swap
// when it asks for none; Escape down ends it after the frame too.
TEST_F(FrameDriver, EndsAfterTheLastTurnOrAtEscape) {
  int turns = 0;
  EXPECT_EQ(runFrames([&](const FrameInput&) { return FrameTurn{.present = true, .last = ++turns == 2}; }),
            FramesEnd::Done);
  EXPECT_EQ(fakePlatform().swaps, 2u);
  EXPECT_EQ(runFrames([&](const FrameInput&) { return FrameTurn{.present = false, .last = true}; }), FramesEnd::Done);
  EXPECT_EQ(fakePlatform().swaps, 2u);
  fakePlatform().keysDown[static_cast<int>(Key::Escape)] = true;
  EXPECT_EQ(runFrames([&](const FrameInput&) { return FrameTurn{}; }), FramesEnd::Stopped);
  EXPECT_EQ(fakePlatform().swaps, 3u);
}

// Through kyla-edit's policy: two seeks pressed during one 2 s frame both act.
TEST_F(FrameDriver, EditorActsOnEveryPressOfASlowFrame) {
  startEditor();
  pressDuringFrames({{Key::Right, Key::Right}});
  fakePlatform().escapeFromSwap = 2;
  runEditLoop(view, transport, watch, pipeline, player);
  EXPECT_EQ(fakeMedia().position, 30);
}

// The parity changes once for each live frame drawn: a rescale carries it over with the targets, a
// seek leaves it alone, and the full-size still draws in a pipeline of its own while the live one
// waits.
TEST_F(FrameDriver, ParityFollowsTheLiveFramesThroughARescaleASeekAndAStill) {
  startEditor();
  const auto turn = [&](std::vector<Key> presses) {
    const FrameInput input{presses, {}};
    editFrame(transport, watch, pipeline, player, input);
    applyScaleKeys(view.scale, pipeline, player, input);
    drawEditFrame(view, pipeline, player, transport);
  };
  turn({});
  ASSERT_EQ(pipeline.parity, 1);
  turn({Key::RightBracket});
  EXPECT_EQ(pipeline.size, frameSizeAtStep(kSmallestScaleStep - 1));
  EXPECT_EQ(pipeline.parity, 0) << "the rescaled frame reads the frame before it";
  turn({Key::Left});
  EXPECT_EQ(fakeMedia().position, 15);
  EXPECT_EQ(pipeline.parity, 1);

  turn({Key::F});  // paused (never played): F draws the still, one frame a turn
  const int liveParity = pipeline.parity;
  const std::size_t stillFrames = view.scale.still.frames.size();
  ASSERT_TRUE(view.scale.still.on);
  for (std::size_t frame = 1; frame < stillFrames; ++frame) turn({});
  EXPECT_EQ(view.scale.still.drawn, stillFrames);
  EXPECT_EQ(view.scale.still.pipeline.parity, static_cast<int>(stillFrames % 2));
  EXPECT_EQ(pipeline.parity, liveParity) << "no live frame was drawn while the still was on";
  turn({Key::F});
  EXPECT_FALSE(view.scale.still.on);
  EXPECT_EQ(pipeline.parity, 1 - liveParity);
}

// auto times its frames on the clock it is given, takes the fastest (at least a tick), and picks
// the largest step that stays within 1/30 s; what runs after each frame is not timed.
TEST(ScaleControl, AutoPicksItsStepFromTheFastestTimedFrame) {
  struct Case {
    const char* name;
    std::vector<double> frameMilliseconds;  // each timed frame at 240x135
    double tick;
    double measured;
    int step;
  };
  const Case cases[] = {
      {"the first frame pays for compiling", {400, 0.4, 0.3, 0.5}, 0, 0.3, 0},        // 1920x1080 in 19 ms
      {"a frame under the tick reads the tick", {3, 0, 0, 0}, 1, 1, 1},              // 64 ms at 1, 16 at 1/2
      {"4 times the pixels within 1/30 s", {9, 8.2, 8.4, 8.3}, 1, 8.2, 3},           // 33 ms at 1/4
      {"too slow for any step", {900, 700, 800, 750}, 1, 700, kSmallestScaleStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double now = 0;
    std::size_t frame = 0;
    ScaleControl control;
    chooseAutoScale(control, {[&] { return now; }, c.tick}, [&] { now += c.frameMilliseconds[frame++]; },
                    [&] { now += 1000; });
    EXPECT_EQ(frame, static_cast<std::size_t>(kAutoScaleTimedFrames));
    EXPECT_NEAR(control.autoMeasuredMilliseconds, c.measured, 1e-9);
    EXPECT_EQ(control.step, c.step);
  }
}

// [ and ] step along the ladder and stop at its ends; other keys leave it.
TEST(ScaleControl, BracketsStepAlongTheLadder) {
  ScaleControl control{3};
  EXPECT_TRUE(applyScalePress(control, Key::LeftBracket));
  EXPECT_EQ(control.step, 4);
  EXPECT_TRUE(applyScalePress(control, Key::RightBracket));
  EXPECT_EQ(control.step, 3);
  EXPECT_FALSE(applyScalePress(control, Key::F));
  control.step = kSmallestScaleStep;
  EXPECT_FALSE(applyScalePress(control, Key::LeftBracket));
  EXPECT_EQ(control.step, kSmallestScaleStep);
  control.step = 0;
  EXPECT_FALSE(applyScalePress(control, Key::RightBracket));
  EXPECT_EQ(control.step, 0);
}

}  // namespace
