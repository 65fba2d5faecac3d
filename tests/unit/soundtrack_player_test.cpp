// SoundtrackPlayer over the fake media graph: the calls it makes, in order, and what it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fakes/fake_media.h"
#include "soundtrack_player.h"

namespace {
using Calls = std::vector<std::string>;
// The length that openTenSeconds gives the graph, and so the upper bound that seeks clamp to.
constexpr double kTenSeconds = 10.0;

class SoundtrackPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { resetFakeMedia(); }

  // Opens a ten-second soundtrack and forgets the calls that open made.
  void openTenSeconds() {
    // Set before open, because the length the player reports comes from the graph during open.
    fakeMedia().duration = kTenSeconds;
    ::testing::internal::CaptureStdout();
    player.open(kSoundtrackFile);
    ::testing::internal::GetCapturedStdout();
    // Cleared so that each test sees only the calls its own steps make.
    fakeMedia().calls.clear();
  }

  SoundtrackPlayer player;
};

TEST_F(SoundtrackPlayerTest, OpenAsksForVolumeBeforeRenderingThenRewindsAndStops) {
  // A nonzero position before opening shows that open rewinds to 0.
  fakeMedia().duration = 12.3456789;
  fakeMedia().position = 5;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(player.open(kSoundtrackFile), kMediaOk);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Song succesfully rendered!\n");

  // The volume request comes before render, and the graph is rewound and stopped afterwards.
  EXPECT_EQ(fakeMedia().calls, (Calls{"volume -90000", "render", "seek 0", "stop"}));
  // The request is refused, so the soundtrack keeps its full volume.
  EXPECT_EQ(fakeMedia().volume, 0);
  EXPECT_DOUBLE_EQ(player.lengthSeconds(), 12.3456789);
  EXPECT_EQ(player.position(), 0.0);
  EXPECT_FALSE(fakeMedia().running);
  // Open leaves exactly one live graph.
  EXPECT_EQ(fakeMedia().liveGraphs, 1);
}

TEST_F(SoundtrackPlayerTest, OpenReportsEveryResultOtherThanZeroAsFailure) {
  // MediaResult{1} shows that any nonzero result counts as failure and is returned as it came.
  for (const MediaResult result : {kMediaNotFound, kMediaIsDirectory, kMediaNotAudio, MediaResult{1}}) {
    SCOPED_TRACE(result);
    resetFakeMedia();
    fakeMedia().renderResult = result;
    SoundtrackPlayer failed;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(failed.open("missing.wav"), result);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "mp3 rendering failed :(\n");
    // It carries on as after a success: rewound and stopped, with what the graph reports.
    EXPECT_EQ(fakeMedia().calls, (Calls{"volume -90000", "render", "seek 0", "stop"}));
    EXPECT_EQ(failed.lengthSeconds(), 0.0);
  }
}

TEST_F(SoundtrackPlayerTest, SeekClampsToTheSoundtrack) {
  openTenSeconds();
  // Seeks are clamped to [0, length]. The ±1e300 cases check that extreme values still clamp, and
  // the seconds are written without trailing zeros, as in "seek 2.5" and "seek 10".
  const struct {
    double seconds;
    std::string call;
  } cases[] = {
      {-1.0, "seek 0"},
      {-1e300, "seek 0"},
      {0.0, "seek 0"},
      {2.5, "seek 2.5"},
      {10.0, "seek 10"},
      {10.5, "seek 10"},
      {1e300, "seek 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    fakeMedia().calls.clear();
    // Returns 0 even when the requested time was clamped.
    EXPECT_EQ(player.seek(c.seconds), 0);
    EXPECT_EQ(fakeMedia().calls, Calls{c.call});
  }
}

TEST_F(SoundtrackPlayerTest, SeekWhileStoppedStaysStopped) {
  openTenSeconds();
  player.seek(3.0);
  // While stopped, a seek makes no stop or run call.
  EXPECT_EQ(fakeMedia().calls, Calls{"seek 3"});
  EXPECT_FALSE(fakeMedia().running);
  EXPECT_EQ(player.position(), 3.0);
}

TEST_F(SoundtrackPlayerTest, SeekWhileRunningStopsMovesAndRunsAgain) {
  openTenSeconds();
  player.play();
  fakeMedia().calls.clear();
  player.seek(3.0);
  // While running, the graph is stopped before the move and run again after it, so the position
  // never changes while it plays.
  EXPECT_EQ(fakeMedia().calls, (Calls{"stop", "seek 3", "run"}));
  EXPECT_TRUE(fakeMedia().running);
  // Still playing: a toggle now stops.
  fakeMedia().calls.clear();
  player.toggle();
  EXPECT_EQ(fakeMedia().calls, Calls{"stop"});
}

TEST_F(SoundtrackPlayerTest, ToggleFlipsBetweenRunningAndStopped) {
  openTenSeconds();
  // Right after open the graph is stopped, so the first toggle runs it.
  EXPECT_EQ(player.toggle(), 0);
  EXPECT_EQ(fakeMedia().calls, Calls{"run"});
  EXPECT_TRUE(fakeMedia().running);
  EXPECT_EQ(player.toggle(), 0);
  EXPECT_EQ(fakeMedia().calls, (Calls{"run", "stop"}));
  EXPECT_FALSE(fakeMedia().running);
}

// The one end test of the demo's loop and the editor's transport.
TEST_F(SoundtrackPlayerTest, IsAtEndFromExactlyTheLengthAndForNaN) {
  // At end means from exactly the length upward. A NaN position also counts as the end, while a
  // negative one does not.
  openTenSeconds();
  fakeMedia().position = kTenSeconds - 1;
  EXPECT_FALSE(player.isAtEnd(player.position()));
  fakeMedia().position = kTenSeconds;
  EXPECT_TRUE(player.isAtEnd(player.position()));
  EXPECT_TRUE(player.isAtEnd(10.5));
  EXPECT_TRUE(player.isAtEnd(std::nan("")));
  EXPECT_FALSE(player.isAtEnd(-1.0));
}

TEST_F(SoundtrackPlayerTest, PositionIsReadFromTheGraphEachTime) {
  openTenSeconds();
  // Each position() call takes the next scripted value, so the player must ask the graph every
  // time rather than keep a copy.
  fakeMedia().positionScript = {0, 0.0166666, 0.0333333, kTenSeconds};
  EXPECT_EQ(player.position(), 0.0);
  EXPECT_DOUBLE_EQ(player.position(), 0.0166666);
  EXPECT_DOUBLE_EQ(player.position(), 0.0333333);
  EXPECT_EQ(player.position(), player.lengthSeconds());
}

TEST_F(SoundtrackPlayerTest, ReleaseLetsGoOfTheGraphOnce) {
  openTenSeconds();
  player.release();
  // Release makes a single destroy call and leaves no live graph.
  EXPECT_EQ(fakeMedia().calls, Calls{"destroy"});
  EXPECT_EQ(fakeMedia().liveGraphs, 0);
  // A second release has nothing left to let go of.
  player.release();
  // The call count stays at one because the second release makes no call.
  EXPECT_EQ(fakeMedia().calls.size(), 1u);
}

TEST_F(SoundtrackPlayerTest, OpeningAgainLetsGoOfTheEarlierGraph) {
  openTenSeconds();
  ::testing::internal::CaptureStdout();
  player.open(kSoundtrackFile);
  ::testing::internal::GetCapturedStdout();
  // One live graph after a second open means the earlier graph was let go of.
  EXPECT_EQ(fakeMedia().liveGraphs, 1);
}
}  // namespace
