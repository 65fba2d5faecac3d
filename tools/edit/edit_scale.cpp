#include "edit_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demo.h"
#include "frame_schedule.h"
#include "platform/platform.h"
#include "shader_reload.h"

namespace {

constexpr Key kScaleKeys[] = {Key::LeftBracket, Key::RightBracket, Key::F};
enum { kSmaller, kLarger, kFull };

// Each change of scale is said on standard output too, for a log beside the picture.
void rescaleTo(int step, Pipeline& pipeline) {
  const char* sources[kShaderSourceCount];
  runningShaderSources(sources);
  const FrameSize size = frameSizeAtStep(step);
  if (pipeline.size != size) resizePipelineKeepingContent(pipeline, sources, size);
  std::printf("kyla-edit: scale %s, %dx%d\n", scaleName(step).c_str(), size.width, size.height);
  std::fflush(stdout);
}

void startStill(FullSizeStill& still, double position) {
  const char* sources[kShaderSourceCount];
  runningShaderSources(sources);
  setUpPipeline(still.pipeline, sources);
  drawIntoOwnFrame(still.pipeline);
  const auto us = static_cast<std::int64_t>(std::llround(position * kMicrosecondsPerSecond));
  still.frames = stillFrames(us, kDefaultFps, kDefaultWarmup);
  still.drawn = 0;
  still.position = position;
  still.startedAt = platformMilliseconds();
  still.on = true;
}

void endStill(FullSizeStill& still) {
  releasePipeline(still.pipeline);
  still.on = false;
}

}  // namespace

FrameSize startingFrameSize(const ScaleChoice& choice) {
  return frameSizeAtStep(choice.automatic ? kSmallestScaleStep : choice.step);
}

void startEditScale(EditScale& scale, const ScaleChoice& choice, Pipeline& pipeline, SoundtrackPlayer& player) {
  scale.step = choice.automatic ? kSmallestScaleStep : choice.step;
  if (!choice.automatic) return rescaleTo(scale.step, pipeline);
  double fastest = 0;
  for (int frame = 0; frame < kAutoScaleTimedFrames; ++frame) {
    glFinish();
    const std::uint32_t before = platformMilliseconds();
    drawFrameAtPlayerPosition(pipeline, player);
    glFinish();
    pipeline.parity = 1 - pipeline.parity;
    const double took = platformMilliseconds() - before;
    if (frame == 0 || took < fastest) fastest = took;
  }
  scale.autoMeasuredMilliseconds = std::max(1.0, fastest);
  const int step = autoScaleStep(scale.autoMeasuredMilliseconds, kSmallestScaleStep);
  const FrameSize measured = frameSizeAtStep(kSmallestScaleStep);
  std::printf("kyla-edit: scale auto: a %dx%d frame took %.0f ms\n", measured.width, measured.height,
              scale.autoMeasuredMilliseconds);
  scale.step = step;
  rescaleTo(step, pipeline);
}

void applyScaleKeys(EditScale& scale, Pipeline& pipeline, SoundtrackPlayer& player) {
  bool pressed[3] = {};
  for (int key = 0; key < 3; ++key) {
    const bool down = platformKeyDown(kScaleKeys[key]);
    pressed[key] = down && !scale.wasDown[key];
    scale.wasDown[key] = down;
  }
  FullSizeStill& still = scale.still;
  if (still.on && (player.isPlaying() || player.position() != still.position || pressed[kFull])) {
    endStill(still);
    pressed[kFull] = false;
  }
  if (pressed[kFull] && !player.isPlaying()) startStill(still, player.position());
  if (still.on) return;
  const int step = pressed[kSmaller]  ? smallerScaleStep(scale.step)
                   : pressed[kLarger] ? largerScaleStep(scale.step)
                                      : scale.step;
  if (step == scale.step) return;
  scale.step = step;
  rescaleTo(step, pipeline);
}

bool advanceFullSizeStill(EditScale& scale) {
  FullSizeStill& still = scale.still;
  if (!still.on) return false;
  if (still.drawn == still.frames.size()) {
    platformSleep(20);  // only shown, not drawn: the loop need not spin
    return true;
  }
  const std::int32_t ms = captureFrameMs(still.frames[still.drawn], kDefaultFps);
  drawFrame(still.pipeline, [ms] { return ms; });
  // Not presented: the frame is shown from the still's own frame. The next frame reads this one.
  if (++still.drawn < still.frames.size()) still.pipeline.parity = 1 - still.pipeline.parity;
  glFinish();
  if (still.drawn < still.frames.size()) return true;
  still.tookMilliseconds = platformMilliseconds() - still.startedAt;
  std::printf("kyla-edit: full-size frame at %.3f s drawn in %.1f s (%zu frames with the warm-up)\n",
              still.position, still.tookMilliseconds / 1000.0, still.frames.size());
  std::fflush(stdout);
  return true;
}

void countFrame(FrameCount& count, const EditScale& scale) {
  if (scale.still.on || scale.step != count.step) count = {-1, 0, scale.still.on ? -1 : scale.step};
  if (++count.frames == 0) count.since = platformMilliseconds();
}

void reportFrameCount(const FrameCount& count, const EditScale& scale) {
  if (count.frames <= 0) return;
  const double seconds = (platformMilliseconds() - count.since) / 1000.0;
  const FrameSize size = frameSizeAtStep(scale.step);
  std::printf("kyla-edit: %d frames in %.1f s, %.2f frames per second at scale %s (%dx%d)\n", count.frames,
              seconds, seconds > 0 ? count.frames / seconds : 0, scaleName(scale.step).c_str(), size.width,
              size.height);
  std::fflush(stdout);
}

std::string scaleOverlayLine(const EditScale& scale, FrameSize liveSize) {
  char line[160];
  const FullSizeStill& still = scale.still;
  if (still.on && still.drawn < still.frames.size())
    std::snprintf(line, sizeof line, "full size %dx%d: frame %zu of %zu (F: back to %s)", kFullFrameWidth, kFullFrameHeight,
                  still.drawn + 1, still.frames.size(), scaleName(scale.step).c_str());
  else if (still.on)
    std::snprintf(line, sizeof line, "full size %dx%d in %.1f s (F: back to %s)", kFullFrameWidth, kFullFrameHeight,
                  still.tookMilliseconds / 1000.0, scaleName(scale.step).c_str());
  else
    std::snprintf(line, sizeof line, "scale %s  %dx%d  ([ ] scale, F full size when paused)",
                  scaleName(scale.step).c_str(), liveSize.width, liveSize.height);
  return line;
}
