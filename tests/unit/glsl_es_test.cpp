// The conversion to GLSL ES that the web build runs on the shipped shaders and the page's editor on
// typed texts: every shipped shader converts whole with its lines where they were, a small source
// converts to the exact text, and a text that lacks what is converted keeps its lines and says
// what it lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glsl_es.h"
#include "shader_sources.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> split;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) split.push_back(line);
  return split;
}

// The converted text's first three lines stand for the source's first, and "#line 2" numbers the
// rest as the source does: each later line is the source's, but for the two that the conversion
// rewrites in place.
TEST(GlslEs, ConvertsEveryShippedShaderWithItsLinesKept) {
  for (const ShaderTableRow& row : kShaderTable) {
    const std::string source = readFile(std::string(KYLA_SOURCE_DIR "/src/shaders/") + row.file);
    ASSERT_FALSE(source.empty()) << row.file;
    std::string missing = "unset";
    const std::vector<std::string> converted = lines(glslEsSource(source, &missing));
    const std::vector<std::string> written = lines(source);
    EXPECT_EQ(missing, "") << row.file;
    ASSERT_EQ(converted.size(), written.size() + 2) << row.file;
    EXPECT_EQ(converted[0], "#version 300 es");
    EXPECT_EQ(converted[2], "#line 2");
    for (std::size_t line = 1; line < written.size(); ++line) {
      const std::string& was = written[line];
      const std::string& is = converted[line + 2];
      if (was.starts_with("float time = "))
        EXPECT_EQ(is, "float time;") << row.file << ":" << line + 1;
      else if (was.starts_with("void main() {"))
        EXPECT_TRUE(is.starts_with("void main() { time = ")) << row.file << ":" << line + 1 << ": " << is;
      else
        EXPECT_EQ(is, was) << row.file << ":" << line + 1;
    }
  }
}

TEST(GlslEs, ConvertsWhatItFindsAndSaysWhatIsMissing) {
  const std::string header =
      "#version 300 es\nprecision highp float; precision highp int; precision highp sampler2D;\n#line 2\n";
  const struct {
    std::string text;
    std::string converted;
    std::string missing;
  } cases[] = {
      // Everything there: the value of time moves into main, on main's line.
      {"#version 430\nlayout(location = 0) uniform int m;\nfloat time = float(m) / 1000.0;\nvoid main() {\n}\n",
       header + "layout(location = 0) uniform int m;\nfloat time;\nvoid main() { time = float(m) / 1000.0;\n}\n", ""},
      // No desktop version line: left for the driver to name it on line 1.
      {"#version 430 es\nfloat time = 1.0;\nvoid main() {}\n", "#version 430 es\nfloat time;\nvoid main() { time = 1.0;}\n",
       "the first line is not '#version 430'"},
      // No value for time: nothing moved.
      {"#version 430\nfloat time = ;\nvoid main() {}\n", header + "float time = ;\nvoid main() {}\n",
       "no line 'float time = ...;'"},
      // No main: time keeps its value where it is.
      {"#version 430\nfloat time = 1.0;\n", header + "float time = 1.0;\n", "no line 'void main() {'"},
      {"", "", "the first line is not '#version 430'"},
  };
  for (const auto& c : cases) {
    std::string missing;
    EXPECT_EQ(glslEsSource(c.text, &missing), c.converted) << c.text;
    EXPECT_EQ(missing, c.missing) << c.text;
  }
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
