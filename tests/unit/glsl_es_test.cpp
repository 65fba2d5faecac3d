// The run-time conversion to GLSL ES that the web page's editor builds typed texts through: the
// same text as the build's conversion of each shipped shader, and lines kept where a text lacks
// what it converts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "glsl_es.h"
#include "shader_sources.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(GlslEs, MakesTheBuildsTextOfEveryShader) {
  for (const ShaderTableRow& row : kShaderTable) {
    const std::string source = readFile(std::string(KYLA_SOURCE_DIR "/src/shaders/") + row.file);
    const std::string built = readFile(std::string(KYLA_BINARY_DIR "/tests/glsl-es/") + row.file);
    ASSERT_FALSE(built.empty()) << row.file;
    EXPECT_EQ(glslEsSource(source), built) << row.file;
  }
}

TEST(GlslEs, KeepsTheLinesOfWhatItCannotConvert) {
  const struct {
    const char* text;
    const char* converted;
  } cases[] = {
      // No desktop version line: left for the driver to name it on line 1.
      {"#version 430 es\nfloat time = 1.0;\nvoid main() {}\n",
       "#version 430 es\nfloat time;\nvoid main() { time = 1.0;}\n"},
      // No value for time, no main: nothing moved.
      {"#version 430\nfloat time = ;\n", "#version 300 es\nprecision highp float; precision highp int; "
                                         "precision highp sampler2D;\n#line 2\nfloat time = ;\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(glslEsSource(c.text), c.converted) << c.text;
}

}  // namespace
