// The music analysis in the web page, which has no FFT library: the rows and the beat grid that the
// build wrote beside the soundtrack (music_file.h), fetched with the soundtrack itself, whose bytes
// say whether the rows are its own. Without that file, or with one of another soundtrack, the
// textures stay silent and one line says why, on the console and in the page's notice.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "music_file.h"
#include "music_start.h"

namespace {

bool settled = false;
std::string musicName;
std::string programName;

// Fetches both files and hands them to kylaMusicFetched, or the reason to kylaMusicRefused. How
// long the fetch and the reading took is kept in Module.musicLoad (ms), for the tests to print.
EM_JS(void, fetchMusic, (const char* music, const char* sound), {
  const names = [UTF8ToString(music), UTF8ToString(sound)];
  const start = performance.now();
  const copy = bytes => {
    const at = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, at);
    return at;
  };
  Promise.all(names.map(name => fetch(name).then(response => {
    if (!response.ok) throw new Error("the page cannot fetch '" + name + "' (" + response.status + ")");
    return response.arrayBuffer();
  }))).then(([music, sound]) => {
    const fetched = performance.now();
    const musicAt = copy(new Uint8Array(music));
    const soundAt = copy(new Uint8Array(sound));
    _kylaMusicFetched(musicAt, music.byteLength, soundAt, sound.byteLength);
    _free(musicAt);
    _free(soundAt);
    Module.musicLoad = { fetchMs: fetched - start, readMs: performance.now() - fetched, bytes: music.byteLength };
  }, error => {
    const text = String(error && error.message || error);
    const size = lengthBytesUTF8(text) + 1;
    const at = _malloc(size);
    stringToUTF8(text, at, size);
    _kylaMusicRefused(at);
    _free(at);
  });
});

// The page's one-line notice, unless it says something else already (no sound output, a lost
// context), which matters more than the shaders' music.
EM_JS(void, showOnPage, (const char* line), {
  if (Module.notice && !window.kylaNotice) Module.notice(UTF8ToString(line));
});

void refuse(const std::string& reason) {
  sayNoMusic(programName.c_str(), musicName.c_str(), reason);
  showOnPage(("No music for the shaders: " + reason + "; their sound textures stay silent.").c_str());
  settled = true;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kylaMusicFetched(const std::uint8_t* music, int musicSize,
                                                      const std::uint8_t* sound, int soundSize) {
  std::string reason;
  std::shared_ptr<const MusicAnalysis> analysis =
      readMusicFile(music, static_cast<std::size_t>(musicSize),
                    soundtrackIdentity(sound, static_cast<std::size_t>(soundSize)), reason);
  if (!analysis) return refuse(reason);
  publishMusicAnalysis(std::move(analysis));
  settled = true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void kylaMusicRefused(const char* reason) { refuse(reason); }

void startMusicAnalysis(const char* fileName, const char* program, BeatFinder) {
  musicName = musicFileName(fileName);
  programName = program;
  settled = false;
  fetchMusic(musicName.c_str(), fileName);
}

void waitForMusicAnalysis() {
  while (!settled) emscripten_sleep(10);
}
