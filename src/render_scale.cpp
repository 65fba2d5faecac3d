/*
 * Names and parses the ladder's steps, and picks auto's step by scaling a measured frame time with
 * the pixel count.
 */
#include "render_scale.h"

namespace {

double pixelsAt(int step) {
  const FrameSize size = frameSizeAtStep(step);
  return static_cast<double>(size.width) * size.height;
}

}  // namespace

bool parseScaleChoice(const std::string& text, ScaleChoice& choice) {
  if (text == "auto") {
    choice = {true, 0};
    return true;
  }
  for (int step = 0; step < kScaleSteps; ++step) {
    if (text != scaleName(step)) continue;
    choice = {false, step};
    return true;
  }
  return false;
}

std::string scaleName(int step) {
  const int divisor = kScaleDivisors[step];
  return divisor == 1 ? "1" : "1/" + std::to_string(divisor);
}

std::string scaleChoiceList(const char* separator) {
  std::string list;
  for (int step = 0; step < kScaleSteps; ++step) list += scaleName(step) + separator;
  return list + "auto";
}

int autoScaleStep(double measuredMilliseconds, int measuredStep) {
  const double perPixel = measuredMilliseconds / pixelsAt(measuredStep);
  // Steps are tried from the largest frame down, so the first that fits wins: 10 ms at 1/8 (1/64
  // of the full pixels) scales to 40 ms at 1/4 (1/16) and about 17.8 ms at 1/6 (1/36), so 1/6 is
  // picked.
  for (int step = 0; step < kSmallestScaleStep; ++step)
    if (perPixel * pixelsAt(step) <= kAutoScaleFrameMilliseconds) return step;
  return kSmallestScaleStep;
}
