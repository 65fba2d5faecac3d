#include "demo.h"

#include <cstdio>
#include <string>

#include "frame_driver.h"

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

void runFrameLoop(Pipeline& pipeline, SoundtrackPlayer& player) {
  runFrames([&](const FrameInput&) {
    const double t = drawFrameAt(pipeline, playerTime(player));
    return FrameTurn{.present = true, .last = player.isAtEnd(t)};
  });
}

void runDemo() {
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  if (!startDemo(pipeline, player, kSoundtrackFile, [](StartStep) {})) platformExit(1);
  runFrameLoop(pipeline, player);
  platformExit(0);
}
