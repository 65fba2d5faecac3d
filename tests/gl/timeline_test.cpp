// The shaders' timeline against the host's table (src/timeline.h): the post pass's fade and
// aberration windows drawn at the table's marks, so that a window moved in post.frag and not in
// the table, or the other way round, fails here. The camera's rest at its mark is held by
// tests/gl/scene_frame_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "frame_time.h"
#include "gl/gl_test_support.h"
#include "timeline.h"

namespace {

// One pixel of the program at a time, as drawn with flat input images.
float drawn(GLuint program, double seconds, GLuint image, int channel) {
  return renderRegion(program, frameMilliseconds(seconds), image, image, {960, 540, 1, 1})[static_cast<std::size_t>(channel)];
}

}  // namespace

// Each window eases from its first mark to its second: its starting value at the first mark and
// before it, halfway at the midpoint (where an ease is exactly half), its end value at the second
// mark and after it.
TEST(Timeline, PostPassWindowsRunBetweenTheTablesMarks) {
  const GLuint windows = buildFragmentProgram(withTestMain(shaderSourceFile("post.frag"), R"(
void main() { i = vec4(fadeIn(), fadeOut(), aberrationStrength(), 0.0); }
)"));
  ASSERT_NE(windows, 0u);
  struct Window {
    const char* name;
    int channel;
    TimelineMark from;
    TimelineMark to;
    float start;
    float end;
  };
  const Window cases[] = {
      {"fade in", 0, kTimelineStart, kFadeInDone, 0.0f, 1.0f},
      {"fade out", 1, kFadeOutStarts, kFadedToBlack, 1.0f, 0.0f},
      {"aberration strength", 2, kAberrationRises, kCameraAtRest, 4.0f, 24.0f},
  };
  for (const Window& w : cases) {
    SCOPED_TRACE(testing::Message() << w.name << " from " << w.from.label << " to " << w.to.label);
    const auto at = [&](double seconds) { return drawn(windows, seconds, 0, w.channel); };
    if (w.from.seconds > 0) {
      EXPECT_FLOAT_EQ(at(w.from.seconds - 1), w.start) << "moved before its start";
    }
    EXPECT_FLOAT_EQ(at(w.from.seconds), w.start);
    EXPECT_NEAR(at(midway(w.from, w.to)), (w.start + w.end) / 2, 1e-5f) << "its middle is elsewhere";
    EXPECT_FLOAT_EQ(at(w.to.seconds), w.end);
    EXPECT_FLOAT_EQ(at(w.to.seconds + 1), w.end) << "moved after its end";
  }
}

// The pass as it ships applies the fades at the table's marks: with flat grey inputs the centre
// shows the faded floor at the start and from black on, the full picture from the fade in's end
// to the fade out's start, the same half-faded colour halfway through either fade, and something
// in between just inside each fade.
TEST(Timeline, ShippedPostPassFadesAtTheTablesMarks) {
  const GLuint post = buildFragmentProgram(shaderSourceFile("post.frag"));
  ASSERT_NE(post, 0u);
  const GLuint grey = flatImage({0.2f, 0.2f, 0.2f, 1.0f});
  const auto at = [&](double seconds) { return drawn(post, seconds, grey, 0); };
  const float floor = at(kTimelineStart.seconds);
  const float full = at(midway(kFadeInDone, kFadeOutStarts));
  ASSERT_LT(floor + 0.1f, full);

  EXPECT_FLOAT_EQ(at(kFadedToBlack.seconds), floor);
  EXPECT_FLOAT_EQ(at(kCameraAtRest.seconds), floor);
  EXPECT_FLOAT_EQ(at(kFadeInDone.seconds), full);
  EXPECT_FLOAT_EQ(at(kAberrationRises.seconds), full);
  EXPECT_FLOAT_EQ(at(kFadeOutStarts.seconds), full);

  const float halfIn = at(midway(kTimelineStart, kFadeInDone));
  EXPECT_NEAR(at(midway(kFadeOutStarts, kFadedToBlack)), halfIn, 1e-5f);
  EXPECT_GT(halfIn, floor + 0.1f);
  EXPECT_LT(halfIn, full - 0.1f);

  const double inside = 0.5;  // seconds into a fade, where it has moved by about 0.4 %
  EXPECT_GT(at(kTimelineStart.seconds + inside), floor);
  EXPECT_LT(at(kFadeInDone.seconds - inside), full);
  EXPECT_LT(at(kFadeOutStarts.seconds + inside), full);
  EXPECT_GT(at(kFadedToBlack.seconds - inside), floor);
  glDeleteTextures(1, &grey);
}
