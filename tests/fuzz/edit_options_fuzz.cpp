// kyla-edit's command line as an argument vector, one argument a line. Every refusal is one line;
// whatever is taken is a window within the largest side (or none) and a step of the scale's ladder.
#include <cassert>
#include <cstdint>
#include <string>

#include "edit_options.h"
#include "fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzArguments arguments("kyla-edit", fuzzLines(data, size));
  EditOptions options;
  const std::string problem = parseEditOptions(arguments.argc(), arguments.argv.data(), options);
  assertPrintableLine(problem);
  if (!problem.empty() || options.help) return 0;
  assert((options.width > 0) == (options.height > 0));
  assert(options.width <= kLargestWindowSide && options.height <= kLargestWindowSide);
  assert(options.scale.step >= 0 && options.scale.step < kScaleSteps);
  return 0;
}
