// The frames an offline rendering draws and the times they see, shared by kyla-capture and the
// web page's test frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame_schedule.h"

namespace {

// Times given in decimal seconds land on exactly the frames they name, where floating point
// would slip (0.1 * 30 is 3.0000000000000004).
TEST(FrameSchedule, SpansAndFrameTimesAreExact) {
  struct Case {
    std::int64_t fromUs, toUs;
    int fps;
    std::int64_t first, count;
  };
  const Case cases[] = {
      {100000, 200000, 30, 3, 3},      // frames 3, 4, 5: 0.1 <= n/30 < 0.2
      {0, 1000000, 60, 0, 60},         // the end is not included
      {1000000, 2000000, 2, 2, 2},
      {100000, 200000, 2, 1, 0},       // no frame between
      {59990000, 60000000, 60, 3600, 0},
  };
  for (const Case& c : cases) {
    const FrameSpan span = framesBetween(c.fromUs, c.toUs, c.fps);
    EXPECT_EQ(span.first, c.first) << c.fromUs << " at " << c.fps;
    EXPECT_EQ(span.count, c.count) << c.fromUs << ".." << c.toUs << " at " << c.fps;
  }
  EXPECT_EQ(captureFrameMs(1, 60), 16);
  EXPECT_EQ(captureFrameMs(2, 30), 66);
  EXPECT_EQ(captureFrameMs(3, 30), 100);
  EXPECT_EQ(captureFrameMs(3600, 60), 60000);
  EXPECT_EQ(frameShownAt(7000000, 60), 420);
  EXPECT_EQ(frameShownAt(33333, 30), 0);
  EXPECT_EQ(warmupFrame(2, 1), 1);
  EXPECT_EQ(warmupFrame(2, 5), 0);  // nothing before the start: frame 0 again
}

// Parts follow each other without a gap or an overlap and together are the span.
TEST(FrameSchedule, PartsTileTheSpan) {
  EXPECT_EQ(partOf({40, 3}, 2, 2).first, 41);
  EXPECT_EQ(partOf({40, 3}, 2, 2).count, 2);
  EXPECT_EQ(partOf({0, 10}, 3, 3).first, 6);
  EXPECT_EQ(partOf({0, 10}, 3, 3).count, 4);
  for (const FrameSpan span : {FrameSpan{0, 3600}, FrameSpan{7, 5}, FrameSpan{100, 1}})
    for (int parts = 1; parts <= std::min<std::int64_t>(span.count, 7); ++parts) {
      std::int64_t next = span.first;
      for (int part = 1; part <= parts; ++part) {
        const FrameSpan slice = partOf(span, part, parts);
        EXPECT_EQ(slice.first, next) << part << "/" << parts;
        EXPECT_GE(slice.count, span.count / parts) << part << "/" << parts;
        EXPECT_LE(slice.count, span.count / parts + 1) << part << "/" << parts;
        next = slice.first + slice.count;
      }
      EXPECT_EQ(next, span.first + span.count) << parts << " parts of " << span.first << "+" << span.count;
    }
  // Also where the frame count times a part's number is past 64 bits: 10^12 frames (999999999 s at
  // 1000 fps) in 10^9 parts, at the first, middle and last parts.
  const FrameSpan huge{5, 999999999000};
  for (const int parts : {1000000000, 999999999}) {
    for (const int part : {1, 2, parts / 2, parts - 1, parts}) {
      const FrameSpan slice = partOf(huge, part, parts);
      const FrameSpan before = part > 1 ? partOf(huge, part - 1, parts) : FrameSpan{huge.first, 0};
      EXPECT_EQ(slice.first, before.first + before.count) << part << "/" << parts;
      EXPECT_GE(slice.count, huge.count / parts) << part << "/" << parts;
      EXPECT_LE(slice.count, huge.count / parts + 1) << part << "/" << parts;
    }
    const FrameSpan last = partOf(huge, parts, parts);
    EXPECT_EQ(last.first + last.count, huge.first + huge.count) << parts;
  }
}

// Seconds are read exactly, to the microsecond, or refused whole.
TEST(FrameSchedule, SecondsAreReadAsWholeMicrosecondsOrRefused) {
  const struct {
    const char* text;
    std::int64_t us;
  } read[] = {{"12", 12000000}, {"7.25", 7250000}, {"-1", -1000000}, {"0.000001", 1},
              {".5", 500000},  {"5.", 5000000},   {"999999999.999999", 999999999999999}};
  for (const auto& c : read) {
    std::int64_t us = -7;
    EXPECT_TRUE(parseSeconds(c.text, us)) << c.text;
    EXPECT_EQ(us, c.us) << c.text;
  }
  for (const char* text : {"", "-", ".", "+1", " 1", "1 ", "1e3", "1.2.3", "0.0000001", "1234567890", "nan"}) {
    std::int64_t us = -7;
    EXPECT_FALSE(parseSeconds(text, us)) << text;
    EXPECT_EQ(us, -7) << text;
  }
}

// A still is drawn after its warm-up frames, the still last; before the start, frame 0 repeats.
TEST(FrameSchedule, AStillFollowsItsWarmUpFrames) {
  EXPECT_EQ(stillFrames(7000000, 60, 3), (std::vector<std::int64_t>{417, 418, 419, 420}));
  EXPECT_EQ(stillFrames(20000, 60, 2), (std::vector<std::int64_t>{0, 0, 1}));
  EXPECT_EQ(stillFrames(7000000, 60, 0), (std::vector<std::int64_t>{420}));
}

}  // namespace
