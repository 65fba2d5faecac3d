// music-bench: what the shaders' music costs. The soundtrack's decoding and analysis (the rows and
// the beat grid apart), the memory the analysis holds, and the time the sound textures add to a
// frame (the pipeline's update of them, a new row every frame, as at 60 frames per second),
// against a whole frame of the demo at 960x540 for scale. Prints figures, asserts nothing.
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "beat_grid.h"
#include "bench_info.h"
#include "demo.h"
#include "music_analysis.h"
#include "options.h"

namespace {

// Printed for --help.
const char* const kUsage = R"(usage: music-bench [--soundtrack FILE] [--runs N]

Decodes the soundtrack, analyses it for the shaders' sound textures as the programs do, and
prints the best time of N runs of each step: the decoding, the rows (spectrum, smoothed,
integrated, wave at 240 rows a second) and the beat grid; the memory the analysis holds; then,
on the headless GL driver, the time the sound textures add to a frame (3600 frames at 60 frames
per second, each a new row) against a whole frame of the demo at 960x540. Prints the machine and
the GL renderer it ran on.

  --soundtrack FILE  the soundtrack (default: brimvale-tarnel.wav in the working directory)
  --runs N           runs of each step, the best one counts (default 3)
  --help             this text
)";

using Clock = std::chrono::steady_clock;

// Runs the step `runs` times, timed on the steady clock, and returns the shortest run in
// milliseconds.
template <typename Step>
double bestMilliseconds(int runs, Step&& step) {
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    step();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // Long option codes start at 1000 so they cannot clash with short option characters.
  enum { kSoundtrack = 1000, kRuns };
  std::string soundtrack = kSoundtrackFile;
  int runs = 3;
  const option options[] = {{"soundtrack", required_argument, nullptr, kSoundtrack},
                            {"runs", required_argument, nullptr, kRuns},
                            {"help", no_argument, nullptr, 'h'},
                            {}};
  // The leading ':' makes getopt_long return ':' for a missing argument instead of printing its
  // own message. That code and '?' both go to reportBadOption.
  for (int code; (code = getopt_long(argc, argv, ":h", options, nullptr)) != -1;) {
    if (code == 'h') {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (code == kSoundtrack) {
      soundtrack = optarg;
    } else if (code == kRuns) {
      if (!readNumberOption("music-bench", "--runs", optarg, "a whole number above 0", runs, 1))
        return kExitBadOption;
    } else {
      reportBadOption("music-bench", code, argv);
      return kExitBadOption;
    }
  }
  if (!noArgumentsLeft("music-bench", argc, argv)) return kExitBadOption;

  std::printf("machine:  %s\n", benchMachine().c_str());
  std::vector<float> mono;
  int rate = 0;
  std::string reason;
  bool decoded = false;
  // Every run decodes again into mono. decoded reflects the last run.
  const double decodeMs =
      bestMilliseconds(runs, [&] { decoded = decodeMono(soundtrack.c_str(), mono, rate, reason); });
  if (!decoded) {
    std::fprintf(stderr, "music-bench: cannot decode '%s': %s\n", soundtrack.c_str(), reason.c_str());
    return 1;
  }
  // The sound is mono, so the number of samples is the number of frames.
  const double seconds = static_cast<double>(mono.size()) / rate;
  MusicAnalysis analysis;
  // The analysis from the last run is the one kept and measured below.
  const double rowsMs = bestMilliseconds(runs, [&] { analysis = analyseMusic(mono, rate); });
  BeatGrid grid;
  const double beatsMs = bestMilliseconds(runs, [&] { grid = findBeatGrid(mono, rate); });
  // The sum of each step's best time, which may come from different runs.
  const double analysisMs = rowsMs + beatsMs;
  std::printf("soundtrack: %s, %.1f s at %d Hz\n", soundtrack.c_str(), seconds, rate);
  std::printf("decoding:          %8.1f ms\n", decodeMs);
  char tempo[32] = "no steady beat";
  if (grid.steady)
    std::snprintf(tempo, sizeof tempo, "%.2f bpm from %.3f s", grid.beatsPerMinute, grid.firstBeat);
  std::printf("analysis:          %8.1f ms (%lld rows; of which the beat grid %.1f ms: %s)\n", analysisMs,
              static_cast<long long>(analysis.rows), beatsMs, tempo);
  // Counts one byte per element of the three row tables and four bytes per checkpoint.
  const std::size_t bytes = analysis.spectrum.size() + analysis.smoothed.size() + analysis.wave.size() +
                            analysis.checkpoints.size() * sizeof(std::uint32_t);
  const auto megabytes = static_cast<double>(bytes) / 1e6;
  // MB × 1000 / seconds gives KB per second of soundtrack.
  std::printf("memory held:       %8.2f MB (%.1f KB a second of soundtrack)\n", megabytes, megabytes * 1e3 / seconds);

  // Without a display, the tool exits with 1 after the CPU figures are already printed.
  if (!platformOpenDisplay(displayMode)) return 1;
  std::printf("GL:       %s\n", benchGLDriver().c_str());
  publishMusicAnalysis(std::make_shared<MusicAnalysis>(analysis));
  Pipeline pipeline;
  setUpPipeline(pipeline, shaderSources, {960, 540});
  drawIntoOwnFrame(pipeline);
  constexpr int kFrames = 3600;
  const double texturesMs = bestMilliseconds(runs, [&] {
    // frame × 1000 / 60 is the time in milliseconds at 60 frames a second. Frame 3599 is 59983 ms,
    // so the loop covers a minute of soundtrack.
    for (int frame = 0; frame < kFrames; ++frame) updateSoundTextures(pipeline.sound, frame * 1000 / 60, 0);
    // Inside the timed step, so GL work still queued when the loop ends is counted.
    glFinish();
  });
  // Nothing here is timed.
  drawFrame(pipeline, [] { return 30000; });  // warm-up: the first frame pays for compiling
  glFinish();
  // A single run, after the warm-up.
  const double frameMs = bestMilliseconds(1, [&] {
    // 16 ms after the warm-up frame: the next frame at 60 frames a second.
    drawFrame(pipeline, [] { return 30016; });
    glFinish();
  });
  std::printf("sound textures:    %8.1f us a frame (the row looked up, 4 textures bound, 3.5 KB uploaded)\n",
              texturesMs * 1000 / kFrames);
  std::printf("a frame at 960x540:%8.1f ms (the demo's three passes at 30 s)\n", frameMs);
  releasePipeline(pipeline);
  return 0;
}
