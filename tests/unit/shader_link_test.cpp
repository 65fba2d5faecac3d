// A link's shader texts read back from the JSON the page's pane writes (as the browser's
// JSON.stringify writes it): the texts as they were typed, or one line that says what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader_link.h"

namespace {

const std::vector<std::string> kNames = {"fragment.frag", "post.frag", "gather.frag"};

TEST(ShaderLink, TextsComeBackAsTyped) {
  const struct {
    std::string json;
    std::vector<LinkedShader> shaders;
  } cases[] = {
      {"{}", {}},
      {" {\n} ", {}},
      {R"({"post.frag":"void main() {}\n"})", {{"post.frag", "void main() {}\n"}}},
      // Every escape JSON.stringify writes: quotes, backslashes, control characters, and a
      // character past U+FFFF as a surrogate pair (others stay UTF-8 as they are).
      {R"({"gather.frag":"\"a\\b\/\b\f\n\r\t\u001b\u00e4\ud83d\ude00","fragment.frag":"ä😀"})",
       {{"gather.frag", "\"a\\b/\b\f\n\r\t\x1b\xC3\xA4\xF0\x9F\x98\x80"}, {"fragment.frag", "\xC3\xA4\xF0\x9F\x98\x80"}}},
  };
  for (const auto& c : cases) {
    const ShaderLink link = readShaderLink(c.json, kNames);
    EXPECT_EQ(link.problem, "") << c.json;
    ASSERT_EQ(link.shaders.size(), c.shaders.size()) << c.json;
    for (std::size_t i = 0; i < c.shaders.size(); ++i) {
      EXPECT_EQ(link.shaders[i].name, c.shaders[i].name);
      EXPECT_EQ(link.shaders[i].text, c.shaders[i].text);
    }
  }
}

TEST(ShaderLink, WhatTheShaderReaderWouldNotTakeIsRefusedInOneLine) {
  const std::string large(1 << 20, 'x');
  const struct {
    std::string json;
    std::string problem;
  } cases[] = {
      {"", "it holds no list of files"},
      {"[\"post.frag\"]", "it holds no list of files"},
      {R"({"post.frag":"x"} x)", "it holds no list of files"},
      {R"({"post.frag":"x",})", "it holds no list of files"},
      {R"({"post.frag":"x)", "it holds no list of files"},
      {"{\"post.frag\":\"a\nb\"}", "it holds no list of files"},  // a raw control character
      {R"({"post.frag":"\x"})", "it holds no list of files"},
      {R"({"post.frag":"\u12"})", "it holds no list of files"},
      {R"({"main.cpp":"x"})", "it names a file the demo has not: 'main.cpp'"},
      {"{\"\\u001b[2J" + std::string(300, 'a') + "\":\"x\"}",
       "it names a file the demo has not: '\\x1b[2J" + std::string(56, 'a') + "...'"},
      {R"({"post.frag":"x","post.frag":"y"})", "it names 'post.frag' twice"},
      {R"({"post.frag":1})", "its 'post.frag' is not shader text"},
      {R"({"post.frag":""})", "its 'post.frag' is not shader text"},
      {R"({"post.frag":"a\u0000b"})", "its 'post.frag' holds a NUL byte"},
      {"{\"post.frag\":\"" + large + "\"}", ""},  // 1 MiB is taken, a byte more is not
      {"{\"post.frag\":\"" + large + "x\"}", "its 'post.frag' is over 1 MiB"},
      // UTF-8 as a strict decoder takes it: no stray continuation byte, overlong form, encoded
      // surrogate or lone escaped surrogate.
      {"{\"post.frag\":\"\x80\"}", "its 'post.frag' is not UTF-8 text"},
      {"{\"post.frag\":\"\xC0\xAF\"}", "its 'post.frag' is not UTF-8 text"},
      {"{\"post.frag\":\"\xED\xA0\x80\"}", "its 'post.frag' is not UTF-8 text"},
      {"{\"post.frag\":\"\xF4\x90\x80\x80\"}", "its 'post.frag' is not UTF-8 text"},
      {"{\"post.frag\":\"\xE2\x82\"}", "its 'post.frag' is not UTF-8 text"},
      {R"({"post.frag":"\ud83d"})", "its 'post.frag' is not UTF-8 text"},
      {R"({"post.frag":"\ude00\ud83d"})", "its 'post.frag' is not UTF-8 text"},
      {"{\"post\xFF.frag\":\"x\"}", "it is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    const ShaderLink link = readShaderLink(c.json, kNames);
    EXPECT_EQ(link.problem, c.problem) << c.json.substr(0, 80);
    if (!c.problem.empty()) {
      EXPECT_TRUE(link.shaders.empty());
    }
  }
}

}  // namespace
