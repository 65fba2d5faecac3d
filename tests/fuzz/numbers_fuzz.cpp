// One text through every number, time, size and scale parser beneath the command lines and the
// page's parameters. What a parser takes is what it says: a time prints and parses back to itself,
// a size to its numbers, a scale to its name, and a number in range stays in it.
#include <cassert>
#include <cstdint>
#include <string>

#include "capture_options.h"
#include "options.h"
#include "render_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::int64_t us = 0; parseSeconds(text, us)) {
    std::int64_t again = 0;
    assert(parseSeconds(formatSeconds(us), again) && again == us);
  }
  if (int width = 0, height = 0; parseWidthByHeight(text.c_str(), width, height)) {
    assert(width > 0 && height > 0);
    int w = 0, h = 0;
    assert(parseWidthByHeight(formatFrameSize({width, height}).c_str(), w, h) && w == width && h == height);
  }
  if (ScaleChoice choice; parseScaleChoice(text, choice))
    assert(choice.automatic ? text == "auto" : scaleName(choice.step) == text);
  int frames = -1;
  if (readNumberProblem("--fps", text.c_str(), "a rate", frames, 1, kMaxFps).empty()) assert(frames >= 1 && frames <= kMaxFps);
  double seconds = -1;
  if (readNumberProblem("--seconds", text.c_str(), "seconds", seconds, 0.0).empty()) assert(seconds >= 0);
  return 0;
}
