/*
 * Keeps the live render scale and the full-size still in step with the pipeline. startEditScale
 * sets the first step, timing frames when the choice is auto, and applyScaleKeys acts on [, ] and
 * F each frame. advanceFullSizeStill draws one still frame per loop turn into a second pipeline of
 * its own. Every rebuild uses the shader sources running now, so an edited shader survives a scale
 * change or a still. countFrame and reportFrameCount keep the rate of the live frames over each
 * stretch at one scale.
 */
#include "edit_scale.h"

#include <cmath>
#include <cstdio>

#include "frame_schedule.h"
#include "platform/platform.h"
#include "shader_reload.h"

namespace {

// Each change of scale is said on standard output too, for a log beside the picture.
void rescaleTo(int step, Pipeline& pipeline) {
  const char* sources[kShaderSourceCount];
  // The rebuild uses the running sources rather than the embedded ones, so shaders reloaded since
  // the start are kept at the new size.
  runningShaderSources(sources);
  rescaleToStep(pipeline, sources, step);
  const FrameSize size = frameSizeAtStep(step);
  std::printf("kyla-edit: scale %s, %dx%d\n", scaleName(step).c_str(), size.width, size.height);
  std::fflush(stdout);
}

void startStill(FullSizeStill& still, double position) {
  const char* sources[kShaderSourceCount];
  runningShaderSources(sources);
  setUpPipeline(still.pipeline, sources);
  drawIntoOwnFrame(still.pipeline);
  // Seconds become whole microseconds, rounded. For example, 1.0005 s becomes 1000500.
  const auto us = static_cast<std::int64_t>(std::llround(position * kMicrosecondsPerSecond));
  // The list holds the warm-up frames first and the still last; drawn counts the ones done, from
  // 0.
  still.frames = stillFrames(us, kDefaultFps, kDefaultWarmup);
  still.drawn = 0;
  still.position = position;
  // The time taken is measured from here to the moment the last frame is finished in
  // advanceFullSizeStill.
  still.startedAt = platformMilliseconds();
  still.on = true;
}

void endStill(FullSizeStill& still) {
  releasePipeline(still.pipeline);
  still.on = false;
}

}  // namespace

FrameSize startingFrameSize(const ScaleChoice& choice) { return frameSizeAtStep(startingScaleStep(choice)); }

void startEditScale(EditScale& scale, const ScaleChoice& choice, Pipeline& pipeline, SoundtrackPlayer& player) {
  ScaleControl& control = scale.control;
  control.step = startingScaleStep(choice);
  // A fixed step only rescales, so nothing is timed.
  if (!choice.automatic) return rescaleTo(control.step, pipeline);
  // The platform's clock counts whole milliseconds: a frame that reads 0 took less than 1.
  const ScaleClock clock{[] { return static_cast<double>(platformMilliseconds()); }, 1.0};
  // chooseAutoScale calls this lambda for each timed frame. The second glFinish makes the clock
  // read only after the draw has completed on the GPU.
  chooseAutoScale(control, clock, [&] {
    glFinish();  // the timing starts with nothing else in flight
    drawFrameAt(pipeline, playerTime(player));
    glFinish();
  });
  const FrameSize measured = frameSizeAtStep(kSmallestScaleStep);
  std::printf("kyla-edit: scale auto: a %dx%d frame took %.0f ms\n", measured.width, measured.height,
              control.autoMeasuredMilliseconds);
  // Before this call the pipeline is at the smallest step's size, which startingFrameSize gave.
  rescaleTo(control.step, pipeline);
}

void applyScaleKeys(EditScale& scale, Pipeline& pipeline, SoundtrackPlayer& player, const FrameInput& input) {
  FullSizeStill& still = scale.still;
  // Moving or playing leaves the still, and an F of the same frame does not start another.
  const bool moved = still.on && (player.isPlaying() || player.position() != still.position);
  if (moved) endStill(still);
  // Presses act in order. A paused frame with F, F starts a still and then ends it at once. While
  // the still is on, [ and ] do nothing.
  for (const Key key : input.presses) {
    if (key == Key::F && still.on)
      endStill(still);
    else if (key == Key::F && !moved && !player.isPlaying())
      startStill(still, player.position());
    else if (!still.on && applyScalePress(scale.control, key))
      rescaleTo(scale.control.step, pipeline);
  }
}

void remakeFullSizeStill(FullSizeStill& still) {
  if (!still.on) return;
  still.pipeline = Pipeline{};  // its names died with the context: nothing to delete
  // The still restarts from its first warm-up frame, so the progress on the overlay starts again.
  startStill(still, still.position);
}

bool advanceFullSizeStill(EditScale& scale) {
  FullSizeStill& still = scale.still;
  if (!still.on) return false;
  // Once every frame is drawn, the still stays on screen and true keeps the live frame from being
  // drawn.
  if (still.drawn == still.frames.size()) {
    platformSleep(20);  // only shown, not drawn: the loop need not spin
    return true;
  }
  // Not presented: the frame is shown from the still's own frame.
  drawFrameAt(still.pipeline, frameAtRate(still.frames[still.drawn], kDefaultFps));
  ++still.drawn;
  // Waiting for the GPU makes the time read after the last frame include its work, not only the
  // commands queued.
  glFinish();
  if (still.drawn < still.frames.size()) return true;
  still.tookMilliseconds = platformMilliseconds() - still.startedAt;
  std::printf("kyla-edit: full-size frame at %.3f s drawn in %.1f s (%zu frames with the warm-up)\n",
              still.position, still.tookMilliseconds / 1000.0, still.frames.size());
  std::fflush(stdout);
  return true;
}

void countFrame(FrameCount& count, const EditScale& scale) {
  const int step = scale.control.step;
  // The count restarts whenever the still is on (with step -1) or the scale differs. A change from
  // step 2 to step 3 therefore drops the earlier frames before counting this one.
  if (scale.still.on || step != count.step) count = {{}, scale.still.on ? -1 : step};
  countFrame(count.rate, platformMilliseconds());
}

void reportFrameCount(const FrameCount& count, const EditScale& scale) {
  // Nothing is said when no frame was counted.
  if (count.rate.frames <= 0) return;
  const std::uint32_t now = platformMilliseconds();
  const int step = scale.control.step;
  const FrameSize size = frameSizeAtStep(step);
  std::printf("kyla-edit: %d frames in %.1f s, %.2f frames per second at scale %s (%dx%d)\n", count.rate.frames,
              frameRateSeconds(count.rate, now), framesPerSecond(count.rate, now), scaleName(step).c_str(),
              size.width, size.height);
  std::fflush(stdout);
}

std::string scaleOverlayLine(const EditScale& scale, FrameSize liveSize) {
  char line[160];
  const FullSizeStill& still = scale.still;
  // There are three cases: the still is drawing (with 1-based progress), the still is shown (with
  // the time taken), or the live scale is in use.
  if (still.on && still.drawn < still.frames.size())
    std::snprintf(line, sizeof line, "full size %dx%d: frame %zu of %zu (F: back to %s)", kFullFrameWidth, kFullFrameHeight,
                  still.drawn + 1, still.frames.size(), scaleName(scale.control.step).c_str());
  else if (still.on)
    std::snprintf(line, sizeof line, "full size %dx%d in %.1f s (F: back to %s)", kFullFrameWidth, kFullFrameHeight,
                  still.tookMilliseconds / 1000.0, scaleName(scale.control.step).c_str());
  else
    std::snprintf(line, sizeof line, "scale %s  %dx%d  ([ ] scale, F full size when paused)",
                  scaleName(scale.control.step).c_str(), liveSize.width, liveSize.height);
  return line;
}
