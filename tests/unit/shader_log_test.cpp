// Driver logs mapped to the source file, as terminals and editors link them.
#include <gtest/gtest.h>

#include <string>

#include "shader_log.h"

namespace {

// Written verbatim in front of every mapped line.
constexpr char kPath[] = "../src/shaders/post.frag";

TEST(ShaderLog, MapsEachDriversFormToFileLineColumn) {
  struct Case {
    const char* log;
    const char* mapped;
  };
  // Each recognised line becomes path:line:column or path:line, and any other line gets "path: "
  // in front. "\r\n" becomes "\n", the output ends every line with "\n" even when the input does
  // not, and empty lines are dropped, as the trailing "\n\n" of the fourth case shows.
  const Case cases[] = {
      {"0:12(3): error: `foo' undeclared\n", "../src/shaders/post.frag:12:3: error: `foo' undeclared\n"},
      {"0:7(15): warning: unused\r\n0:9(1): error: syntax error, unexpected '}'\r\n",
       "../src/shaders/post.frag:7:15: warning: unused\n../src/shaders/post.frag:9:1: error: syntax error, unexpected '}'\n"},
      {"0(12) : error C1008: undefined variable \"foo\"", "../src/shaders/post.frag:12: error C1008: undefined variable \"foo\"\n"},
      {"ERROR: 0:4: 'x' : undeclared identifier\nERROR: 1 compilation errors.  No code generated.\n\n",
       "../src/shaders/post.frag:4: error: 'x' : undeclared identifier\n"
       "../src/shaders/post.frag: ERROR: 1 compilation errors.  No code generated.\n"},
      {"error: fragment shader lacks `main'\n", "../src/shaders/post.frag: error: fragment shader lacks `main'\n"},
      // Near misses of the forms stay whole rather than being cut at a wrong place.
      {"0:12: error: no column", "../src/shaders/post.frag: 0:12: error: no column\n"},
      {"0(x) : error", "../src/shaders/post.frag: 0(x) : error\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    EXPECT_EQ(mapShaderLog(c.log, kPath), c.mapped);
  }
}

TEST(ShaderLog, FirstErrorSkipsWarnings) {
  // firstLogError returns the first line that is an error, without its newline. When no line is an
  // error it falls back to the first line, and an empty log gives "".
  const std::string mapped = mapShaderLog("0:7(15): warning: unused\n0:9(1): error: syntax error\n0:11(2): error: more\n", kPath);
  EXPECT_EQ(firstLogError(mapped), "../src/shaders/post.frag:9:1: error: syntax error");
  EXPECT_EQ(firstLogError(mapShaderLog("0:7(15): warning: unused\n", kPath)), "../src/shaders/post.frag:7:15: warning: unused");
  EXPECT_EQ(firstLogError(""), "");
}

}  // namespace
