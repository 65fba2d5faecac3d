/*
 * Turns kyla-capture's command line into CaptureOptions and checks it in stages, each returning ""
 * or a one-line problem, with the first problem found winning. runCapture calls them in order.
 * parseCaptureOptions reads the arguments, and checkCaptureOptions refuses options that do not go
 * together. resolveCaptureTimes fills in and range-checks the times once the soundtrack's length
 * is known. checkFrameSizeFits and checkCaptureOutput test the size against the GL driver and the
 * output paths against the file system. The usage text is built from the same constants the checks
 * use, so the help and the limits agree.
 */
#include "capture_options.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "frame_schedule.h"
#include "options.h"
#include "timeline.h"
#include "video_pipe.h"

namespace {

// Rounds to the nearest microsecond rather than truncating, so 7.25 s becomes 7250000 and a value
// like 0.1, which a double cannot hold exactly, does not lose a microsecond.
std::int64_t microseconds(double seconds) {
  return std::llround(seconds * static_cast<double>(kMicrosecondsPerSecond));
}

// The sheet's default moments as the usage text lists them, such as "0,7,14".
std::string defaultSheetMoments() {
  // Each moment goes through formatSeconds, so whole seconds print without a fraction; the
  // separator is added only before the second and later items.
  std::string list;
  for (double seconds : kTimelineOverviewSeconds) list += (list.empty() ? "" : ",") + formatSeconds(microseconds(seconds));
  return list;
}

// "I/N" with 1 <= I <= N.
bool parsePart(const std::string& text, int& part, int& parts) {
  // Example: "2/8" gives part 2 of 8. "0/3" and "4/3" fail the range test, and text with no slash
  // fails before any number is parsed.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  return parseNumber(text.substr(0, slash).c_str(), part) && parseNumber(text.substr(slash + 1).c_str(), parts) &&
         part >= 1 && part <= parts;
}

std::string badTime(const char* option, const std::string& text) {
  return std::string(option) + ": '" + printable(text) + "' is not a time in seconds (such as 12 or 7.25)";
}

// --size's text as a size of the frame's shape, no smaller than the smallest. Returns "" or the problem.
std::string parseFrameSize(const std::string& text, FrameSize& size) {
  // Only the width is compared with the smallest size, because the 16:9 test has already tied the
  // height to the width. For example, 1280x720 passes since 1280 * 9 = 11520 = 720 * 16.
  if (!parseWidthByHeight(text.c_str(), size.width, size.height))
    return "--size: '" + printable(text) + "' is not WIDTHxHEIGHT in pixels, such as 3840x2160";
  if (!isSixteenByNine(size))
    return "--size " + printable(text) + ": not the frame's 16:9 shape (width * 9 must equal height * 16, such as 1280x720 or 3840x2160)";
  if (size.width < kSmallestFrameSize.width)
    return "--size " + printable(text) + ": smaller than the smallest frame, " + formatFrameSize(kSmallestFrameSize);
  return "";
}

// Examples: "out.mp4" gives ".", "/out.mp4" gives "/", and "a/b/out.mp4" gives "a/b".
std::string parentDirectory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates and removes a file in the directory: the only test that also holds for root and for
// read-only file systems.
bool directoryTakesFiles(const std::string& directory) {
  // mkstemp replaces the trailing XXXXXX in place and creates the file exclusively. This is why
  // probe is a writable std::string, and why the probe cannot clash with an existing file.
  std::string probe = directory + "/.kyla-capture-XXXXXX";
  const int fd = mkstemp(probe.data());
  // On failure errno is left as mkstemp set it, and checkDirectory's message reports that errno.
  if (fd < 0) return false;
  // The probe is closed and unlinked at once, so a successful check leaves the directory as it
  // was.
  close(fd);
  unlink(probe.c_str());
  return true;
}

// The checks run in order: exists, is a directory, takes files. Each step's message assumes the
// previous steps passed.
std::string checkDirectory(const std::string& directory, const std::string& what) {
  struct stat info = {};
  if (stat(directory.c_str(), &info) != 0) return "cannot write " + what + ": directory '" + directory + "' does not exist";
  if (!S_ISDIR(info.st_mode)) return "cannot write " + what + ": '" + directory + "' is not a directory";
  if (!directoryTakesFiles(directory))
    return "cannot write " + what + ": directory '" + directory + "' is not writable (" + std::strerror(errno) + ")";
  return "";
}

}  // namespace

// Example: {1920, 1080} gives "1920x1080".
std::string formatFrameSize(FrameSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// A negative time recurses on its magnitude behind a minus sign.
std::string formatSeconds(std::int64_t us) {
  if (us < 0) return "-" + formatSeconds(-us);
  std::string text = std::to_string(us / kMicrosecondsPerSecond);
  std::int64_t fraction = us % kMicrosecondsPerSecond;
  if (fraction == 0) return text;
  // Adding a whole second pads the fraction to six digits with leading zeros, and substr(1) drops
  // the added 1. Example: 7005000 us gives "7" and fraction 5000; 1005000 becomes "005000",
  // trimmed to "005", so the result is "7.005".
  std::string digits = std::to_string(kMicrosecondsPerSecond + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

std::string parseCaptureOptions(int argc, char* argv[], CaptureOptions& options) {
  // The long options' codes start at 256, so they cannot collide with the character codes
  // getopt_long also returns: 'h', 1, '?' and ':'.
  enum : int { kFrom = 256, kTo, kFps, kWarmup, kPng, kSheet, kMp4, kAt, kSoundtrack, kStill, kPart, kJoin, kSize };
  const option longOptions[] = {{"from", required_argument, nullptr, kFrom},
                                {"to", required_argument, nullptr, kTo},
                                {"fps", required_argument, nullptr, kFps},
                                {"warmup", required_argument, nullptr, kWarmup},
                                {"png", required_argument, nullptr, kPng},
                                {"sheet", required_argument, nullptr, kSheet},
                                {"mp4", required_argument, nullptr, kMp4},
                                {"at", required_argument, nullptr, kAt},
                                {"soundtrack", required_argument, nullptr, kSoundtrack},
                                {"still", required_argument, nullptr, kStill},
                                {"part", required_argument, nullptr, kPart},
                                {"join", required_argument, nullptr, kJoin},
                                {"size", required_argument, nullptr, kSize},
                                {"help", no_argument, nullptr, 'h'},
                                {}};
  // The first output option is kept; any later one is refused and names the second option.
  auto setOutput = [&](CaptureOutput output, const char* option) -> std::string {
    if (options.output != CaptureOutput::None) return std::string("choose one output; ") + option + " is a second one";
    options.output = output;
    return "";
  };
  optind = 0;  // getopt_long's whole state afresh, for every call
  // '-': arguments that are not options come back in order as code 1: --join's segments (--still
  // takes the one after its time itself). The long options' codes start above any character.
  // ':': a missing value is told apart from an unknown option.
  int index = 0;
  // index is set only when a long option matched, so it is read only after the single-character
  // codes have been handled.
  for (int code; (code = getopt_long(argc, argv, "-:h", longOptions, &index)) != -1;) {
    if (code == 'h') {
      options.help = true;
      return "";
    }
    if (code == 1) {
      options.segments.push_back(optarg);
      continue;
    }
    // '?' is an unknown option and ':' a missing value. The leading ':' in the option string makes
    // getopt_long report the two apart.
    if (code == '?' || code == ':') return badOptionProblem(code, argv);
    const std::string option = std::string("--") + longOptions[index].name;
    // A value given as an empty string, such as --from= or --from "", is refused here before any
    // parser sees it.
    if (!*optarg) return option + " needs a value";
    const std::string text = optarg;
    std::string problem;
    switch (code) {
      case kFrom:
      case kTo: {
        std::int64_t us = 0;
        // fromUs and toUs stay empty unless given; resolveCaptureTimes later fills in the
        // defaults.
        if (!parseSeconds(text, us)) return badTime(option.c_str(), text);
        (code == kFrom ? options.fromUs : options.toUs) = us;
        break;
      }
      case kFps: {
        const std::string what = "a whole number of frames per second from 1 to " + std::to_string(kMaxFps);
        // readNumberProblem bounds --fps to the range 1 to kMaxFps named in its message.
        problem = readNumberProblem("--fps", optarg, what.c_str(), options.fps, 1, kMaxFps);
        break;
      }
      case kWarmup: {
        int frames = 0;
        // options.warmup is only changed when the value parsed with a lower bound of 0, so a bad
        // value leaves the previous one.
        problem = readNumberProblem("--warmup", optarg, "a whole number of frames", frames, 0);
        if (problem.empty()) options.warmup = frames;
        break;
      }
      case kPng:
      case kMp4:
      case kSheet:
      case kJoin:
        problem = setOutput(code == kPng    ? CaptureOutput::PngSequence
                            : code == kMp4  ? CaptureOutput::Mp4
                            : code == kJoin ? CaptureOutput::Join
                                            : CaptureOutput::Sheet,
                            option.c_str());
        // The path is stored even when setOutput refused a second output; the problem returned
        // after the switch still ends parsing.
        options.path = text;
        break;
      case kStill:
        problem = setOutput(CaptureOutput::Still, "--still");
        if (problem.empty() && !parseSeconds(text, options.stillUs)) return badTime("--still", text);
        // --still takes the file from the next argument itself and advances optind, so getopt_long
        // skips it instead of returning it as a segment with code 1.
        if (optind >= argc || !*argv[optind]) return "--still needs a time and a file, such as --still 14 still.png";
        options.path = argv[optind++];
        break;
      case kAt: {
        // A later --at replaces an earlier one rather than adding to it.
        options.sheetUs.clear();
        std::size_t start = 0;
        // Example: "7,14,55" yields 7, 14 and 55. After the last item, comma is text.size() and
        // start becomes size + 1, which ends the loop. A trailing comma makes one more pass with
        // an empty item.
        while (start <= text.size()) {
          const std::size_t comma = std::min(text.find(',', start), text.size());
          const std::string item = text.substr(start, comma - start);
          std::int64_t us = 0;
          if (!parseSeconds(item, us)) return badTime("--at", item);
          options.sheetUs.push_back(us);
          start = comma + 1;
        }
        break;
      }
      case kPart:
        if (!parsePart(text, options.part, options.parts))
          return "--part: '" + printable(text) + "' is not I/N, the I-th of N parts, 1 <= I <= N (such as 2/8)";
        break;
      case kSoundtrack: options.soundtrack = text; break;
      case kSize: problem = parseFrameSize(text, options.size); break;
      default: break;
    }
    // Parsing stops at the first problem; options after it are not read.
    if (!problem.empty()) return problem;
  }
  // Whatever follows a "--" is left over.
  if (optind < argc) return unknownArgumentProblem(argv[optind]);
  return "";
}

std::string checkCaptureOptions(const CaptureOptions& options) {
  // The order of these checks decides which message a command with several mistakes gets.
  if (options.output == CaptureOutput::None) return "no output chosen: give one of --png, --still, --sheet or --mp4";
  const bool join = options.output == CaptureOutput::Join;
  // Segments are only taken by --join, so for any other output the first stray argument is
  // reported as unknown.
  if (!join && !options.segments.empty()) return unknownArgumentProblem(options.segments[0].c_str());
  if (join && options.segments.empty()) return "--join needs the segments to join after the output, such as --join all.mp4 part-1.mp4 part-2.mp4";
  const bool span = options.output == CaptureOutput::PngSequence || options.output == CaptureOutput::Mp4;
  if (!span && !join && (options.fromUs || options.toUs)) return "--from and --to go with --png, --mp4 or --join; a still or a sheet takes its own times";
  if (!span && options.parts != 0) return "--part goes with --png or --mp4";
  if (options.output != CaptureOutput::Sheet && !options.sheetUs.empty()) return "--at goes with --sheet";
  // A 16:9 width is a multiple of 16; only the height can be odd.
  const bool video = options.output == CaptureOutput::Mp4 || join;
  // An odd height is fixed by adding one more 16:9 step of 16x9, which keeps the shape and makes
  // the height even. Example: 1296x729 is suggested as 1312x738.
  if (video && options.size.height % 2 != 0)
    return "--size " + formatFrameSize(options.size) + ": video needs even sides (its colour is stored at half the size), such as " +
           formatFrameSize({options.size.width + 16, options.size.height + 9});
  return "";
}

std::string checkFrameSizeFits(FrameSize size, FrameSize largest) {
  // Both sides must fit; a size wider or taller than the largest is refused even if its area is
  // smaller.
  if (size.width <= largest.width && size.height <= largest.height) return "";
  return "--size " + formatFrameSize(size) + ": larger than the GL driver draws, at most " + std::to_string(largest.width) +
         " wide and " + std::to_string(largest.height) + " high";
}

std::string resolveCaptureTimes(CaptureOptions& options, std::int64_t lengthUs) {
  const std::string length = " (the soundtrack is " + formatSeconds(lengthUs) + " s long)";
  auto outOfRange = [&](const char* option, std::int64_t us) -> std::string {
    if (us < 0) return std::string(option) + " " + formatSeconds(us) + ": before the soundtrack's start";
    if (us > lengthUs) return std::string(option) + " " + formatSeconds(us) + ": past the soundtrack's end" + length;
    return "";
  };
  std::string problem;
  switch (options.output) {
    case CaptureOutput::PngSequence:
    case CaptureOutput::Mp4:
    case CaptureOutput::Join: {
      // The span defaults to the whole soundtrack. The resolved times are written back, so
      // joinSegments and the span capture can dereference fromUs and toUs.
      const std::int64_t from = options.fromUs.value_or(0);
      const std::int64_t to = options.toUs.value_or(lengthUs);
      // --from is checked before --to, so only the first time out of range is reported.
      if (!(problem = outOfRange("--from", from)).empty() || !(problem = outOfRange("--to", to)).empty()) return problem;
      if (from >= to) return "--from " + formatSeconds(from) + " is not before --to " + formatSeconds(to);
      options.fromUs = from;
      options.toUs = to;
      const std::int64_t frames = framesBetween(from, to, options.fps).count;
      // A span shorter than one frame interval can hold no frame even when from < to.
      if (frames == 0)
        return "no frame falls between " + formatSeconds(from) + " s and " + formatSeconds(to) + " s at " +
               std::to_string(options.fps) + " fps";
      // Refused so that no part of the span is left without frames.
      if (options.parts > frames)
        return "--part " + std::to_string(options.part) + "/" + std::to_string(options.parts) + ": the span has only " +
               std::to_string(frames) + " frames, fewer than the parts";
      return "";
    }
    case CaptureOutput::Still:
      return outOfRange("--still", options.stillUs);
    case CaptureOutput::Sheet:
      // Without --at, only the timeline moments within the soundtrack are kept. A soundtrack
      // shorter than every moment leaves the list empty and still returns "".
      if (options.sheetUs.empty()) {
        // The timeline's moments that the soundtrack reaches; a shorter soundtrack gets fewer.
        for (double seconds : kTimelineOverviewSeconds)
          if (microseconds(seconds) <= lengthUs) options.sheetUs.push_back(microseconds(seconds));
        return "";
      }
      for (std::int64_t us : options.sheetUs)
        if (!(problem = outOfRange("--at", us)).empty()) return problem;
      return "";
    // checkCaptureOptions has already refused a command with no output, so nothing is checked
    // here.
    case CaptureOutput::None:
      break;
  }
  return "";
}

std::string checkCaptureOutput(const CaptureOptions& options) {
  // The frame directory is created if missing. mkdir makes only the last level, so its parent must
  // already exist, and the 0777 mode is narrowed by the process's umask.
  if (options.output == CaptureOutput::PngSequence) {
    struct stat info = {};
    if (stat(options.path.c_str(), &info) != 0) {
      if (mkdir(options.path.c_str(), 0777) != 0)
        return "cannot create frame directory '" + options.path + "': " + std::strerror(errno);
    } else if (!S_ISDIR(info.st_mode)) {
      return "--png " + options.path + ": not a directory";
    }
    return checkDirectory(options.path, "frames");
  }
  // This is reached for --mp4, --still, --sheet and --join. After checkCaptureOptions, only --join
  // has segments, and each must be readable.
  for (const std::string& segment : options.segments)
    if (access(segment.c_str(), R_OK) != 0) return "cannot read segment '" + segment + "': " + std::strerror(errno);
  struct stat info = {};
  // Only the output's parent directory is probed; the output file itself is not created here.
  if (stat(options.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return "cannot write '" + options.path + "': it is a directory (name a file)";
  return checkDirectory(parentDirectory(options.path), "'" + options.path + "'");
}

// The help below says a part warms up as a whole capture does.
static_assert(kDefaultPartWarmup == kDefaultWarmup);

const char* captureUsage() {
  // Built once, on the first call. The static string keeps the returned pointer valid for the rest
  // of the program, and later calls return the same text.
  static const std::string usage = R"(usage: kyla-capture OUTPUT [options]
Renders the demo's frames without a display, through the demo's own pipeline and shaders. Frame n
at F frames per second sees the frame time trunc(n * 1000 / F) ms from the soundtrack's start, so
a capture is the same to the bit every time on the same driver.

One output:
  --png DIR             every frame of the span as DIR/NNNNNN.png, named by frame number
                        (the directory is created if its parent exists)
  --still S FILE        the frame on screen at S seconds, as a PNG
  --sheet FILE          a contact sheet (PNG): a grid of quarter-size frames labelled with their
                        times, by default at the timeline's moments )" + defaultSheetMoments() + R"( s
  --mp4 FILE            H.264 video of the span with the soundtrack's audio cut to match,
                        encoded by the ffmpeg program (which must be on PATH) for upload to
                        a video site (see below)
  --join FILE SEGMENT...
                        one MP4 of the --mp4 segments of a capture in parts, in the order
                        given, with the soundtrack's audio for the whole span; takes the
                        span's --from, --to and --fps. The video is copied, not encoded again,
                        and every frame keeps the time it has in a capture in one piece.

Options:
  --from S              start of the span for --png and --mp4, in seconds (default 0)
  --to S                end of the span, not included: frames n with from <= n/F < to
                        (default: the soundtrack's end)
  --at S,S,...          the times of the sheet's frames, in seconds
  --fps F               frames per second, 1 to )" + std::to_string(kMaxFps) + " (default " + std::to_string(kDefaultFps) + R"()
  --part I/N            only the I-th of N contiguous slices of the span's frames, for
                        capturing on several machines at once: --png writes the files of the
                        whole capture that fall in it, --mp4 a segment without audio for --join.
                        Frames equal the whole capture's, except that from the second part on
                        the echo's 8-bit rounding may leave a few levels of difference
  --warmup N            frames rendered before the first written one (and before each still of
                        a sheet) so that the echo of earlier frames has built up; they are not
                        written (default )" + std::to_string(kDefaultWarmup) + ", also for a part, and " +
                                  std::to_string(kDefaultSheetWarmup) + R"( for a sheet). 0 starts
                        from fresh targets, exactly like the demo's first frames.
  --size WxH            the frame's size in pixels (default )" + formatFrameSize(FrameSize{}) + R"(): any of its 16:9 shape,
                        width * 9 = height * 16, from )" + formatFrameSize(kSmallestFrameSize) + R"( up to what the GL driver draws
                        (7680x4320 on Mesa's llvmpipe), and with even sides for video, such as
                        960x540 or 3840x2160. The picture is the same at every size, sampled
                        more or less densely; a frame costs about as much as its pixels. A
                        sheet's cells are a quarter of the frame across. Give every part and
                        the join the same size.
  --soundtrack FILE     the soundtrack, for its length and the video's audio
                        (default: )" + kSoundtrackFile + R"( in the working directory, as the demo)
  --help                this text

The video follows the video sites' upload recommendations, so that every player shows the
colours that were rendered:
)" + videoEncodingTable() + R"(

Progress goes to standard error; Ctrl+C stops after the current frame and keeps what is written.
At the end it prints the frames per second it rendered at.

Examples:
  kyla-capture --still 30 still.png
  kyla-capture --png frames --from 40 --to 41 --fps 30
  kyla-capture --sheet sheet.png --at 7,14,55
  kyla-capture --mp4 kyla.mp4 --from 10 --to 20 --fps 30
  kyla-capture --mp4 kyla-4k.mp4 --from 10 --to 20 --size 3840x2160
  kyla-capture --mp4 part-1.mp4 --from 10 --to 20 --fps 30 --part 1/2   (and 2/2, then:)
  kyla-capture --join kyla.mp4 part-1.mp4 part-2.mp4 --from 10 --to 20 --fps 30
)";
  return usage.c_str();
}
