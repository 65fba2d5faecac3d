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

// The page's 1D sound textures are 2D, one texel high: the samplers declared 1D and the lookups
// through them are rewritten, other lookups and other words are not, and no line moves.
TEST(GlslEs, ReadsOneDimensionalSamplersFromTheirRow) {
  const struct {
    const char* text;
    const char* converted;
  } cases[] = {
      {"layout(location = 4, binding = 4) uniform sampler1D kylaSpectrum;\n",
       "layout(location = 4, binding = 4) uniform sampler2D kylaSpectrum;\n"},
      {"uniform sampler1D a;\nfloat f() { return texture(a, 0.1 * (x + 1.0)).r; }\n",
       "uniform sampler2D a;\nfloat f() { return texture(a, vec2(0.1 * (x + 1.0), 0.5)).r; }\n"},
      // A bias after the coordinate, a call in the coordinate, a lookup split over lines.
      {"uniform sampler1D a;\nvec4 c = texture(a, g(x, y), 1.0);\nvec4 d = texture( a ,\n  x);\n",
       "uniform sampler2D a;\nvec4 c = texture(a, vec2(g(x, y), 0.5), 1.0);\nvec4 d = texture( a ,\n  vec2(x, 0.5));\n"},
      {"uniform sampler1D a;\nvec4 c = textureLod(a, x, 0.0) + texelFetch(a, i[2], 0);\n",
       "uniform sampler2D a;\nvec4 c = textureLod(a, vec2(x, 0.5), 0.0) + texelFetch(a, ivec2(i[2], 0), 0);\n"},
      {"uniform sampler1D a;\nint n = textureSize(a, 0) / 2;\n",
       "uniform sampler2D a;\nint n = textureSize(a, 0).x / 2;\n"},
      // A 2D sampler beside them, a name that only begins like one, a function's parameter.
      {"uniform sampler1D a; uniform sampler2D b;\nvec4 c = texture(b, uv) + texture(ab, uv) + mytexture(a, x);\n",
       "uniform sampler2D a; uniform sampler2D b;\nvec4 c = texture(b, uv) + texture(ab, uv) + mytexture(a, x);\n"},
      {"float at(sampler1D s, float x) { return texture(s, x).r; }\n",
       "float at(sampler2D s, float x) { return texture(s, vec2(x, 0.5)).r; }\n"},
      // Words that only contain the type's name, and a lookup that is never closed.
      {"int mysampler1D;\nuniform sampler1D a;\nvec4 c = texture(a, x\n",
       "int mysampler1D;\nuniform sampler2D a;\nvec4 c = texture(a, x\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(glslEsSource(c.text), c.converted) << c.text;
}

}  // namespace
