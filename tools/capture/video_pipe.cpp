#include "video_pipe.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

// A line of ffmpeg's concat list. Inside single quotes only the quote itself needs escaping.
std::string concatLine(const std::string& path) {
  std::string line = "file '";
  for (char c : path) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return line + "'\n";
}

// The encoder's consecutive B-frames. x264 starts the decode times this many frames before the
// first presentation time, once the video has more frames than that (see joinVideoSegments).
constexpr int kBFrames = 2;
constexpr int kVideoCrf = 18;
constexpr int kAudioRate = 48000;
constexpr int kAudioKilobits = 384;

using Arguments = std::vector<std::string>;

void append(Arguments& args, const Arguments& more) { args.insert(args.end(), more.begin(), more.end()); }

// The start of every ffmpeg command: errors only, and an existing output replaced.
Arguments ffmpegCommand() { return {kFfmpeg, "-hide_banner", "-loglevel", "error", "-y"}; }

// A path that ffmpeg takes as a file even when it holds a colon.
std::string ffmpegFile(const std::string& path) { return "file:" + path; }

// When frame n starts, in whole microseconds, rounded: the times below are differences of these,
// so that times added up from them stay within a microsecond of the frame grid.
std::int64_t frameStartUs(std::int64_t frame, int fps) { return (frame * kMicrosecondsPerSecond + fps / 2) / fps; }

// Seconds as ffmpeg reads a time, to the microsecond.
std::string secondsText(std::int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(us / kMicrosecondsPerSecond),
                static_cast<long long>(us % kMicrosecondsPerSecond));
  return text;
}

// How long the span's frames last, as ffmpeg reads a time.
std::string spanSeconds(FrameSpan span, int fps) {
  return secondsText(frameStartUs(span.first + span.count, fps) - frameStartUs(span.first, fps));
}

// The soundtrack's audio under the span's frames, as an input (options before -i are the input's).
Arguments spanAudioInput(const std::string& soundtrack, FrameSpan span, int fps) {
  return {"-ss", secondsText(frameStartUs(span.first, fps)), "-t", spanSeconds(span, fps), "-i", ffmpegFile(soundtrack)};
}

Arguments audioEncoding() {
  return {"-c:a", "aac", "-profile:a", "aac_low", "-ac", "2", "-ar", std::to_string(kAudioRate),
          "-b:a", std::to_string(kAudioKilobits) + "k"};
}

// RGB to BT.709 YUV in TV range with swscale's accurate rounding and full chroma interpolation
// (its defaults, the BT.601 matrix and fast rounding, leave the picture a level darker), then
// H.264 with the colour tags in the stream, so that players convert back with the same matrix.
Arguments videoEncoding(int fps) {
  return {"-vf", "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd+full_chroma_int,format=yuv420p",
          "-c:v", "libx264", "-preset", "medium", "-crf", std::to_string(kVideoCrf), "-profile:v", "high",
          "-bf", std::to_string(kBFrames), "-g", std::to_string(std::max(1, fps / 2)), "-flags", "+cgop",
          "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv"};
}

// The output last (a test's stand-in for ffmpeg finds it there), with the index at the front.
Arguments mp4Output(const std::string& path) { return {"-movflags", "+faststart", ffmpegFile(path)}; }

}  // namespace

std::string videoEncodingTable() {
  return "  colour                RGB to YUV 4:2:0 with the BT.709 matrix in TV range, accurate rounding\n"
         "                        and full chroma interpolation; tagged BT.709 and TV range\n"
         "  video                 H.264 High profile, CRF " + std::to_string(kVideoCrf) + ", " + std::to_string(kBFrames) +
         " B-frames, a closed GOP of half the frame\n"
         "                        rate, the index at the front of the file\n"
         "  audio                 AAC-LC stereo, " + std::to_string(kAudioRate / 1000) +
         " kHz (resampled when the soundtrack's rate differs),\n"
         "                        " + std::to_string(kAudioKilobits) + " kb/s";
}

bool programStarts(const std::string& program) {
  SpawnSettings settings;
  settings.quiet = true;
  const pid_t pid = spawn({program, "-version"}, settings);
  if (pid < 0) return false;
  exitedCleanly(pid);
  return true;
}

bool startVideoPipe(VideoPipe& pipe, const VideoSettings& s) {
  // A write to an encoder that has quit must fail with EPIPE, not end the capture.
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (::pipe(fds) != 0) return false;
  SpawnSettings settings;
  settings.input = fds[0];
  settings.closeInChild = fds[1];
  settings.ownGroup = true;
  Arguments args = ffmpegCommand();
  append(args, {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", std::to_string(s.width) + "x" + std::to_string(s.height),
                "-framerate", std::to_string(s.fps), "-i", "pipe:0"});
  const bool audio = !s.soundtrack.empty();
  if (audio) append(args, spanAudioInput(s.soundtrack, s.span, s.fps));
  append(args, {"-map", "0:v:0"});
  if (audio) {
    append(args, {"-map", "1:a:0", "-shortest"});
    append(args, audioEncoding());
  }
  append(args, videoEncoding(s.fps));
  append(args, mp4Output(s.output));
  pipe.pid = spawn(args, settings);
  close(fds[0]);
  if (pipe.pid < 0) {
    close(fds[1]);
    return false;
  }
  pipe.input = fds[1];
  return true;
}

bool writeVideoFrame(VideoPipe& pipe, const Image& frame) {
  const std::uint8_t* data = frame.rgb.data();
  std::size_t left = frame.rgb.size();
  while (left > 0) {
    const ssize_t written = write(pipe.input, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

bool finishVideoPipe(VideoPipe& pipe) {
  if (pipe.input >= 0) close(pipe.input);
  pipe.input = -1;
  if (pipe.pid < 0) return false;
  const bool ok = exitedCleanly(pipe.pid);
  pipe.pid = -1;
  return ok;
}

bool joinVideoSegments(const VideoJoinSettings& s) {
  // The concat list names files relative to itself, so it gets absolute paths. It gives each
  // segment's length in its frames: the concat demuxer starts the next segment's presentation
  // times there, and the length the files give is rounded to the millisecond.
  const std::string list = s.output + ".segments.txt";
  {
    std::ofstream out(list);
    FrameSpan segment{s.span.first, 0};
    for (const VideoSegment& file : s.segments) {
      char absolute[PATH_MAX];
      if (!realpath(file.path.c_str(), absolute)) {
        std::remove(list.c_str());
        return false;
      }
      segment.count = file.frames;
      out << concatLine(ffmpegFile(absolute)) << "duration " << spanSeconds(segment, s.fps) << "\n";
      segment.first += segment.count;
    }
    if (!out.flush()) return false;
  }
  // A segment's decode times start before its first frame (the B-frames' reorder delay), so at
  // each seam they would run back behind the previous segment's and the copy would squeeze them
  // together. They are counted afresh, one frame apart, starting as far before the first frame as
  // in a capture in one piece: by kBFrames frames once the video has more frames than that.
  const int delay = s.span.count > kBFrames ? kBFrames : 0;
  const std::string decodeTimes =
      "setts=pts=PTS:dts=STARTPTS+(N-" + std::to_string(delay) + ")/(" + std::to_string(s.fps) + "*TB)";
  Arguments args = ffmpegCommand();
  append(args, {"-f", "concat", "-safe", "0", "-i", list});
  append(args, spanAudioInput(s.soundtrack, s.span, s.fps));
  // The video is copied as encoded, so joining costs no quality; the audio is cut again from the
  // soundtrack for the whole span, which leaves no seams where the segments meet.
  append(args, {"-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy", "-bsf:v", decodeTimes});
  append(args, audioEncoding());
  append(args, mp4Output(s.output));
  const pid_t pid = spawn(args, {});
  const bool ok = pid >= 0 && exitedCleanly(pid);
  std::remove(list.c_str());
  return ok;
}

std::int64_t countVideoFrames(const std::string& file) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  SpawnSettings settings;
  settings.output = fds[1];
  settings.closeInChild = fds[0];
  const pid_t pid = spawn({kFfprobe, "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                           "stream=nb_read_packets", "-of", "csv=p=0", ffmpegFile(file)},
                          settings);
  close(fds[1]);
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  if (pid < 0 || !exitedCleanly(pid)) return -1;
  char* end = nullptr;
  const long long frames = std::strtoll(text.c_str(), &end, 10);
  return end != text.c_str() && frames >= 0 ? frames : -1;
}
