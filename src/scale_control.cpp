/*
 * Times auto's frames on the given clock and sets the step from the fastest, and moves the step
 * and the pipeline's size as keys ask.
 */
#include "scale_control.h"

#include <algorithm>

int startingScaleStep(const ScaleChoice& choice) { return choice.automatic ? kSmallestScaleStep : choice.step; }

void chooseAutoScale(ScaleControl& control, const ScaleClock& clock, const std::function<void()>& drawTimedFrame,
                     const std::function<void()>& afterTimedFrame) {
  double fastest = 0;
  for (int frame = 0; frame < kAutoScaleTimedFrames; ++frame) {
    const double before = clock.now();
    drawTimedFrame();
    const double took = clock.now() - before;
    if (afterTimedFrame) afterTimedFrame();
    // Keeping the fastest leaves out the first frames' extra driver compile work.
    if (frame == 0 || took < fastest) fastest = took;
  }
  // A fastest frame reading 0 would scale to 0 at every step and pick the full frame; a tick is
  // the least it may have taken.
  control.autoMeasuredMilliseconds = std::max(clock.tickMilliseconds, fastest);
  control.step = autoScaleStep(control.autoMeasuredMilliseconds, kSmallestScaleStep);
}

bool applyScalePress(ScaleControl& control, Key key) {
  const int step = key == Key::LeftBracket    ? smallerScaleStep(control.step)
                   : key == Key::RightBracket ? largerScaleStep(control.step)
                                              : control.step;
  if (step == control.step) return false;
  control.step = step;
  return true;
}

void rescaleToStep(Pipeline& pipeline, const char* const (&sources)[kShaderSourceCount], int step) {
  const FrameSize size = frameSizeAtStep(step);
  if (pipeline.size != size) resizePipelineKeepingContent(pipeline, sources, size);
}
