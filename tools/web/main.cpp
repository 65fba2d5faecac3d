// kyla on a web page. Without parameters in the page's address it is the demo, the same run as on
// the desktop, drawn at a render scale (?scale=1/4, or auto, the default: render_scale.h's ladder)
// and scaled into a canvas at the page's own resolution, as kyla-edit scales it into its window;
// [ and ] change the scale while it plays. For scripts, index.html?at=SECONDS&warmup=N&size=WxH
// draws, without sound, exactly the frame that kyla-capture --still SECONDS --warmup N --size WxH
// writes (the same frame times, after the same warm-up frames), leaves it on the canvas and ends;
// with &edit it draws the code pane's texts.
//
// index.html?edit runs kyla-edit's policy (tools/edit) in the same program: its overlay, timeline
// strip, keys and mouse, drawn into a canvas at the page's own resolution. The page's code pane
// pushes the shader texts into the program's file system (kylaPushShader), where kyla-edit's
// reload finds them as saved files; each rebuild's outcome goes back to the pane (kylaShaderBuilt).
// The strip's waveform comes from the soundtrack as the browser decodes it (decodeAudioData),
// folded into the same envelope as on the desktop.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "demo.h"
#include "edit_view.h"
#include "frame_driver.h"
#include "frame_schedule.h"
#include "glsl_es.h"
#include "music_start.h"
#include "options.h"
#include "page_parameters.h"
#include "platform/web.h"
#include "scale_control.h"
#include "shader_reload.h"
#include "waveform.h"
#include "window_draw.h"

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

// The page's text of a shader, in memory the caller frees; null when it holds none. Taken through
// the heap rather than as a call's argument, which would be copied onto the small stack.
EM_JS(char*, shaderText, (const char* name), {
  const text = Module.shaderTexts && Module.shaderTexts[UTF8ToString(name)];
  if (typeof text !== "string") return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

// The sources a still is drawn with: the page's texts where it holds them (index.html?at=...&edit
// draws the code pane's), converted as the editor converts them, else the embedded ones.
void stillSources(std::string (&texts)[kShaderSourceCount], const char* (&sources)[kShaderSourceCount]) {
  for (int slot = 0; slot < kShaderSourceCount; ++slot) {
    sources[slot] = shaderSources[slot];
    char* text = shaderText(kShaderTable[slot].file);
    if (!text) continue;
    texts[slot] = glslEsSource(text);
    std::free(text);
    sources[slot] = texts[slot].c_str();
  }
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
  std::string texts[kShaderSourceCount];
  const char* sources[kShaderSourceCount];
  stillSources(texts, sources);
  startMusicAnalysis(kSoundtrackFile, "kyla");
  waitForMusicAnalysis();
  setUpPipeline(pipeline, sources, size);
  const std::vector<std::int64_t> frames = stillFrames(us, kDefaultFps, warmup);
  std::size_t drawn = 0;
  runFrames([&](const FrameInput&) {
    drawFrameAt(pipeline, frameAtRate(frames[drawn], kDefaultFps));
    return FrameTurn{.present = true, .last = ++drawn == frames.size()};
  });
  platformExit(0);
}

// The playing demo's canvas follows the page's size in device pixels, and each frame, drawn at the
// scale's size into the pipeline's own frame, is scaled into it as kyla-edit scales it into its
// window. A canvas of the frame's size would leave that to the browser's compositor, which pays
// for every pixel of a large canvas (at the full size about a quarter more time a frame).
void showScaledFrame(const Pipeline& pipeline) {
  webFitCanvasToPage();
  showFrameInWindow(pipeline);
}

void rescale(Pipeline& pipeline, int step) { rescaleToStep(pipeline, shaderSources, step); }

// The page's indicator: the scale, the frame's size and the rate counted since it was last shown.
void showScaleAndRate(int step, const FrameRate& rate, std::uint32_t now) {
  char text[96];
  const FrameSize size = frameSizeAtStep(step);
  std::snprintf(text, sizeof text, "%s  %dx%d  %.1f fps", scaleName(step).c_str(), size.width, size.height,
                framesPerSecond(rate, now));
  showScale(text);
}

// The page's word that the picture is back after a lost context.
EM_JS(void, contextRestored, (), {
  if (Module.notice)
    Module.notice("The browser restored the picture's WebGL context; the last good programs were rebuilt.");
});

// After a lost context came back: the frame's targets, the sound textures and the running programs
// (the last good ones) made anew, the echo from black. The editor (its full-size still given) also
// gets its own frame again, draws a full-size still that was on anew, and has the overlay's
// objects made at the next flush.
void remakeAfterContextLoss(Pipeline& pipeline, FullSizeStill* still) {
  const char* sources[kShaderSourceCount];
  runningShaderSources(sources);
  // The sound textures' names belonged to the lost context: forgotten, they are made anew with
  // the targets and filled at the next frame.
  pipeline.sound = SoundTextures{};
  resizePipelineEmpty(pipeline, sources, pipeline.size);
  if (still) {
    drawIntoOwnFrame(pipeline);
    remakeFullSizeStill(*still);
    releaseWindowDraw();
  }
  contextRestored();
}

// The demo's run at a render scale, with [ and ] and the page's indicator; ends with status 0 at
// Escape or the soundtrack's end, as the demo's own loop does.
[[noreturn]] void playScaled(ScaleChoice choice) {
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  ScaleControl control{startingScaleStep(choice)};
  const FrameSize startSize = frameSizeAtStep(control.step);
  useFrameSize(startSize);
  if (!startDemo(pipeline, player, kSoundtrackFile, [](StartStep) {}, startSize)) platformExit(1);
  startMusicAnalysis(kSoundtrackFile, "kyla");
  drawIntoOwnFrame(pipeline);
  if (choice.automatic) {
    // The browser's clock has sub-millisecond ticks; reading a pixel waits for the frame.
    const auto drawTimedFrame = [&] {
      drawFrameAt(pipeline, playerTime(player));
      showScaledFrame(pipeline);
      std::uint8_t pixel[4];
      glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    };
    chooseAutoScale(control, {emscripten_get_now, 0.0}, drawTimedFrame, platformSwapBuffers);
    rescale(pipeline, control.step);
  }
  FrameRate rate;
  countFrame(rate, platformMilliseconds());
  runFrames([&](const FrameInput& input) {
    if (webContextRestored()) remakeAfterContextLoss(pipeline, nullptr);
    bool rescaled = false;
    for (const Key key : input.presses) rescaled |= applyScalePress(control, key);
    if (rescaled) rescale(pipeline, control.step);
    const double t = drawFrameAt(pipeline, playerTime(player));
    showScaledFrame(pipeline);
    // Every half second, and at once after a change of scale.
    const std::uint32_t now = platformMilliseconds();
    countFrame(rate, now);
    if (rescaled || frameRateSeconds(rate, now) >= 0.5) {
      showScaleAndRate(control.step, rate, now);
      rate = {};
      countFrame(rate, now);
    }
    return FrameTurn{.present = true, .last = player.isAtEnd(t)};
  });
  platformExit(0);
}

// The editor's strip waveform, filled by the page's decoding (kylaAddWaveformChannel).
Waveform pageWaveform;
double waveformSeconds = 0;

// Shader files pushed to be rebuilt, and those whose rebuild the reload has taken up.
bool pushed[kShaderSourceCount] = {};
bool rebuilding[kShaderSourceCount] = {};

// Decodes the soundtrack in the browser and hands each channel to kylaAddWaveformChannel, then
// says whether it could (kylaWaveformDone).
EM_JS(void, decodeWaveform, (const char* file), {
  const name = UTF8ToString(file);
  fetch(name).then(response => response.arrayBuffer())
    .then(bytes => new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes))
    .then(sound => {
      for (let channel = 0; channel < sound.numberOfChannels; ++channel) {
        const samples = sound.getChannelData(channel);
        const at = _malloc(samples.length * 4);
        HEAPF32.set(samples, at >> 2);
        _kylaAddWaveformChannel(at, samples.length, sound.sampleRate);
        _free(at);
      }
      _kylaWaveformDone(1);
    }, error => {
      console.error("kyla: no waveform for '" + name + "': " + error + "; the timeline strip shows the rest");
      _kylaWaveformDone(0);
    });
});

// The page's pane: ready for its texts, and the outcome of a rebuild ("" when it built).
EM_JS(void, editorReady, (), {
  if (Module.editorReady) Module.editorReady();
});
EM_JS(void, shaderBuilt, (const char* name, const char* error), {
  if (Module.shaderBuilt) Module.shaderBuilt(UTF8ToString(name), UTF8ToString(error));
});

// A pushed file's rebuild is taken up once the reload has seen the change, and done once the
// reload has rebuilt it (its change no longer pending): then the pane hears how it went.
void reportRebuilds(const ShaderWatch& watch) {
  for (int slot = 0; slot < kShaderSourceCount; ++slot) {
    if (watch.changed[slot]) {
      rebuilding[slot] = true;
      pushed[slot] = false;
    } else if (rebuilding[slot] && !pushed[slot]) {
      rebuilding[slot] = false;
      shaderBuilt(kShaderTable[slot].file, shaderFileError(static_cast<ShaderSlot>(slot)).c_str());
    }
  }
}

// The page's one-line notice (no sound output, a lost context) goes just below the overlay, whose
// bottom edge is given in the canvas's pixels (0: the overlay is off, the notice at the top).
EM_JS(void, placeNoticeBelow, (int bottom), {
  const notice = document.getElementById("notice");
  if (notice) notice.style.top = bottom > 0 ? bottom / devicePixelRatio + 4 + "px" : "";
});

// kyla-edit's policy in the page, with the canvas at the page's resolution and keys only while it
// has the focus; ends at Escape.
[[noreturn]] void editInPage(ScaleChoice choice) {
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  static Transport transport;
  static ShaderWatch watch;
  static EditView view;
  webTakeKeysOnlyWithFocus();
  const FrameSize startSize = startingFrameSize(choice);
  useFrameSize(startSize);
  if (!startDemo(pipeline, player, kSoundtrackFile, [](StartStep) {}, startSize)) platformExit(1);
  startMusicAnalysis(kSoundtrackFile, "kyla-edit");
  webFitCanvasToPage();
  startShaderWatch(watch);
  pageWaveform.bins.assign(kWaveformBins, 0.0f);
  waveformSeconds = player.lengthSeconds();
  decodeWaveform(kSoundtrackFile);
  editorReady();
  setUpEditView(view, pipeline, choice, player);
  view.waveform = &pageWaveform;
  transport.overlay = true;
  static int noticeBelow = -1;
  runEditLoop(view, transport, watch, pipeline, player, [] {
    if (webContextRestored()) remakeAfterContextLoss(pipeline, &view.scale.still);
    webFitCanvasToPage();
    reportRebuilds(watch);
    if (view.overlayBottom != noticeBelow) placeNoticeBelow(noticeBelow = view.overlayBottom);
  });
  platformExit(0);
}

}  // namespace

// Writes the page's text of a shader (Module.shaderTexts[name]), as GLSL ES, where the reload reads
// the file of that name; with rebuild set, the reload rebuilds its program as after a save. 0 for a
// name the demo has not, or a text the page does not hold.
extern "C" EMSCRIPTEN_KEEPALIVE int kylaPushShader(const char* name, int rebuild) {
  const int slot = shaderFileSlot(name);
  if (slot < 0) return 0;
  char* text = shaderText(name);
  if (!text) return 0;
  const std::string converted = glslEsSource(text);
  std::free(text);
  std::error_code error;
  std::filesystem::create_directories(shaderFolder(), error);
  std::ofstream(std::string(shaderFolder()) + name, std::ios::binary) << converted;
  if (rebuild) {
    pushed[slot] = true;
    webFolderChanged(name);
  }
  return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void kylaAddWaveformChannel(const float* samples, int frames, int rate) {
  addToEnvelope(pageWaveform.bins, 0, samples, static_cast<std::size_t>(frames), 1, rate, waveformSeconds);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kylaWaveformDone(int decoded) {
  pageWaveform.state = decoded ? WaveformState::Ready : WaveformState::Failed;
}

// The program ends through platformExit: after it has waited for the browser, a return from main
// would not end it.
int main() {
  PageParameters parameters;
  for (auto [name, value] : {std::pair{"at", &parameters.at}, std::pair{"warmup", &parameters.warmup},
                             std::pair{"size", &parameters.size}, std::pair{"scale", &parameters.scale}}) {
    std::string text;
    if (webPageParameter(name, text)) *value = text;
  }
  const PageRequest request = readPageParameters(parameters);
  if (!request.problem.empty()) {
    std::fprintf(stderr, "kyla: %s\n", request.problem.c_str());
    platformExit(kExitBadOption);
  }
  if (request.still) drawStill(request.stillUs, request.warmup, request.size, parameters.size.value_or(""));
  std::string edit;
  if (webPageParameter("edit", edit)) editInPage(request.scale);
  playScaled(request.scale);
}
