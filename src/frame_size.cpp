#include "frame_size.h"

bool sourceAtFrameSize(const char* source, FrameSize size, std::string& text) {
  std::string sized = source;
  const std::size_t at = sized.find(kFrameSizeLine);
  if (at == std::string::npos) return false;
  // Whole numbers, as in the file, so that the default size gives the source byte for byte.
  const std::string line =
      "const vec2 R = vec2(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ");";
  text = sized.replace(at, sizeof kFrameSizeLine - 1, line);
  return true;
}
