// kyla on a web page. Without parameters in the page's address it is the demo, the same run as on
// the desktop, drawn at a render scale (?scale=1/4, or auto, the default: render_scale.h's ladder)
// into a canvas of the frame's size, which the page scales up to the window; [ and ] change the
// scale while it plays. For scripts, index.html?at=SECONDS&warmup=N&size=WxH draws, without sound,
// exactly the frame that kyla-capture --still SECONDS --warmup N --size WxH writes (the same frame
// times, after the same warm-up frames), leaves it on the canvas and ends.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "demo.h"
#include "frame_schedule.h"
#include "options.h"
#include "platform/web.h"
#include "render_scale.h"

namespace {

// The page's indicator of the scale and the frame rate (index.html's kylaShowScale).
EM_JS(void, showScale, (const char* text), {
  if (window.kylaShowScale) window.kylaShowScale(UTF8ToString(text));
});

[[noreturn]] void badParameter(const char* name, const std::string& value, const char* what) {
  std::fprintf(stderr, "kyla: %s=%s is not %s\n", name, value.c_str(), what);
  platformExit(kExitBadOption);
}

// The canvas at the frame's size: the demo's display mode carries it to platformOpenDisplay.
void useFrameSize(FrameSize size) {
  displayMode.width = static_cast<std::uint32_t>(size.width);
  displayMode.height = static_cast<std::uint32_t>(size.height);
}

// Ends the program: 0 once the frame is on the canvas.
[[noreturn]] void drawStill(std::int64_t us, int warmup, FrameSize size, const std::string& sizeText) {
  webKeepDrawingBuffer();
  useFrameSize(size);
  if (!platformOpenDisplay(displayMode)) platformExit(1);
  const FrameSize largest = largestFrameSize();
  if (size.width > largest.width || size.height > largest.height)
    badParameter("size", sizeText, "a size this browser's WebGL can draw");
  static Pipeline pipeline;
  setUpPipeline(pipeline, shaderSources, size);
  for (const std::int64_t frame : stillFrames(us, kDefaultFps, warmup)) {
    const std::int32_t ms = captureFrameMs(frame, kDefaultFps);
    platformPollEvent();
    drawFrame(pipeline, [ms] { return ms; });
    presentFrame(pipeline);
  }
  platformExit(0);
}

void rescale(Pipeline& pipeline, int step) {
  const FrameSize size = frameSizeAtStep(step);
  webSetCanvasSize(size.width, size.height);
  if (pipeline.size != size) resizePipelineKeepingContent(pipeline, shaderSources, size);
}

// Times kAutoScaleTimedFrames frames at the smallest step and returns the step autoScaleStep
// picks for the fastest.
int chooseAutoStep(Pipeline& pipeline, SoundtrackPlayer& player) {
  double fastest = 0;
  for (int frame = 0; frame < kAutoScaleTimedFrames; ++frame) {
    const double before = emscripten_get_now();
    drawFrameAtPlayerPosition(pipeline, player);
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame to be drawn
    const double took = emscripten_get_now() - before;
    if (frame == 0 || took < fastest) fastest = took;
    presentFrame(pipeline);
  }
  return autoScaleStep(fastest, kSmallestScaleStep);
}

// The demo's run at a render scale, with [ and ] and the page's indicator; ends with status 0 at
// Escape or the soundtrack's end, as the demo's own loop does.
[[noreturn]] void playScaled(ScaleChoice choice) {
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  int step = choice.automatic ? kSmallestScaleStep : choice.step;
  useFrameSize(frameSizeAtStep(step));
  if (!startDemo(pipeline, player, kSoundtrackFile, [](StartStep) {}, frameSizeAtStep(step))) platformExit(1);
  if (choice.automatic) rescale(pipeline, step = chooseAutoStep(pipeline, player));
  bool wasDown[2] = {};
  const Key keys[2] = {Key::LeftBracket, Key::RightBracket};
  int frames = 0;
  double countedFrom = emscripten_get_now();
  for (;;) {
    platformPollEvent();
    bool pressed[2];
    for (int key = 0; key < 2; ++key) {
      const bool down = platformKeyDown(keys[key]);
      pressed[key] = down && !wasDown[key];
      wasDown[key] = down;
    }
    const int next = pressed[0] ? smallerScaleStep(step) : pressed[1] ? largerScaleStep(step) : step;
    if (next != step) rescale(pipeline, step = next);
    const double t = drawAndPresentFrame(pipeline, player);
    // The rate over the last half second or more, with the scale, for the page's indicator.
    ++frames;
    const double now = emscripten_get_now();
    if (now - countedFrom >= 500 || next != step) {
      char text[96];
      const FrameSize size = frameSizeAtStep(step);
      std::snprintf(text, sizeof text, "%s  %dx%d  %.1f fps", scaleName(step).c_str(), size.width, size.height,
                    frames * 1000.0 / (now - countedFrom));
      showScale(text);
      frames = 0;
      countedFrom = now;
    }
    if (platformKeyDown(Key::Escape) || player.isAtEnd(t)) platformExit(0);
  }
}

}  // namespace

// The program ends through platformExit: after it has waited for the browser, a return from main
// would not end it.
int main() {
  std::string at;
  std::string sizeText;
  FrameSize size;
  const bool sized = webPageParameter("size", sizeText);
  if (sized &&
      (!parseWidthByHeight(sizeText.c_str(), size.width, size.height) || !isSixteenByNine(size) ||
       size.width < kSmallestFrameSize.width))
    badParameter("size", sizeText, "a 16:9 size WIDTHxHEIGHT from 240x135, such as 480x270");
  if (webPageParameter("at", at)) {
    std::int64_t us = 0;
    if (!parseSeconds(at, us) || us < 0) badParameter("at", at, "a time in seconds from 0, such as 30 or 7.25");
    int warmup = kDefaultWarmup;
    std::string frames;
    if (webPageParameter("warmup", frames) && (!parseNumber(frames.c_str(), warmup) || warmup < 0 || warmup > 1000))
      badParameter("warmup", frames, "a number of frames from 0 to 1000");
    drawStill(us, warmup, size, sizeText);
  }
  if (sized) badParameter("size", sizeText, "for the demo, whose size is its scale (size= goes with at=)");
  std::string scaleText;
  ScaleChoice scale{true, 0};  // auto: a strong GPU gets the full frame
  if (webPageParameter("scale", scaleText) && !parseScaleChoice(scaleText, scale))
    badParameter("scale", scaleText, "one of 1, 1/2, 1/3, 1/4, 1/6, 1/8, auto");
  playScaled(scale);
}
