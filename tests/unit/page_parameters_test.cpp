// The web page's parameters: what each address asks the page to do, and the one line a bad
// parameter gets.
#include <gtest/gtest.h>

#include "page_parameters.h"

namespace {

TEST(PageParameters, AnAddressGivesATestFrameTheDemoOrOneLine) {
  const struct {
    PageParameters parameters;
    const char* problem;  // the start of the line; "" when it is taken
    bool still;
    std::int64_t us;
    int warmup;
    FrameSize size;
    ScaleChoice scale;
  } cases[] = {
      {{}, "", false, 0, 8, {1920, 1080}, {true, 0}},
      {{.scale = "1/4"}, "", false, 0, 8, {1920, 1080}, {false, 3}},
      {{.at = "30", .warmup = "2", .size = "480x270"}, "", true, 30000000, 2, {480, 270}, {true, 0}},
      {{.at = "7.25"}, "", true, 7250000, 8, {1920, 1080}, {true, 0}},
      {{.at = "-1"}, "at=-1 is not a time in seconds from 0", false, 0, 8, {}, {}},
      {{.at = "1e3"}, "at=1e3 is not a time", false, 0, 8, {}, {}},
      {{.at = "1", .warmup = "1001"}, "warmup=1001 is not a number of frames from 0 to 1000", false, 0, 8, {}, {}},
      {{.at = "1", .warmup = ""}, "warmup= is not a number", false, 0, 8, {}, {}},
      {{.at = "30", .size = "480x271"}, "size=480x271 is not a 16:9 size", false, 0, 8, {}, {}},
      {{.at = "30", .size = "224x126"}, "size=224x126 is not a 16:9 size WIDTHxHEIGHT from 240x135", false, 0, 8, {}, {}},
      {{.size = "480x270"}, "size=480x270 is not for the demo", false, 0, 8, {}, {}},
      {{.scale = "1/5"}, "scale=1/5 is not one of 1, 1/2, 1/3, 1/4, 1/6, 1/8, auto", false, 0, 8, {}, {}},
      // What the address quotes stays on the line, its control characters written out.
      {{.at = "1\n2"}, "at=1\\n2 is not a time", false, 0, 8, {}, {}},
      {{.scale = "\x1b[2J"}, "scale=\\x1b[2J is not one of", false, 0, 8, {}, {}},
  };
  for (const auto& c : cases) {
    const PageRequest request = readPageParameters(c.parameters);
    SCOPED_TRACE(request.problem);
    EXPECT_EQ(request.problem.rfind(c.problem, 0), 0u);
    if (*c.problem) continue;
    EXPECT_EQ(request.still, c.still);
    EXPECT_EQ(request.stillUs, c.us);
    EXPECT_EQ(request.warmup, c.warmup);
    EXPECT_EQ(request.size, c.size);
    EXPECT_EQ(request.scale.automatic, c.scale.automatic);
    EXPECT_EQ(request.scale.step, c.scale.step);
  }
}

}  // namespace
