#include "render_scale.h"

#include <gtest/gtest.h>

TEST(RenderScale, ReadsEveryStepAndAutoAndRefusesTheRest) {
  const struct {
    const char* text;
    bool good;
    bool automatic;
    int step;
  } cases[] = {
      {"1", true, false, 0},    {"1/2", true, false, 1},  {"1/3", true, false, 2}, {"1/4", true, false, 3},
      {"1/6", true, false, 4},  {"1/8", true, false, 5},  {"auto", true, true, 0}, {"1/5", false, false, 0},
      {"0", false, false, 0},   {"x", false, false, 0},   {"", false, false, 0},   {"1/1", false, false, 0},
      {"2/8", false, false, 0}, {"1/4 ", false, false, 0}, {"AUTO", false, false, 0}, {"0.25", false, false, 0},
  };
  for (const auto& c : cases) {
    ScaleChoice choice{false, 2};
    EXPECT_EQ(parseScaleChoice(c.text, choice), c.good) << c.text;
    if (!c.good) {
      EXPECT_EQ(choice.step, 2) << c.text << " changed the choice";
      continue;
    }
    EXPECT_EQ(choice.automatic, c.automatic) << c.text;
    if (c.automatic) continue;
    EXPECT_EQ(choice.step, c.step) << c.text;
    EXPECT_EQ(scaleName(choice.step), c.text);
  }
}

TEST(RenderScale, EveryStepIsASixteenByNineFrameTheCaptureTakes) {
  const FrameSize sizes[] = {{1920, 1080}, {960, 540}, {640, 360}, {480, 270}, {320, 180}, {240, 135}};
  for (int step = 0; step < kScaleSteps; ++step) {
    EXPECT_EQ(frameSizeAtStep(step), sizes[step]) << scaleName(step);
    EXPECT_TRUE(isSixteenByNine(frameSizeAtStep(step))) << scaleName(step);
    EXPECT_GE(frameSizeAtStep(step).width, kSmallestFrameSize.width) << scaleName(step);
  }
  EXPECT_EQ(frameSizeAtStep(kSmallestScaleStep), kSmallestFrameSize);
}

TEST(RenderScale, KeysStepAlongTheLadderAndStopAtItsEnds) {
  EXPECT_EQ(smallerScaleStep(0), 1);
  EXPECT_EQ(smallerScaleStep(kSmallestScaleStep), kSmallestScaleStep);
  EXPECT_EQ(largerScaleStep(3), 2);
  EXPECT_EQ(largerScaleStep(0), 0);
}

// The time of a 240x135 frame (1/64 of the full frame's pixels) picks the largest step that stays
// within 1/30 s when scaled by the pixel count.
TEST(RenderScale, AutoPicksTheLargestStepWithinAThirtiethOfASecond) {
  const struct {
    double smallFrameMs;
    const char* expected;
  } cases[] = {
      {0.5, "1"},     // 32 ms at full size
      {0.53, "1/2"},  // 33.9 ms at full size: too slow; 8.5 ms at 1/2
      {2.0, "1/2"},   // 32 ms at 1/2
      {2.2, "1/3"},   // 35.2 ms at 1/2, 15.6 at 1/3
      {4.8, "1/4"},   // 34.1 ms at 1/3, 19.2 at 1/4
      {9.0, "1/6"},   // 36 ms at 1/4, 16 at 1/6
      {31.0, "1/8"},  // this machine: 55 ms at 1/6
      {500.0, "1/8"}, // nothing is fast enough: the smallest
  };
  for (const auto& c : cases)
    EXPECT_EQ(scaleName(autoScaleStep(c.smallFrameMs, kSmallestScaleStep)), c.expected) << c.smallFrameMs;
}

// The list that help texts and messages show names every choice the parser takes, each once.
TEST(RenderScale, TheChoiceListNamesEveryChoiceOnce) {
  const std::string list = scaleChoiceList("|");
  int steps = 0;
  std::size_t from = 0;
  for (std::size_t bar = 0; bar != std::string::npos; from = bar + 1) {
    bar = list.find('|', from);
    const std::string name = list.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    ScaleChoice choice;
    ASSERT_TRUE(parseScaleChoice(name, choice)) << name;
    if (!choice.automatic) {
      EXPECT_EQ(choice.step, steps++) << name;
    }
  }
  EXPECT_EQ(steps, kScaleSteps);
  EXPECT_EQ(scaleChoiceList(", ").substr(0, 8), "1, 1/2, ");
}
