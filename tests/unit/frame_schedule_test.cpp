// The slices of a capture in parts: they tile the span without a gap at any size, also where the
// frame count times the part's number is past 64 bits (a span of 10^12 frames in 10^9 parts).
#include <gtest/gtest.h>

#include "frame_schedule.h"

namespace {

TEST(PartOf, SlicesTileTheSpanAtAnySize) {
  const struct {
    FrameSpan span;
    int parts;
  } cases[] = {{{40, 3}, 2}, {{0, 10}, 3}, {{7, 1}, 1}, {{0, 999999999000}, 1000000000}, {{5, 999999999000}, 999999999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts);
    std::int64_t next = c.span.first;
    // The first parts, the last ones, and one in the middle: each starts where the one before ends.
    for (const int part : {1, 2, c.parts / 2, c.parts - 1, c.parts}) {
      if (part < 1 || part > c.parts) continue;
      const FrameSpan slice = partOf(c.span, part, c.parts);
      const FrameSpan before = part > 1 ? partOf(c.span, part - 1, c.parts) : FrameSpan{c.span.first, 0};
      EXPECT_EQ(slice.first, before.first + before.count) << part;
      EXPECT_GE(slice.count, c.span.count / c.parts) << part;
      EXPECT_LE(slice.count, c.span.count / c.parts + 1) << part;
      next = slice.first + slice.count;
    }
    EXPECT_EQ(next, c.span.first + c.span.count);
  }
}

}  // namespace
