// The frame's size as it goes into the shaders' text.
#include <gtest/gtest.h>

#include <string>

#include "frame_size.h"
#include "shader_sources.h"

// At the default size every embedded source is built from its own text, byte for byte; at another
// size only the numbers of its R line change.
TEST(FrameSize, EachEmbeddedSourceTakesTheSizeInItsRLine) {
  for (const char* source : shaderSources) {
    std::string text;
    ASSERT_TRUE(sourceAtFrameSize(source, {}, text)) << "no frame-size line in:\n" << source;
    EXPECT_EQ(text, source);

    ASSERT_TRUE(sourceAtFrameSize(source, {960, 540}, text));
    std::string expected = source;
    expected.replace(expected.find(kFrameSizeLine), sizeof kFrameSizeLine - 1, "const vec2 R = vec2(960, 540);");
    EXPECT_EQ(text, expected);
  }
}

TEST(FrameSize, ASourceWithoutTheLineIsRefusedAndKept) {
  std::string text = "kept";
  for (const char* source : {"", "const vec2 R = vec2(1280, 720);", "const vec2 R = vec2(1920.0, 1080.0);"}) {
    EXPECT_FALSE(sourceAtFrameSize(source, {3840, 2160}, text)) << source;
    EXPECT_EQ(text, "kept");
  }
}
