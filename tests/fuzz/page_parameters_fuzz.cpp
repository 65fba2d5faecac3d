// The web page's address as NAME=VALUE pairs between '&' (at, warmup, size, scale; a later one
// wins, as in the page). What it asks is a refusal of one line, a test frame from 0 s at a 16:9
// size, or the demo at a step of the scale's ladder.
#include <cassert>
#include <cstdint>
#include <string>

#include "fuzz_lines.h"
#include "page_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  PageParameters parameters;
  for (std::size_t start = 0; start <= address.size();) {
    const std::size_t end = std::min(address.find('&', start), address.size());
    const std::string pair = address.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    const std::string name = pair.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    if (name == "at") parameters.at = value;
    if (name == "warmup") parameters.warmup = value;
    if (name == "size") parameters.size = value;
    if (name == "scale") parameters.scale = value;
    start = end + 1;
  }
  const PageRequest request = readPageParameters(parameters);
  assertPrintableLine(request.problem);
  if (!request.problem.empty()) return 0;
  if (request.still) {
    assert(request.stillUs >= 0 && request.warmup >= 0 && request.warmup <= kLargestPageWarmup);
    assert(isSixteenByNine(request.size) && request.size.width >= kSmallestFrameSize.width);
    assert(!stillFrames(request.stillUs, kDefaultFps, request.warmup).empty());
  } else {
    assert(!parameters.size && request.scale.step >= 0 && request.scale.step < kScaleSteps);
  }
  return 0;
}
