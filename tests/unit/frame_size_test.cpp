// The frame's size as it goes into the shaders' text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame_size.h"
#include "shader_sources.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string vec2Line(const char* name, int width, int height) {
  return std::string("const vec2 ") + name + " = vec2(" + std::to_string(width) + ", " + std::to_string(height) + ");";
}

// Each source names the full frame and is written at it, as the host's constants say.
TEST(FrameSize, EachEmbeddedSourceIsWrittenAtTheHostsFullFrame) {
  EXPECT_EQ(kFrameSizeLine, vec2Line("R", kFullFrameWidth, kFullFrameHeight));
  const std::string fullFrame = vec2Line("FULL_FRAME", kFullFrameWidth, kFullFrameHeight);
  for (const char* source : shaderSources) {
    const std::string text = source;
    EXPECT_NE(text.find(fullFrame), std::string::npos) << "no '" << fullFrame << "' in:\n" << source;
    // The full frame's sides as float literals would be a second home for them.
    for (const char* side : {"1920.0", "1080.0"}) EXPECT_EQ(text.find(side), std::string::npos) << side;
  }
}

// At the default size every embedded source is built from its own text, byte for byte; at another
// size only its R line changes, and FULL_FRAME stays.
TEST(FrameSize, EachEmbeddedSourceTakesTheSizeInItsRLine) {
  for (const char* source : shaderSources) {
    std::string text;
    ASSERT_TRUE(sourceAtFrameSize(source, {}, text)) << "no frame-size line in:\n" << source;
    EXPECT_EQ(text, source);

    ASSERT_TRUE(sourceAtFrameSize(source, {960, 540}, text));
    const std::vector<std::string> before = lines(source);
    const std::vector<std::string> after = lines(text);
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == kFrameSizeLine) {
        EXPECT_EQ(after[i], "const vec2 R = vec2(960, 540);");
        ++changed;
      } else {
        EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
      }
    }
    EXPECT_EQ(changed, 1);
  }
}

TEST(FrameSize, ASourceWithoutTheLineIsRefusedAndKept) {
  std::string text = "kept";
  for (const char* source : {"", "const vec2 R = vec2(1280, 720);", "const vec2 R = vec2(1920.0, 1080.0);"}) {
    EXPECT_FALSE(sourceAtFrameSize(source, {3840, 2160}, text)) << source;
    EXPECT_EQ(text, "kept");
  }
}

}  // namespace
