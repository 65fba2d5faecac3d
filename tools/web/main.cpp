// kyla on a web page. Without parameters in the page's address it is the demo, the same run as on
// the desktop. For scripts, index.html?at=SECONDS&warmup=N draws, without sound, exactly the frame
// that kyla-capture --still SECONDS --warmup N writes (the same frame times, after the same
// warm-up frames), leaves it on the canvas and ends.
#include <cstdint>
#include <cstdio>
#include <string>

#include "demo.h"
#include "frame_schedule.h"
#include "options.h"
#include "platform/web.h"

namespace {

// Ends the program: 0 once the frame is on the canvas.
[[noreturn]] void drawStill(std::int64_t us, int warmup) {
  webKeepDrawingBuffer();
  if (!platformOpenDisplay(displayMode)) platformExit(1);
  static Pipeline pipeline;
  setUpPipeline(pipeline, shaderSources);
  for (const std::int64_t frame : stillFrames(us, kDefaultFps, warmup)) {
    const std::int32_t ms = captureFrameMs(frame, kDefaultFps);
    platformPollEvent();
    drawFrame(pipeline, [ms] { return ms; });
    presentFrame(pipeline);
  }
  platformExit(0);
}

[[noreturn]] void badParameter(const char* name, const std::string& value, const char* what) {
  std::fprintf(stderr, "kyla: %s=%s is not %s\n", name, value.c_str(), what);
  platformExit(kExitBadOption);
}

}  // namespace

// The program ends through platformExit: after it has waited for the browser, a return from main
// would not end it.
int main() {
  std::string at;
  if (webPageParameter("at", at)) {
    std::int64_t us = 0;
    if (!parseSeconds(at, us) || us < 0) badParameter("at", at, "a time in seconds from 0, such as 30 or 7.25");
    int warmup = kDefaultWarmup;
    std::string frames;
    if (webPageParameter("warmup", frames) && (!parseNumber(frames.c_str(), warmup) || warmup < 0 || warmup > 1000))
      badParameter("warmup", frames, "a number of frames from 0 to 1000");
    drawStill(us, warmup);
  }
  runDemo();
}
