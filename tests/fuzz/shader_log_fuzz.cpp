// Any text as a GL driver's compile log, mapped to the file as the reload shows it. Each line that
// holds more than blanks becomes one line that starts with the file's path, and the first error
// shown is one of them.
#include <cassert>
#include <cstdint>
#include <string>

#include "shader_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string log(reinterpret_cast<const char*>(data), size);
  const std::string path = "../src/shaders/post.frag";
  const std::string mapped = mapShaderLog(log, path);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < log.size();) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines += line.find_first_not_of(" \t") != std::string::npos;
    start = end + 1;
  }
  std::size_t mappedLines = 0;
  for (std::size_t start = 0; start < mapped.size(); start = mapped.find('\n', start) + 1) {
    assert(mapped.compare(start, path.size() + 1, path + ":") == 0);
    ++mappedLines;
  }
  assert(mappedLines == lines && (mapped.empty() || mapped.back() == '\n'));
  const std::string first = firstLogError(mapped);
  assert(mapped.empty() ? first.empty() : mapped.find(first + "\n") != std::string::npos);
  return 0;
}
