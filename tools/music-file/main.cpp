// kyla-music-file SOUNDTRACK MUSIC: writes MUSIC, the music analysis of SOUNDTRACK with its beat
// grid (music_file.h), for the programs that cannot analyse it themselves: the web page and the
// Windows build read it beside the soundtrack. A MUSIC that already holds the analysis of this
// SOUNDTRACK is left as it is, so that the build can run this at every build for little. Exits 0
// when MUSIC is the analysis, 1 with one line on standard error when it cannot be made, 2 on a bad
// command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "beat_grid.h"
#include "music_analysis.h"
#include "music_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kyla-music-file SOUNDTRACK MUSIC\n");
    return 2;
  }
  const char* soundtrack = argv[1];
  const std::string music = argv[2];
  std::string reason;
  std::vector<std::uint8_t> sound;
  if (!readWholeFile(soundtrack, sound, reason)) {
    std::fprintf(stderr, "kyla-music-file: %s\n", reason.c_str());
    return 1;
  }
  const SoundtrackIdentity identity = soundtrackIdentity(sound.data(), sound.size());
  std::vector<std::uint8_t> kept;
  std::string stale;
  if (readWholeFile(music.c_str(), kept, stale) && readMusicFile(kept.data(), kept.size(), identity, stale)) return 0;

  const std::shared_ptr<MusicAnalysis> analysis = analyseMusicFile(soundtrack, reason, findBeatGrid);
  if (!analysis) {
    std::fprintf(stderr, "kyla-music-file: cannot analyse '%s': %s\n", soundtrack, reason.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes = musicFileBytes(*analysis, identity);
  // Written beside and renamed into place, so that a reader never sees half a file.
  const std::string partial = music + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = out && std::fclose(out) == 0;
  std::error_code error;
  if (!written || !closed || (std::filesystem::rename(partial, music, error), error)) {
    std::fprintf(stderr, "kyla-music-file: cannot write '%s'\n", music.c_str());
    std::filesystem::remove(partial, error);
    return 1;
  }
  return 0;
}
