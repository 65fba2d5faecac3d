#include "demo.h"

#include <cstdio>
#include <string>

#include "frame_time.h"

namespace {
// Where the demo looks for the soundtrack: relative names are read from the working directory, on
// a web page from the page's folder.
#ifdef __EMSCRIPTEN__
constexpr char kSoundtrackPlace[] = "put the soundtrack beside the page's index.html";
#else
constexpr char kSoundtrackPlace[] = "put the soundtrack in the working directory";
#endif
}  // namespace

bool openSoundtrack(SoundtrackPlayer& player, const char* fileName) {
  const MediaResult result = player.open(fileName);
  if (result == kMediaOk) return true;
  const std::string reason = std::string("kyla: cannot open soundtrack '") + fileName + "': " +
                             mediaDescribeResult(result) + " (" + kSoundtrackPlace + ")";
  std::fprintf(stderr, "%s\n", reason.c_str());
#ifdef _WIN32
  // kyla.exe is a GUI program: nobody sees its standard error.
  platformMessageBox(reason.c_str());
#endif
  return false;
}

double drawFrameAtPlayerPosition(Pipeline& pipeline, SoundtrackPlayer& player) {
  double t = 0;
  drawFrame(pipeline, [&] {
    t = player.position();
    return frameMilliseconds(t);
  });
  return t;
}

double drawAndPresentFrame(Pipeline& pipeline, SoundtrackPlayer& player) {
  const double t = drawFrameAtPlayerPosition(pipeline, player);
  presentFrame(pipeline);
  return t;
}

void runFrameLoop(Pipeline& pipeline, SoundtrackPlayer& player) {
  for (;;) {
    platformPollEvent();
    const double t = drawAndPresentFrame(pipeline, player);
    if (platformKeyDown(Key::Escape)) return;
    if (player.isAtEnd(t)) return;
  }
}

void runDemo() {
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  if (!startDemo(pipeline, player, kSoundtrackFile, [](StartStep) {})) platformExit(1);
  runFrameLoop(pipeline, player);
  platformExit(0);
}
