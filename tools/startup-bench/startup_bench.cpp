// startup-bench: how long the demo takes to show its first frame, and how the soundtrack clock
// that drives every frame behaves. A benchmark: it prints figures and asserts nothing.
#include <getopt.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "bench_info.h"
#include "demo.h"
#include "frame_driver.h"
#include "options.h"
#include "platform/media_gstreamer.h"

namespace {

// The defaults this text gives for --seconds and --poll-ms are the ones main() starts from.
constexpr const char* kUsage = R"(usage: startup-bench [--seconds S] [--poll-ms N] [--soundtrack FILE]

Starts the demo as kyla does (display, pipeline with the embedded shaders, soundtrack, first frame)
and prints the time each step took from the start of main(), up to the first presented frame.
Then it rewinds the soundtrack and, while it plays, polls its position for S seconds (default 4) every N
milliseconds (default 1; 0 polls without pause) and prints the steps between successive polls,
the position's drift against the monotonic clock and, where the audio sink keeps a clock of its
own (a sound server), how far the position is from what the sink reports as played. Prints the
machine and GL driver too.

Needs a display (run it under tests/system/with-xvfb.sh on a machine without one). Plays the
demo's soundtrack, brimvale-tarnel.wav in the working directory, unless --soundtrack names
another file; the file should last S seconds or more. From the build folder:
  ../tests/system/with-xvfb.sh tools/startup-bench/startup-bench
and through a private PulseAudio server, over the whole soundtrack:
  ../tests/system/with-pulse.sh ../tests/system/with-xvfb.sh tools/startup-bench/startup-bench --seconds 60

  --seconds S        how long to poll the position (default 4)
  --poll-ms N        pause between polls in milliseconds (default 1)
  --soundtrack FILE  a sound file to play instead of brimvale-tarnel.wav
  --help             this text

Set MESA_SHADER_CACHE_DISABLE=true for repeatable compile times.
)";

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Time from the process's start to now, from the kernel's record (10 ms resolution); -1 if unknown.
double millisecondsSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself hold spaces or ')', so the fields are taken after
  // the last ')'. The + 2 skips that ')' and the space after it, so the first field read is field
  // 3.
  const auto afterName = stat.rfind(')');
  if (afterName == std::string::npos) return -1;
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  // Counting from field 3, field 22 is the start time in clock ticks since boot, and it is
  // compared with CLOCK_BOOTTIME, which also counts from boot. For example, 120000 ticks at 100
  // per second is 1200 s; a boot clock of 1200.05 s gives 50 ms. A short or unreadable file ends
  // the loop early and gives -1.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) {
      timespec boot = {};
      clock_gettime(CLOCK_BOOTTIME, &boot);
      const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
      const double startSeconds = std::strtod(field.c_str(), nullptr) / ticksPerSecond;
      const double nowSeconds = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
      return (nowSeconds - startSeconds) * 1000.0;
    }
  }
  return -1;
}

// This is the nearest rank of a sorted copy, and the vector is taken by value so the caller's
// order stays. A fraction of 0 gives the smallest value and 1 the largest. With five values and
// 0.5, the index is 0.5 * 4 + 0.5 = 2.5, which truncates to 2, the middle value. An empty vector
// gives 0 instead of an index into nothing.
double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

struct Poll {
  double wallMs;      // monotonic clock, since the rewind
  double positionMs;  // soundtrack position
  double playedMs;    // what the audio sink reports as played; NaN without a sink clock
};

// The position against what the audio sink reports as played, from the rewind to the last poll.
void reportSync(const std::vector<Poll>& polls) {
  // Only the first poll decides whether the sink keeps a clock.
  if (polls.empty() || std::isnan(polls.front().playedMs)) {
    std::printf("  the audio sink keeps no clock of its own (no audio output): no sync figure\n");
    return;
  }
  std::vector<double> lags;
  int backwards = 0;
  for (std::size_t i = 0; i < polls.size(); ++i) {
    lags.push_back(polls[i].positionMs - polls[i].playedMs);
    // A poll counts once as backwards when the position or the sink's played figure dropped below
    // the previous one; the bool adds 0 or 1.
    if (i > 0) backwards += polls[i].positionMs < polls[i - 1].positionMs || polls[i].playedMs < polls[i - 1].playedMs;
  }
  // A frame at 60 Hz lasts 16.67 ms, so this counts the polls whose lag is within that in either
  // direction.
  const auto within = std::count_if(lags.begin(), lags.end(), [](double lag) { return std::fabs(lag) <= 1000.0 / 60; });
  std::printf("  position - played by the sink (ms): min %+.2f  median %+.2f  max %+.2f\n", percentile(lags, 0),
              percentile(lags, 0.5), percentile(lags, 1));
  std::printf("  polls within a frame (16.7 ms) of the sink: %zd of %zu; polls that ran backwards: %d\n", within,
              polls.size(), backwards);
}

void reportClock(const std::vector<Poll>& polls, double seconds, int pollMs) {
  std::vector<double> steps;
  std::vector<double> movingSteps;
  // Zero steps stay in steps but are left out of movingSteps. A clock that moves in coarse jumps
  // then shows a median of 0 on the first line and its jump size on the second. For example,
  // polling every 1 ms a clock updated every 10 ms gives steps mostly 0 and moving steps near 10.
  for (std::size_t i = 1; i < polls.size(); ++i) {
    const double step = polls[i].positionMs - polls[i - 1].positionMs;
    steps.push_back(step);
    if (step != 0) movingSteps.push_back(step);
  }
  std::printf("soundtrack clock over %.1f s, polled every %d ms: %zu polls, %zu of them moved\n", seconds, pollMs,
              polls.size(), movingSteps.size());
  std::printf("  step between polls (ms):       min %.3f  median %.3f  max %.3f\n", percentile(steps, 0),
              percentile(steps, 0.5), percentile(steps, 1));
  std::printf("  step when it moved (ms):       min %.3f  median %.3f  max %.3f\n", percentile(movingSteps, 0),
              percentile(movingSteps, 0.5), percentile(movingSteps, 1));

  // Drift is measured from the first poll that saw the clock move, past the sink's start-up.
  const auto first = std::find_if(polls.begin(), polls.end(), [](const Poll& p) { return p.positionMs > 0; });
  // Drift needs at least two polls from the first movement on; with fewer there is no span to
  // divide by.
  if (first == polls.end() || first == polls.end() - 1) {
    std::printf("  the position never moved\n");
    return;
  }
  std::printf("  first movement after rewind:   %.1f ms\n", first->wallMs);
  const Poll& last = polls.back();
  const double wallSpan = last.wallMs - first->wallMs;
  // Drift is positive when the position ran ahead of the monotonic clock. For example, the
  // position advancing 4002 ms over 4000 ms of wall time gives +2 ms, which is +500 ppm.
  const double drift = (last.positionMs - first->positionMs) - wallSpan;
  std::vector<double> offsets;
  for (auto p = first; p != polls.end(); ++p)
    offsets.push_back((p->positionMs - first->positionMs) - (p->wallMs - first->wallMs));
  std::printf("  drift against monotonic:       %+.2f ms over %.2f s (%+.0f ppm)\n", drift, wallSpan / 1000,
              drift / wallSpan * 1e6);
  std::printf("  position - monotonic (ms):     min %+.2f  median %+.2f  max %+.2f\n", percentile(offsets, 0),
              percentile(offsets, 0.5), percentile(offsets, 1));
  reportSync(polls);
}

}  // namespace

int main(int argc, char** argv) {
  // Read before anything else, so that every start-up figure counts from the entry to main().
  const Clock::time_point start = Clock::now();
  const double processStartToMain = millisecondsSinceProcessStart();
  double seconds = 4;
  int pollMs = 1;
  std::string soundtrack = kSoundtrackFile;
  const option options[] = {{"seconds", required_argument, nullptr, 's'},
                            {"poll-ms", required_argument, nullptr, 'p'},
                            {"soundtrack", required_argument, nullptr, 'f'},
                            {"help", no_argument, nullptr, 'h'},
                            {}};
  for (int code; (code = getopt_long(argc, argv, ":h", options, nullptr)) != -1;) {
    bool read = true;
    switch (code) {
      case 'h': std::fputs(kUsage, stdout); return 0;
      case 's':
        // std::numeric_limits<double>::min() is the smallest positive double, so 0 and negative
        // values are refused while any positive value is taken.
        read = readNumberOption("startup-bench", "--seconds", optarg, "a number of seconds above 0", seconds,
                                std::numeric_limits<double>::min());
        break;
      // A lowest value of 0 lets --poll-ms 0 through; the loop below then skips the sleep.
      case 'p': read = readNumberOption("startup-bench", "--poll-ms", optarg, "a whole number of 0 or more", pollMs, 0); break;
      case 'f': soundtrack = optarg; break;
      default: reportBadOption("startup-bench", code, argv); return kExitBadOption;
    }
    if (!read) return kExitBadOption;
  }
  if (!noArgumentsLeft("startup-bench", argc, argv)) return kExitBadOption;

  // The demo's own start-up, timed after each step; the pipeline's work is finished first.
  double displayOpen = 0;
  double pipelineReady = 0;
  double soundtrackOpen = 0;
  static Pipeline pipeline;
  static SoundtrackPlayer player;
  // The callback stamps each step as it completes. At PipelineReady, glFinish first waits for the
  // queued GL work, so the cost of building the targets and programs lands in that step and not in
  // a later one.
  const bool started = startDemo(pipeline, player, soundtrack.c_str(), [&](StartStep step) {
    switch (step) {
      case StartStep::DisplayOpen: displayOpen = millisecondsSince(start); break;
      case StartStep::PipelineReady:
        glFinish();
        pipelineReady = millisecondsSince(start);
        break;
      case StartStep::SoundtrackOpen: soundtrackOpen = millisecondsSince(start); break;
    }
  });
  if (!started) platformExit(1);
  drawFrameAt(pipeline, playerTime(player));
  platformSwapBuffers();
  // glFinish after the swap makes the first-frame figure include the driver finishing the frame.
  glFinish();
  const double firstFrame = millisecondsSince(start);

  std::printf("startup-bench: the demo's start-up and its soundtrack clock\n");
  std::printf("machine:    %s\n", benchMachine().c_str());
  std::printf("GL:         %s\n", benchGLDriver().c_str());
  std::printf("soundtrack: %s, %.3f s\n", soundtrack.c_str(), player.lengthSeconds());
  std::printf("start-up, ms since main() (process start to main(): %.0f ms, 10 ms resolution):\n",
              processStartToMain);
  std::printf("  display and GL context        %8.1f\n", displayOpen);
  std::printf("  targets and programs built    %8.1f  (+%.1f)\n", pipelineReady, pipelineReady - displayOpen);
  std::printf("  soundtrack opened             %8.1f  (+%.1f)\n", soundtrackOpen, soundtrackOpen - pipelineReady);
  std::printf("  first frame presented         %8.1f  (+%.1f)\n", firstFrame, firstFrame - soundtrackOpen);

  // The first frame may outlast a short soundtrack on a software driver: measure from the start.
  if (seconds > player.lengthSeconds() - 0.5) {
    seconds = std::max(0.5, player.lengthSeconds() - 0.5);
    std::printf("(the soundtrack is short: polling for %.1f s only)\n", seconds);
  }
  // The rewind and the restarted clock together put the position and wallMs on the same zero.
  player.seek(0);
  const Clock::time_point restarted = Clock::now();
  std::vector<Poll> polls;
  while (millisecondsSince(restarted) < seconds * 1000) {
    const double positionMs = player.position() * 1000;
    double played = 0;
    // NaN when the played position cannot be read; reportSync takes a NaN in the first poll to
    // mean the sink has no clock.
    const double playedMs = mediaGetPlayedPosition(player.mediaGraph(), &played) == kMediaOk ? played * 1000 : std::nan("");
    polls.push_back({millisecondsSince(restarted), positionMs, playedMs});
    if (pollMs > 0) platformSleep(static_cast<std::uint32_t>(pollMs));
  }
  reportClock(polls, seconds, pollMs);
  platformExit(0);
}
