// The editing build's window arithmetic and overlay text, without GL.
#include <gtest/gtest.h>

#include "edit_view.h"

namespace {

TEST(EditView, LetterboxKeepsTheFrameShapeCentredInAnyWindow) {
  struct Case {
    int width, height;
    WindowRect box;
  };
  // The cases expect truncation: 1000x1000 gives height 1000*9/16 = 562.5, kept as 562, with y
  // (1000-562)/2 = 219; 1280x540 is bound by height, width 960 at x 160; 641 wide drops to 640 at
  // x 0; 1x1 leaves a box 0 high.
  const Case cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}}, {960, 540, {0, 0, 960, 540}},   {1000, 1000, {0, 219, 1000, 562}},
      {1280, 540, {160, 0, 960, 540}},  {641, 360, {0, 0, 640, 360}},   {1, 1, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const WindowRect box = letterbox(c.width, c.height);
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
  }
}

TEST(EditView, OverlayShowsPositionTimingStateLoopAndError) {
  EXPECT_EQ(formatPosition(0), "0:00.000");
  EXPECT_EQ(formatPosition(65.25), "1:05.250");
  // Rounding to the millisecond carries into the minute rather than showing 0:60.000.
  EXPECT_EQ(formatPosition(59.9996), "1:00.000");
  EXPECT_EQ(formatPosition(-0.5), "0:00.000");

  Transport transport;
  // 20 ms a frame reads as 50.0 fps (1000 / 20); with no loop set, the loop line names the key
  // that starts one.
  EXPECT_EQ(overlayText(12.5, 20, true, transport, ""), "0:12.500  20.0 ms  50.0 fps  playing\nloop: none (L sets A)");
  transport.loop = LoopState::Looping;
  transport.loopA = 10;
  transport.loopB = 12.75;
  // 2000 ms gives 0.5 fps, and the error text is appended as the last line.
  EXPECT_EQ(overlayText(11, 2000, false, transport, "post.frag:3:1: error: x"),
            "0:11.000  2000.0 ms  0.5 fps  paused\nloop: 0:10.000 - 0:12.750\npost.frag:3:1: error: x");
}

// The scale's line comes before the error, which stays last; the full-size still's line shows its
// progress, then its time.
TEST(EditView, OverlayShowsTheScaleOrTheFullSizeStill) {
  EditScale scale;
  scale.control.step = 3;
  const std::string live = scaleOverlayLine(scale, {480, 270});
  EXPECT_EQ(live, "scale 1/4  480x270  ([ ] scale, F full size when paused)");
  EXPECT_EQ(overlayText(1, 20, true, Transport{}, "e", live),
            "0:01.000  20.0 ms  50.0 fps  playing\nloop: none (L sets A)\n" + live + "\ne");
  scale.still.on = true;
  // With two of nine frames drawn, the line counts the frame now being drawn: 3 of 9.
  scale.still.frames = {1792, 1793, 1794, 1795, 1796, 1797, 1798, 1799, 1800};
  scale.still.drawn = 2;
  EXPECT_EQ(scaleOverlayLine(scale, {480, 270}), "full size 1920x1080: frame 3 of 9 (F: back to 1/4)");
  scale.still.drawn = 9;
  // Once all nine are drawn, the line shows the total time instead, 21300 ms as 21.3 s.
  scale.still.tookMilliseconds = 21300;
  EXPECT_EQ(scaleOverlayLine(scale, {480, 270}), "full size 1920x1080 in 21.3 s (F: back to 1/4)");
}

}  // namespace
