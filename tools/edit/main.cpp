// kyla-edit: the demo as a live-coding tool. It runs the demo's display, pipeline and frames, and
// before each frame rebuilds the shaders saved since the last one (or on Ctrl+S) and acts on the
// transport keys. It does not end at the soundtrack's end (it pauses there); Escape ends it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "demo.h"
#include "edit_frame.h"
#include "beat_grid.h"
#include "edit_options.h"
#include "edit_view.h"
#include "music_analysis.h"
#include "options.h"
#include "shader_reload.h"

namespace {

// The help text; the scale's choices and sizes come from render_scale.h's ladder.
std::string usage() {
  // The help's size range is worked out from the ladder when it runs, from step 1 down to the
  // smallest step.
  const FrameSize half = frameSizeAtStep(1);
  const FrameSize smallest = frameSizeAtStep(kSmallestScaleStep);
  // snprintf cuts anything longer than 96 bytes rather than writing past the buffer.
  char sizes[96];
  std::snprintf(sizes, sizeof sizes, "(%s is %dx%d ... %s is %dx%d)", scaleName(1).c_str(), half.width, half.height,
                scaleName(kSmallestScaleStep).c_str(), smallest.width, smallest.height);
  return "usage: kyla-edit [--window WIDTHxHEIGHT] [--scale " + scaleChoiceList("|") +
         "] [--shaders DIR]\n"
         "                 [--no-watch] [--help]\n"
         "\n"
         "Runs the demo for editing its shaders. Run it from a folder beside src/ (such as build/) that\n"
         "holds brimvale-tarnel.wav. It watches ../src/shaders/ and rebuilds the program of\n"
         "fragment.frag, post.frag or gather.frag when the file is saved (several writes close together\n"
         "are one save). A save that does not build keeps the running program: the compiler's messages go\n"
         "to standard error as FILE:LINE:COLUMN: lines, and the first of them to the overlay. Ctrl+S\n"
         "rebuilds all three (on Windows also from another program, such as the editor) and reports a\n"
         "failure in a message box.\n"
         "\n"
         "  --window WxH  an ordinary resizable window of W by H pixels beside the editor, instead of the\n"
         "                full screen; the frame is scaled to fit it, letterboxed\n"
         "  --scale S     draw the frame at S of 1920x1080 " +
         sizes +
         ", scaled up\n"
         "                with linear filtering: the same picture, sampled sparser and drawn faster.\n"
         "                auto times a few small frames at start and takes the largest step that stays\n"
         "                within 1/30 s a frame (it does not change the scale afterwards). Default 1\n"
         "  --shaders DIR run and watch the fragment.frag, post.frag and gather.frag in DIR instead of\n"
         "                ../src/shaders/ (such as ../examples/spectrum/), built at start\n"
         "  --no-watch    do not watch the files: only Ctrl+S reloads\n"
         "\n"
         "  Ctrl+S   reload the shaders\n"
         "  Space    play / pause\n"
         "  Left     5 s back\n"
         "  Right    5 s forward\n"
         "  Home     back to the start\n"
         "  L        loop: set A, then B (plays A to B over and over), then clear\n"
         "  , .      while paused: one frame (1/60 s) back / forward\n"
         "  [ ]      frame one step smaller (faster) / larger (sharper); the echo goes on\n"
         "  F        while paused: draw this position at 1920x1080 as kyla-capture --still does (its\n"
         "           warm-up frames; the overlay shows the progress) and show it; F again, playing or\n"
         "           moving the position goes back to the live scale\n"
         "  Tab      overlay on / off: position, frame time, playing or paused, loop, scale, last error,\n"
         "           and the timeline strip (on at start in a window, off full screen; full screen the\n"
         "           pointer shows with the strip)\n"
         "  Escape   quit\n"
         "\n"
         "The timeline strip along the bottom shows the whole soundtrack: its waveform, the demo's\n"
         "marks, the loop and the position. With the mouse on it:\n"
         "  click         seek there\n"
         "  drag          scrub, the picture following\n"
         "  Shift+drag    loop over the span dragged, from beat to beat of the music's grid (with\n"
         "                Alt too: as dragged)\n"
         "\n"
         "At the end of the soundtrack playback pauses on the last frame.\n";
}

// The reload reads through a path relative to the working directory; say so at once when it
// leads nowhere, rather than on the first save.
bool shaderFolderIsThere() {
  std::error_code error;
  // The error_code overloads report failure in error instead of throwing, and a failure counts as
  // no folder.
  if (std::filesystem::is_directory(shaderFolder(), error)) return true;
  // The working directory is read only for the message.
  const auto here = std::filesystem::current_path(error);
  std::fprintf(stderr,
               "kyla-edit: no shader folder at '%s' from '%s'; Ctrl+S cannot reload until it runs from a "
               "folder beside src/ (such as build/); running the embedded shaders\n",
               shaderFolder(), here.string().c_str());
  return false;
}

// --shaders: a folder that is there, read from then on.
bool readShaderFolder(const std::string& text) {
  // An empty problem means the folder can be used.
  const std::string problem = shaderFolderProblem(text);
  if (!problem.empty()) {
    std::fprintf(stderr, "kyla-edit: %s\n", problem.c_str());
    return false;
  }
  setShaderFolder(text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  EditOptions options;
  // Because --help returns at once, the arguments after it are not checked, and help wins over any
  // problem.
  const std::string problem = parseEditOptions(argc, argv, options);
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (!problem.empty()) {
    reportOptionProblem("kyla-edit", problem);
    return kExitBadOption;
  }
  const int width = options.width;
  const int height = options.height;
  const bool watchFiles = options.watchFiles;
  const ScaleChoice scale = options.scale;
  const bool ownShaders = !options.shaderFolder.empty();
  // A --shaders folder that cannot be used ends the run before any window opens.
  if (ownShaders && !readShaderFolder(options.shaderFolder)) return kExitBadOption;
  // This check runs after setShaderFolder, so it tests the folder that is in use.
  const bool folderThere = shaderFolderIsThere();
  // Without --window the width is 0, which means full screen.
  const bool windowed = width > 0;
  if (windowed) platformUseWindow(width, height, "kyla-edit");

  // These are in static storage for the whole run, and view keeps a pointer to waveform.
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  static Transport transport;
  static ShaderWatch watch;
  static EditView view;
  static Waveform waveform;
  // The pipeline starts at the starting scale's size, which is the smallest step for auto. If the
  // start fails, the process exits with 1, and the progress callback ignores each step.
  if (!startDemo(pipeline, player, kSoundtrackFile, [](StartStep) {}, startingFrameSize(scale))) platformExit(1);
  // The embedded shaders are the demo's; another folder's are built at once.
  if (ownShaders)
    for (int slot = 0; slot < kShaderSourceCount; ++slot)
      reloadShaderFile(static_cast<ShaderSlot>(slot), pipeline.programs[slot], pipeline.size);
  // The watch starts only when it is asked for and the folder exists; the run goes on if it fails
  // to start.
  if (watchFiles && folderThere) startShaderWatch(watch);
  startWaveform(waveform, kSoundtrackFile, player.lengthSeconds());
  startMusicAnalysis(kSoundtrackFile, "kyla-edit", findBeatGrid);
  // This runs after startDemo because, for auto, it draws timed frames with the started pipeline
  // and player.
  setUpEditView(view, pipeline, scale, player);
  view.waveform = &waveform;
  // The overlay is on at the start in a window and off full screen.
  transport.overlay = windowed;
  runEditLoop(view, transport, watch, pipeline, player);
  platformExit(0);
}
