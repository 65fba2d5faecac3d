// kyla-capture's command line as an argument vector (one argument a line, after a first line with
// the soundtrack's length in seconds): parsed, cross-checked and resolved against the length as the
// program does. Every refusal is one line; whatever is taken gives a span whose parts tile it.
#include <cassert>
#include <cstdint>
#include <string>

#include "capture_options.h"
#include "fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines = fuzzLines(data, size);
  std::int64_t lengthUs = 0;
  if (!parseSeconds(lines[0], lengthUs) || lengthUs < 0) lengthUs = 60 * kMicrosecondsPerSecond;
  lines.erase(lines.begin());
  FuzzArguments arguments("kyla-capture", lines);
  CaptureOptions options;
  std::string problem = parseCaptureOptions(arguments.argc(), arguments.argv.data(), options);
  if (options.help) return 0;
  if (problem.empty()) problem = checkCaptureOptions(options);
  if (problem.empty()) problem = resolveCaptureTimes(options, lengthUs);
  assertPrintableLine(problem);
  if (!problem.empty()) return 0;
  assert(isSixteenByNine(options.size) && options.size.width >= kSmallestFrameSize.width);
  assert(options.warmupFrames() >= 0);
  if (options.output == CaptureOutput::Sheet)
    for (const std::int64_t us : options.sheetUs) assert(us >= 0 && us <= lengthUs);
  if (options.output != CaptureOutput::PngSequence && options.output != CaptureOutput::Mp4) return 0;
  assert(*options.fromUs >= 0 && *options.fromUs < *options.toUs && *options.toUs <= lengthUs);
  const FrameSpan span = framesBetween(*options.fromUs, *options.toUs, options.fps);
  assert(span.count > 0);
  if (options.parts == 0) return 0;
  const FrameSpan part = partOf(span, options.part, options.parts);
  assert(part.count >= 0 && part.first >= span.first && part.first + part.count <= span.first + span.count);
  return 0;
}
