// The render scale: how much smaller than 1920x1080 the live frame is drawn, for machines too
// slow for the full frame. The ladder runs 1, 1/2, 1/3, 1/4, 1/6, 1/8; every step is a 16:9 size
// (down to 240x135) of the same picture, sampled sparser, which the window then scales up.
// kyla-edit and the web page both read and step it here.
#pragma once

#include <string>

#include "frame_size.h"

// The ladder's divisors, largest frame first.
inline constexpr int kScaleDivisors[] = {1, 2, 3, 4, 6, 8};
inline constexpr int kScaleSteps = sizeof kScaleDivisors / sizeof kScaleDivisors[0];
inline constexpr int kSmallestScaleStep = kScaleSteps - 1;

// The frame time that `auto` aims for at most: 30 frames per second.
inline constexpr double kAutoScaleFrameMilliseconds = 1000.0 / 30;
// `auto` draws this many frames at the smallest step and takes the fastest: the first ones pay for
// the driver's last compile steps (on llvmpipe, more than one frame does).
inline constexpr int kAutoScaleTimedFrames = 4;

// What --scale or ?scale= asked for: a step of the ladder, or auto.
struct ScaleChoice {
  bool automatic = false;
  int step = 0;  // index into kScaleDivisors, when not automatic
};

// "1", "1/2", "1/3", "1/4", "1/6", "1/8" or "auto". False for anything else.
bool parseScaleChoice(const std::string& text, ScaleChoice& choice);

// The frame's size at a step: 1920x1080 divided by its divisor.
inline FrameSize frameSizeAtStep(int step) {
  return {kFullFrameWidth / kScaleDivisors[step], kFullFrameHeight / kScaleDivisors[step]};
}

// "1", "1/4" ...
std::string scaleName(int step);

// Every choice that parseScaleChoice takes, the ladder's steps then "auto", joined by the separator:
// "1, 1/2, 1/3, 1/4, 1/6, 1/8, auto" for ", ". For help texts and messages.
std::string scaleChoiceList(const char* separator);

// The step one smaller ([) or one larger (]), staying on the ladder.
inline int smallerScaleStep(int step) { return step < kSmallestScaleStep ? step + 1 : step; }
inline int largerScaleStep(int step) { return step > 0 ? step - 1 : step; }

// The largest step whose frame time, taking the time measured at `measuredStep` and scaling it by
// the pixel count, stays within kAutoScaleFrameMilliseconds; the smallest step when none does.
int autoScaleStep(double measuredMilliseconds, int measuredStep);
