#include "capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "capture_options.h"
#include "frame_schedule.h"
#include "contact_sheet.h"
#include "demo.h"
#include "frame_driver.h"
#include "frame_image.h"
#include "frame_writer.h"
#include "music_analysis.h"
#include "options.h"
#include "shader_reload.h"
#include "video_pipe.h"
#include "wav_file.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitStopped = 130;
constexpr double kProgressLogInterval = 10.0;  // seconds between progress lines when not on a terminal

int complain(int status, const std::string& problem) {
  std::fprintf(stderr, "kyla-capture: %s\n", problem.c_str());
  return status;
}

// The soundtrack's length, or "" and the problem. WAV files are measured from their header;
// anything else is opened through the same player the demo uses.
std::string readSoundtrackLength(const std::string& file, std::int64_t& lengthUs) {
  const WavLength wav = readWavLength(file, lengthUs);
  if (wav == WavLength::Read) return "";
  if (wav == WavLength::Broken)
    return "cannot read soundtrack '" + printable(file) + "': a WAV file without a readable format or data chunk";
  SoundtrackPlayer player;
  const MediaResult result = player.open(file.c_str());
  const double seconds = player.lengthSeconds();
  player.release();
  if (result != kMediaOk)
    return "cannot open soundtrack '" + printable(file) + "': " + mediaDescribeResult(result) +
           " (put it in the working directory or name one with --soundtrack)";
  lengthUs = std::llround(seconds * static_cast<double>(kMicrosecondsPerSecond));
  return "";
}

// The texts of the shader files in the folder, by slot; "" or the problem with the first that
// cannot be read (a file that cannot be used).
std::string readShaderFiles(const std::string& folder, std::string (&texts)[kShaderSourceCount]) {
  for (int slot = 0; slot < kShaderSourceCount; ++slot) {
    const std::string path = folder + "/" + kShaderTable[slot].file;
    char* text = readTextFile(path.c_str());
    if (!text) return "--shaders: cannot read '" + printable(path) + "': " + std::strerror(errno);
    texts[slot] = text;
    std::free(text);
  }
  return "";
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames done and total, frames per second and time left, on one line that a terminal rewrites,
// or every few seconds as a line of its own in a log.
struct Progress {
  std::int64_t total = 0;
  std::int64_t done = 0;
  Clock::time_point start = Clock::now();
  double lastLine = -kProgressLogInterval;
  bool terminal = isatty(STDERR_FILENO) != 0;

  void frameDone() {
    ++done;
    const double elapsed = secondsSince(start);
    const double fps = static_cast<double>(done) / elapsed;
    if (!terminal && done < total && elapsed - lastLine < kProgressLogInterval) return;
    lastLine = elapsed;
    const double left = static_cast<double>(total - done) / fps;
    std::fprintf(stderr, "%sframe %lld/%lld  %.2f fps  %d:%02d left%s", terminal ? "\r" : "",
                 static_cast<long long>(done), static_cast<long long>(total), fps, static_cast<int>(left) / 60,
                 static_cast<int>(left) % 60, terminal ? "   " : "\n");
    if (terminal && done == total) std::fputc('\n', stderr);
  }
};

// Ctrl+C and SIGTERM reach the loop as an Escape press, as they do in the demo.
bool stopRequested() { return platformKeyDown(Key::Escape); }

struct Capture {
  const CaptureOptions& options;
  Pipeline pipeline;
  Progress progress;
  std::int64_t warmupFramesDrawn = 0;

  // Draws the frames in order through the frame driver, frame n's time fixed at n at the capture's
  // rate, and hands the last one's picture to write(); the ones before it are warm-up frames,
  // drawn for the echo they leave. False when stopped or write() failed.
  template <typename Write>
  bool draw(const std::vector<std::int64_t>& frames, Write&& write) {
    if (frames.empty()) return true;
    if (stopRequested()) return false;
    std::size_t drawn = 0;
    bool written = true;
    const FramesEnd end = runFrames([&](const FrameInput&) {
      drawFrameAt(pipeline, frameAtRate(frames[drawn], options.fps));
      const bool warmup = ++drawn < frames.size();
      written = warmup || write(readFrame(pipeline));
      warmupFramesDrawn += warmup;
      progress.frameDone();
      return FrameTurn{.present = true, .last = !warmup || !written};
    });
    return end == FramesEnd::Done && written;
  }
};

std::string framePath(const std::string& directory, std::int64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06lld.png", static_cast<long long>(frame));
  return directory + name;
}

int stopped(std::int64_t written, std::int64_t total, const char* what) {
  std::fprintf(stderr, "\nkyla-capture: stopped by request after %lld of %lld frames; %s\n",
               static_cast<long long>(written), static_cast<long long>(total), what);
  return kExitStopped;
}

// Removes what a failed ffmpeg left at the path, which is not a whole video. Only a regular file:
// a device named as the output (/dev/full) stays.
void removeUnfinished(const std::string& path) {
  struct stat info = {};
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
}

int captureSpan(Capture& c, FrameSpan span) {
  const CaptureOptions& o = c.options;
  VideoPipe video;
  const bool mp4 = o.output == CaptureOutput::Mp4;
  if (mp4) {
    VideoSettings settings;
    settings.output = o.path;
    // A part's segment is video alone: the join adds the audio of the whole span in one piece,
    // where segments with audio of their own would leave the encoder's priming gap at each seam.
    if (o.parts == 0) settings.soundtrack = o.soundtrack;
    settings.span = span;
    settings.fps = o.fps;
    settings.width = o.size.width;
    settings.height = o.size.height;
    if (!startVideoPipe(video, settings)) return complain(kExitFailed, "cannot start ffmpeg");
  }
  FrameWriter writer([&](std::int64_t n, const Image& frame) {
    return mp4 ? writeVideoFrame(video, frame) : writePng(framePath(o.path, n), frame);
  });
  bool completed = true;
  for (std::int64_t n = span.first; completed && n < span.first + span.count; ++n) {
    const std::vector<std::int64_t> frames = n == span.first ? framesLeadingTo(n, o.warmupFrames()) : std::vector{n};
    completed = c.draw(frames, [&](Image frame) { return writer.push(n, std::move(frame)); });
  }
  writer.finish();
  const std::int64_t written = writer.written();
  const bool encoded = !mp4 || finishVideoPipe(video);
  if (writer.failed() || !encoded) {
    if (mp4) {
      removeUnfinished(o.path);
      return complain(kExitFailed, "ffmpeg could not encode '" + o.path + "' (its message is above); nothing kept");
    }
    return complain(kExitFailed, "cannot write '" + framePath(o.path, span.first + written) + "'");
  }
  if (!completed) return stopped(written, span.count, mp4 ? "the video holds those" : "those are written");
  return 0;
}

// The segments' video joined as it is, with the audio of the whole span they cover.
int joinSegments(const CaptureOptions& o) {
  const FrameSpan span = framesBetween(*o.fromUs, *o.toUs, o.fps);
  VideoJoinSettings settings;
  settings.output = o.path;
  settings.soundtrack = o.soundtrack;
  settings.span = span;
  settings.fps = o.fps;
  // A missing, extra or cut-short segment would still join; the span's frame count finds it.
  std::int64_t frames = 0;
  for (const std::string& path : o.segments) {
    const std::int64_t count = countVideoFrames(path);
    if (count < 0) return complain(kExitFailed, "cannot count the frames of segment '" + path + "' with ffprobe (is it a video?)");
    settings.segments.push_back({path, count});
    frames += count;
  }
  if (frames != span.count)
    return complain(kExitFailed, "the segments hold " + std::to_string(frames) + " frames where the span from " +
                                     formatSeconds(*o.fromUs) + " s to " + formatSeconds(*o.toUs) + " s at " +
                                     std::to_string(o.fps) + " fps has " + std::to_string(span.count) +
                                     " (a part missing, repeated or stopped early?); nothing written");
  if (!joinVideoSegments(settings)) {
    removeUnfinished(o.path);
    return complain(kExitFailed, "ffmpeg could not join the segments into '" + o.path + "' (its message is above)");
  }
  std::fprintf(stderr, "kyla-capture: joined %zu segments into %s\n", o.segments.size(), o.path.c_str());
  return 0;
}

int captureStill(Capture& c) {
  const CaptureOptions& o = c.options;
  bool written = false;
  if (!c.draw(stillFrames(o.stillUs, o.fps, o.warmupFrames()),
              [&](const Image& image) { return written = writePng(o.path, image); })) {
    if (!written && !stopRequested()) return complain(kExitFailed, "cannot write '" + o.path + "'");
    return stopped(0, 1, "nothing written");
  }
  return 0;
}

int captureSheet(Capture& c) {
  std::vector<SheetCell> cells;
  for (std::int64_t us : c.options.sheetUs) {
    if (!cells.empty()) resetTargets(c.pipeline);  // each still starts as the demo does, so it matches --still
    if (!c.draw(stillFrames(us, c.options.fps, c.options.warmupFrames()), [&](const Image& image) {
          cells.push_back({downscale(image, kSheetScale), us});
          return true;
        }))
      return stopped(static_cast<std::int64_t>(cells.size()), static_cast<std::int64_t>(c.options.sheetUs.size()),
                     "no sheet written");
  }
  if (!writePng(c.options.path, composeContactSheet(cells)))
    return complain(kExitFailed, "cannot write '" + c.options.path + "'");
  return 0;
}

}  // namespace

int runCapture(int argc, char* argv[]) {
  CaptureOptions options;
  std::string optionProblem = parseCaptureOptions(argc, argv, options);
  if (options.help) {
    std::fputs(captureUsage(), stdout);
    return 0;
  }
  if (optionProblem.empty()) optionProblem = checkCaptureOptions(options);
  if (!optionProblem.empty()) {
    reportOptionProblem("kyla-capture", optionProblem);
    return kExitBadOption;
  }
  const bool video = options.output == CaptureOutput::Mp4 || options.output == CaptureOutput::Join;
  const char* videoOption = options.output == CaptureOutput::Mp4 ? "--mp4" : "--join";
  if (video && !programStarts(kFfmpeg))
    return complain(kExitBadOption, std::string(videoOption) + " needs the " + kFfmpeg +
                                        " program, which is not on PATH (install it: apt-get install ffmpeg)");
  if (options.output == CaptureOutput::Join && !programStarts(kFfprobe))
    return complain(kExitBadOption, std::string("--join needs the ") + kFfprobe +
                                        " program, which is not on PATH (it comes with ffmpeg: apt-get install ffmpeg)");

  std::int64_t lengthUs = 0;
  // A soundtrack that cannot be used is the file's fault; times it cannot hold are the command line's.
  std::string problem = readSoundtrackLength(options.soundtrack, lengthUs);
  if (!problem.empty()) return complain(kExitFailed, problem);
  problem = resolveCaptureTimes(options, lengthUs);
  if (!problem.empty()) return complain(kExitBadOption, problem);
  if (options.output == CaptureOutput::Join) {
    problem = checkCaptureOutput(options);
    return problem.empty() ? joinSegments(options) : complain(kExitBadOption, problem);
  }

  // The driver's limits are known once its context is; a size beyond them is refused before the
  // output is touched.
  if (!platformOpenDisplay(displayMode)) return kExitFailed;
  problem = checkFrameSizeFits(options.size, largestFrameSize());
  if (problem.empty()) problem = checkCaptureOutput(options);
  if (problem.empty() && !options.shaders.empty()) problem = shaderFolderProblem(options.shaders);
  if (!problem.empty()) return complain(kExitBadOption, problem);
  std::string folderTexts[kShaderSourceCount];
  const char* sources[kShaderSourceCount] = {};
  std::copy(std::begin(shaderSources), std::end(shaderSources), sources);
  if (!options.shaders.empty()) {
    problem = readShaderFiles(options.shaders, folderTexts);
    if (!problem.empty()) return complain(kExitFailed, problem);
    for (int slot = 0; slot < kShaderSourceCount; ++slot) sources[slot] = folderTexts[slot].c_str();
  }
  Capture c{options, {}, {}, 0};
  setUpPipeline(c.pipeline, sources, options.size);
  // The frame is drawn at its own size, whatever the headless surface's.
  drawIntoOwnFrame(c.pipeline);
  // A size within the driver's limits may still be more memory than the machine has.
  if (glGetError() == GL_OUT_OF_MEMORY)
    return complain(kExitFailed, "the GL driver has no memory for " + formatFrameSize(options.size) +
                                     " frames (choose a smaller --size)");

  // Offline frames wait for the music, so that each shows what it shows live at its time.
  publishMusicOf(options.soundtrack.c_str(), "kyla-capture");

  const int warmup = options.warmupFrames();
  FrameSpan span;
  if (options.output == CaptureOutput::PngSequence || options.output == CaptureOutput::Mp4) {
    span = framesBetween(*options.fromUs, *options.toUs, options.fps);
    if (options.parts != 0) span = partOf(span, options.part, options.parts);
    c.progress.total = warmup + span.count;
  } else if (options.output == CaptureOutput::Still) {
    c.progress.total = warmup + 1;
  } else {
    c.progress.total = static_cast<std::int64_t>(options.sheetUs.size()) * (warmup + 1);
  }
  c.progress.start = Clock::now();
  int status = 0;
  switch (options.output) {
    case CaptureOutput::PngSequence:
    case CaptureOutput::Mp4: status = captureSpan(c, span); break;
    case CaptureOutput::Still: status = captureStill(c); break;
    case CaptureOutput::Sheet: status = captureSheet(c); break;
    case CaptureOutput::Join:
    case CaptureOutput::None: break;
  }
  const double elapsed = secondsSince(c.progress.start);
  std::fprintf(stderr, "kyla-capture: %lld frames (%lld warm-up) in %.1f s: %.3f frames per second on %s\n",
               static_cast<long long>(c.progress.done), static_cast<long long>(c.warmupFramesDrawn), elapsed,
               static_cast<double>(c.progress.done) / elapsed, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (status == 0 && options.output != CaptureOutput::PngSequence)
    std::fprintf(stderr, "kyla-capture: wrote %s\n", options.path.c_str());
  return status;
}
