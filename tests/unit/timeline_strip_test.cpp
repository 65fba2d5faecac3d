// The timeline strip's arithmetic (columns and times, where the marks' labels go) and its mouse:
// seek, scrub and loop on the fake platform and the fake media graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/fake_media.h"
#include "fakes/fake_platform.h"
#include "timeline.h"
#include "timeline_strip.h"

namespace {

TEST(TimelineStrip, AClickedColumnsTimeIsDrawnInThatColumn) {
  for (int width : {640, 961, 1920}) {
    for (double length : {60.0, 61.3, 7.0}) {
      SCOPED_TRACE(testing::Message() << width << " columns, " << length << " s");
      for (int x = 0; x < width; ++x) ASSERT_EQ(stripColumnOf(stripSecondsAt(x, width, length), width, length), x);
      EXPECT_EQ(stripSecondsAt(-5, width, length), 0);
      EXPECT_EQ(stripSecondsAt(width + 5, width, length), length);
      EXPECT_EQ(stripColumnOf(length, width, length), width - 1);
    }
  }
}

TEST(TimelineStrip, EveryMarkIsLabelledWithoutOverlapFromSmallWindowsToFullScreen) {
  for (WindowSize window : {WindowSize{640, 360}, WindowSize{960, 540}, WindowSize{1920, 1080}, WindowSize{3840, 2160}}) {
    SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
    const StripLayout layout = stripLayout(window);
    EXPECT_GT(layout.top, window.height * 3 / 4);  // the frame stays the window's larger part
    EXPECT_GE(layout.waveHeight, 24);
    const std::vector<PlacedMark> marks = placeMarks(window, 60);
    ASSERT_EQ(marks.size(), kTimelineMarks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const PlacedMark& mark = marks[i];
      SCOPED_TRACE(mark.label);
      EXPECT_STREQ(mark.label, kTimelineMarks[i].label);
      EXPECT_EQ(mark.column, stripColumnOf(kTimelineMarks[i].seconds, window.width, 60));
      ASSERT_GE(mark.row, 0);
      const int width = textWidth(static_cast<int>(std::strlen(mark.label)), layout.textScale);
      EXPECT_GE(mark.labelX, 0);
      EXPECT_LE(mark.labelX + width, window.width);
      for (std::size_t j = 0; j < i; ++j) {
        if (marks[j].row != mark.row) continue;
        const int otherEnd = marks[j].labelX + textWidth(static_cast<int>(std::strlen(marks[j].label)), layout.textScale);
        EXPECT_GE(mark.labelX, otherEnd) << "overlaps " << marks[j].label;
      }
    }
  }
  // A soundtrack shorter than the timeline shows the marks that fall within it.
  const double length = kAberrationRises.seconds - 1;
  const std::vector<PlacedMark> within = placeMarks({960, 540}, length);
  std::vector<std::string> labels;
  for (const PlacedMark& mark : within) labels.push_back(mark.label);
  std::vector<std::string> expected;
  for (const TimelineMark& mark : kTimelineMarks)
    if (mark.seconds <= length) expected.push_back(mark.label);
  EXPECT_EQ(labels, expected);
  EXPECT_LT(expected.size(), kTimelineMarks.size());
}

class StripMouse : public ::testing::Test {
 protected:
  static constexpr double kLength = 60;
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 540;

  void SetUp() override {
    resetFakePlatform();
    resetFakeMedia();
    fakeMedia().duration = kLength;
    fakePlatform().drawableWidth = kWidth;
    fakePlatform().drawableHeight = kHeight;
    player.open(kSoundtrackFile);
    transport.overlay = true;
    stripRow = stripLayout({kWidth, kHeight}).top + 10;
  }

  // One frame with these mouse events and key presses.
  void frame(std::initializer_list<MouseEvent> events, std::initializer_list<Key> presses = {}) {
    fakeMedia().calls.clear();
    applyTransport(transport, player, {presses, events});
  }
  std::ptrdiff_t seeks() const {
    return std::count_if(fakeMedia().calls.begin(), fakeMedia().calls.end(),
                         [](const std::string& call) { return call.rfind("seek ", 0) == 0; });
  }
  static double secondsAt(int x) { return x * kLength / kWidth; }

  SoundtrackPlayer player;
  Transport transport;
  int stripRow = 0;
};

TEST_F(StripMouse, AClickOnTheStripSeeksThereAndAClickElsewhereDoesNothing) {
  // Down and up before the frame: the click is still seen.
  frame({{MouseAction::Press, 240, stripRow, false}, {MouseAction::Release, 240, stripRow, false}});
  EXPECT_EQ(seeks(), 1);
  EXPECT_DOUBLE_EQ(player.position(), secondsAt(240));

  frame({{MouseAction::Press, 700, stripRow - 20, false}, {MouseAction::Release, 700, stripRow - 20, false}});
  EXPECT_EQ(seeks(), 0);
  // A drag that starts above the strip does not scrub when it reaches it.
  frame({{MouseAction::Press, 700, 100, false}, {MouseAction::Move, 300, stripRow, false},
         {MouseAction::Release, 300, stripRow, false}});
  EXPECT_EQ(seeks(), 0);

  transport.overlay = false;  // the strip is hidden with the overlay
  frame({{MouseAction::Press, 700, stripRow, false}, {MouseAction::Release, 700, stripRow, false}});
  EXPECT_EQ(seeks(), 0);
  EXPECT_DOUBLE_EQ(player.position(), secondsAt(240));
}

TEST_F(StripMouse, ADragScrubsOnceAFrameToTheLatestPlaceEvenPastTheStrip) {
  frame({{MouseAction::Press, 100, stripRow, false}, {MouseAction::Move, 200, stripRow, false},
         {MouseAction::Move, 300, stripRow - 200, false}});
  EXPECT_EQ(seeks(), 1);
  EXPECT_DOUBLE_EQ(player.position(), secondsAt(300));
  frame({{MouseAction::Move, 1200, stripRow, false}});
  EXPECT_DOUBLE_EQ(player.position(), kLength);
  frame({});
  EXPECT_EQ(seeks(), 0);
  frame({{MouseAction::Move, 480, stripRow, false}, {MouseAction::Release, 480, stripRow, false}});
  EXPECT_DOUBLE_EQ(player.position(), secondsAt(480));
  frame({{MouseAction::Move, 600, stripRow, false}});  // released: moves no longer scrub
  EXPECT_EQ(seeks(), 0);
  EXPECT_EQ(transport.loop, LoopState::None);
}

TEST_F(StripMouse, AShiftDragSetsTheLoopOverTheSpanInEitherDirection) {
  frame({{MouseAction::Press, 480, stripRow, true}, {MouseAction::Move, 400, stripRow, true}});
  EXPECT_EQ(transport.drag, StripDrag::Loop);
  EXPECT_EQ(transport.loop, LoopState::None);  // set on release; the strip shows the span meanwhile
  frame({{MouseAction::Move, 240, stripRow, true}, {MouseAction::Release, 240, stripRow, true}});
  EXPECT_EQ(transport.loop, LoopState::Looping);
  EXPECT_DOUBLE_EQ(transport.loopA, secondsAt(240));
  EXPECT_DOUBLE_EQ(transport.loopB, secondsAt(480));
  EXPECT_EQ(seeks(), 0);

  // A Shift-click spans nothing: the loop stays.
  frame({{MouseAction::Press, 100, stripRow, true}, {MouseAction::Release, 100, stripRow, true}});
  EXPECT_EQ(transport.loop, LoopState::Looping);
  EXPECT_DOUBLE_EQ(transport.loopA, secondsAt(240));

  // L still clears it, as before.
  frame({}, {Key::L});
  EXPECT_EQ(transport.loop, LoopState::None);
}

// A grid of 120 beats a minute from 0.25 s, its bars from the second beat.
BeatGrid halfSecondGrid() {
  BeatGrid grid;
  grid.steady = true;
  grid.beatsPerMinute = 120;
  grid.firstBeat = 0.25;
  grid.firstBar = 1;
  return grid;
}

TEST(BeatGridOnTheStrip, BeatsAndBarsWithinTheSoundtrackAndTheNearestBeat) {
  const std::vector<GridBeat> beats = gridBeats(halfSecondGrid(), 4.0);
  ASSERT_EQ(beats.size(), 8u);  // 0.25 to 3.75
  for (std::size_t k = 0; k < beats.size(); ++k) {
    EXPECT_DOUBLE_EQ(beats[k].seconds, 0.25 + 0.5 * static_cast<double>(k));
    EXPECT_EQ(beats[k].bar, k == 1 || k == 5) << k;
  }
  struct Case {
    double at, snapped;
  } cases[] = {{0.0, 0.25}, {0.49, 0.25}, {0.51, 0.75}, {2.74, 2.75}, {4.0, 3.75}, {3.99, 3.75}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(snapToBeat(c.at, halfSecondGrid(), 4.0), c.snapped) << c.at;
  // No steady beat: no grid, and nothing snaps.
  EXPECT_TRUE(gridBeats(BeatGrid{}, 4.0).empty());
  EXPECT_DOUBLE_EQ(snapToBeat(0.49, BeatGrid{}, 4.0), 0.49);

  MusicAnalysis analysis;
  EXPECT_EQ(tempoText(nullptr), "");
  EXPECT_EQ(tempoText(&analysis), "no steady beat");
  analysis.beats = halfSecondGrid();
  EXPECT_EQ(tempoText(&analysis), "120.0 bpm");
}

// A Shift-drag's ends go to the nearest beats; with Alt held they stay where they were dropped.
TEST_F(StripMouse, ALoopDraggedNearBeatsSnapsToThemUnlessAltIsHeld) {
  auto analysis = std::make_shared<MusicAnalysis>();
  analysis->beats = halfSecondGrid();
  publishMusicAnalysis(analysis);
  // Columns of 1/16 s: 163 is 10.1875 s, near the beat at 10.25; 330 is 20.625 s, near 20.75.
  frame({{MouseAction::Press, 163, stripRow, true}, {MouseAction::Move, 330, stripRow, true}});
  EXPECT_DOUBLE_EQ(transport.dragTo, 20.75);  // the span shown while dragging is the snapped one
  frame({{MouseAction::Release, 330, stripRow, true}});
  EXPECT_DOUBLE_EQ(transport.loopA, 10.25);
  EXPECT_DOUBLE_EQ(transport.loopB, 20.75);

  frame({{MouseAction::Press, 163, stripRow, true, true}, {MouseAction::Release, 330, stripRow, true, true}});
  EXPECT_DOUBLE_EQ(transport.loopA, secondsAt(163));
  EXPECT_DOUBLE_EQ(transport.loopB, secondsAt(330));
  publishMusicAnalysis(nullptr);
}

}  // namespace
