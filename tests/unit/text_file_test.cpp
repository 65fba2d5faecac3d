// The shader text reader: what it makes of line ends and a byte order mark, and the files it
// refuses, each with the errno that says why.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/scratch_shader_tree.h"
#include "text_file.h"

namespace {

TEST(ReadTextFile, ReadsTextAsACompilerTakesIt) {
  const struct {
    const char* name;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"CR LF read as LF, a lone CR kept", "a\r\nb\rc\r\n\r\n", "a\nb\rc\n\n"},
      {"a UTF-8 byte order mark dropped", "\xEF\xBB\xBFvoid main() {}\n", "void main() {}\n"},
      {"only a byte order mark", "\xEF\xBB\xBF", ""},
      {"a mark elsewhere kept", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"empty", "", ""},
  };
  ScratchShaderTree tree;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree.write("text.frag", c.bytes);
    char* text = readTextFile("../src/shaders/text.frag");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
    std::free(text);
  }
}

TEST(ReadTextFile, RefusesWhatIsNotShaderTextSayingWhy) {
  ScratchShaderTree tree;
  tree.write("binary.frag", std::string("void main() {}\0// rest", 22));
  tree.write("utf16.frag", std::string("\xFF\xFEv\0o\0i\0d\0", 10));
  tree.write("large.frag", std::string(kShaderFileLimit + 1, '\n'));
  tree.write("limit.frag", std::string(kShaderFileLimit, '\n'));
#ifndef _WIN32
  ASSERT_EQ(mkfifo("../src/shaders/pipe.frag", 0600), 0);
#endif
  const struct {
    const char* path;
    int error;
  } cases[] = {
      {"../src/shaders/binary.frag", EILSEQ},  // not "nul.frag": on Windows that is the NUL device
      {"../src/shaders/utf16.frag", EILSEQ},
      {"../src/shaders/large.frag", EFBIG},
      {"../src/shaders/absent.frag", ENOENT},
      {"../src/shaders", EISDIR},
#ifndef _WIN32
      {"../src/shaders/pipe.frag", EINVAL},  // refused without being opened, so never waited on
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    EXPECT_EQ(readTextFile(c.path), nullptr);
    EXPECT_EQ(errno, c.error);
  }
  char* limit = readTextFile("../src/shaders/limit.frag");
  EXPECT_NE(limit, nullptr);
  std::free(limit);
}

}  // namespace
