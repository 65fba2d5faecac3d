// The music analysis where the build has no FFT library (Windows): the rows and the beat grid that
// a Linux build wrote beside the soundtrack (music_file.h), read on a worker thread. Without that
// file, or with one of another soundtrack, the textures stay silent and one line says why.
#include <memory>
#include <string>
#include <thread>

#include "music_file.h"
#include "music_start.h"

void startMusicAnalysis(const char* fileName, const char* program, BeatFinder) {
  static std::jthread worker;
  worker = std::jthread([name = std::string(fileName), program = std::string(program)] {
    std::string reason;
    std::shared_ptr<const MusicAnalysis> analysis = loadMusicFileOf(name.c_str(), reason);
    if (analysis)
      publishMusicAnalysis(std::move(analysis));
    else
      sayNoMusic(program.c_str(), musicFileName(name).c_str(), reason);
  });
}
