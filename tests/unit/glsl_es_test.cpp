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

}  // namespace
