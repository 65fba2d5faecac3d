// The broken files of the media test, played through DirectShow and decoded for the waveform by
// the Windows build's decoder (its own WAV reader), under wine: each ends or is refused with its
// one line. broken-files.sh writes them into the working folder with ffmpeg first.
#include <gtest/gtest.h>

#include "soundtrack_player.h"
#include "support/broken_file_check.h"

namespace {

TEST(BrokenFiles, EndOrAreRefusedWhenPlayedAndDecoded) {
  SoundtrackPlayer player;
  // Each with the seconds it was written with.
  const struct {
    const char* path;
    double seconds;
  } files[] = {
      {"claims-more.wav", 2}, {"cut.flac", 2}, {"cut.ogg", 10}, {"noise.mp3", 1}, {"zero-bytes.wav", 0},
  };
  for (const auto& [path, seconds] : files) checkBrokenSoundFile(player, path, seconds);
}

}  // namespace
