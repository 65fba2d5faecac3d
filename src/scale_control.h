// The render scale as a running program changes it (kyla-edit, the web page): [ makes the frame one
// step of render_scale.h's ladder smaller, ] one larger, and auto times a few frames at start and
// picks a step once. The clock is given, so that each program times on its own (the platform's
// millisecond counter, the browser's finer one) and a test on a fake one.
// Depends on render_scale.h and the pipeline's rescale.
#pragma once

#include <functional>

#include "pipeline.h"
#include "platform/platform.h"
#include "render_scale.h"

struct ScaleControl {
  int step = 0;                         // index into kScaleDivisors
  double autoMeasuredMilliseconds = 0;  // auto's fastest timed frame; 0 when auto was not asked for
};

// A clock in milliseconds, and its tick: a frame that reads 0 took less than a tick.
struct ScaleClock {
  std::function<double()> now;
  double tickMilliseconds = 0;
};

// The step a choice starts at: the step asked for, or for auto the smallest, which it times.
int startingScaleStep(const ScaleChoice& choice);

// For auto: calls drawTimedFrame kAutoScaleTimedFrames times at the smallest step, each timed on
// the clock from before the call until it returns (it returns once its frame is drawn), and sets
// the step autoScaleStep picks for the fastest (taken as at least a tick). afterTimedFrame, when
// given, runs after each timing (a program that presents its frames presents there).
void chooseAutoScale(ScaleControl& control, const ScaleClock& clock, const std::function<void()>& drawTimedFrame,
                     const std::function<void()>& afterTimedFrame = {});

// Acts on a press of [ (smaller) or ] (larger); other keys do nothing. True when the step changed.
bool applyScalePress(ScaleControl& control, Key key);

// Brings the pipeline to the step's size, its targets' content carried over (resizePipelineKeepingContent);
// nothing when it has that size already.
void rescaleToStep(Pipeline& pipeline, const char* const (&sources)[kShaderSourceCount], int step);
