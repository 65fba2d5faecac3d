// kyla-capture: the read-back, and the program itself run as a user runs it.
// Full frames cost seconds on llvmpipe, so every capture here renders two or three frames.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame_schedule.h"
#include "demo.h"
#include "frame_image.h"
#include "frame_writer.h"
#include "gl/gl_test_support.h"

namespace {

const std::string kCapture = KYLA_BINARY_DIR "/kyla-capture";
const std::string kSoundtrack = KYLA_BINARY_DIR "/tools/soundtrack/brimvale-tarnel.wav";  // 60 s
// How far a later part's frames may stray from the whole capture's (see CaptureParts). Measured
// on llvmpipe: at most 5 levels, on at most 438320 pixels (21 %), so the bound leaves one level
// and a few percent to spare.
constexpr int kPartLargestDifference = 6;
// The parts' frames are compared at a quarter of the full frame's side: the echo and its rounding
// are the same at any size, and the five captures stay within the test's time on a loaded machine.
constexpr int kPartWidth = 480;
constexpr int kPartHeight = 270;
constexpr std::int64_t kPartDifferingPixels = kPartWidth * kPartHeight / 4;
// How close a 960x540 frame is to the 1920x1080 frame of the same time averaged over 2x2 blocks
// (the first frame at 30 s): 56.05 dB measured on llvmpipe. With the glow kernels' steps in pixels
// instead of fractions of the screen (twice as wide a glow at half the size) it was 52.9 dB.
constexpr double kSizesPsnrBound = 54.0;

std::string makeTempDir() {
  std::string pattern = testing::TempDir() + "kyla-capture-XXXXXX";
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct CaptureRun {
  int status = -1;
  std::string stderrText;
};

// Runs kyla-capture through the shell in dir, with `environment` (such as "PATH=/x") before it.
CaptureRun capture(const std::string& dir, const std::string& args, const std::string& environment = "") {
  const std::string errors = dir + "/stderr.txt";
  const std::string command =
      "cd '" + dir + "' && " + environment + " '" + kCapture + "' " + args + " >/dev/null 2>'" + errors + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileBytes(errors)};
}

// What the shell command prints on standard output; a test failure when it fails.
std::string commandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return text;
  }
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

// ffprobe's `entries` of the file, in its compact form, one line per stream or packet.
std::string probe(const std::string& file, const std::string& entries, const std::string& options = "") {
  return commandOutput("ffprobe -v error " + options + " -show_entries " + entries + " -of compact=p=0 '" + file + "'");
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

std::string withSoundtrack(const std::string& args) { return args + " --soundtrack '" + kSoundtrack + "'"; }

// The file as RGB, as writePng wrote it; an empty image, with a test failure, when it cannot be read.
Image loadPng(const std::string& path) {
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  png.format = PNG_FORMAT_RGB;
  Image image = makeImage(static_cast<int>(png.width), static_cast<int>(png.height));
  EXPECT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), image.width * 3, nullptr), 0) << path;
  png_image_free(&png);
  return image;
}

}  // namespace

// GL reads rows bottom-up; the image's first row must be the top of the screen, and survive a
// PNG round trip unchanged.
TEST(CaptureReadBack, RowsComeOutTopDownAndThroughPng) {
  ensureHeadlessContext();
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, kFullFrameWidth, kFullFrameHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, kFullFrameWidth, 2);  // the two bottom rows of the screen
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(5, kFullFrameHeight - 1, 1, 1);  // one pixel in the top row
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const Image frame = readFrame(Pipeline{});  // the window, at the default size
  ASSERT_EQ(frame.width, kFullFrameWidth);
  ASSERT_EQ(frame.height, kFullFrameHeight);
  EXPECT_EQ(frame.pixel(5, 0)[1], 255);
  EXPECT_EQ(frame.pixel(6, 0)[1], 0);
  EXPECT_EQ(frame.pixel(100, kFullFrameHeight - 1)[0], 255);
  EXPECT_EQ(frame.pixel(100, kFullFrameHeight - 2)[0], 255);
  EXPECT_EQ(frame.pixel(100, kFullFrameHeight - 3)[0], 0);

  const std::string dir = makeTempDir();
  ASSERT_TRUE(writePng(dir + "/frame.png", frame));
  EXPECT_TRUE(loadPng(dir + "/frame.png").rgb == frame.rgb);
}

// The capture's frames are the demo's: the same pipeline code and shaders, drawn and presented
// as the demo's loop does, with the same ms values, give the same pixels. The capture starts
// after one warm-up frame, so the echo of a frame that was not written is in them too.
TEST(CaptureProgram, FramesEqualTheDemoPipelinesPixelForPixel) {
  const std::string dir = makeTempDir();
  const CaptureRun run = capture(dir, withSoundtrack("--png frames --from 0.05 --to 0.15 --fps 20 --warmup 1"));
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("frames per second"), std::string::npos) << run.stderrText;

  ensureHeadlessContext();
  Pipeline pipeline;
  setUpPipeline(pipeline, shaderSources);
  const std::int32_t frameMs[] = {0, 50, 100};  // frames 0 (warm-up), 1 and 2 at 20 fps
  for (int n = 0; n < 3; ++n) {
    drawFrame(pipeline, [&] { return frameMs[n]; });
    if (n > 0) {
      char name[32];
      std::snprintf(name, sizeof name, "/frames/%06d.png", n);
      const Image captured = loadPng(dir + name);
      const Image demo = readFrame(pipeline);
      ASSERT_EQ(captured.width, kFullFrameWidth);
      ASSERT_EQ(captured.height, kFullFrameHeight);
      EXPECT_TRUE(captured.rgb == demo.rgb) << "frame " << n << " differs from the demo's";
    }
    presentFrame(pipeline);
  }
  EXPECT_FALSE(std::ifstream(dir + "/frames/000000.png")) << "a warm-up frame was written";
  EXPECT_FALSE(std::ifstream(dir + "/frames/000003.png")) << "a frame at --to was written";
}

// PSNR in dB of two images of one size over their colour channels.
double psnr(const Image& a, const Image& b) {
  double squares = 0;
  for (std::size_t at = 0; at < a.rgb.size(); ++at) {
    const double d = a.rgb[at] - b.rgb[at];
    squares += d * d;
  }
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.rgb.size()) / squares);
}

// A frame of another size is the same picture, sampled more or less densely: at 960x540 the
// capture writes what the pipeline at that size draws, and that frame is within kSizesPsnrBound
// of the 1920x1080 frame averaged over 2x2 blocks.
TEST(CaptureProgram, FramesOfAnotherSizeAreTheSamePicture) {
  const std::string dir = makeTempDir();
  const CaptureRun run = capture(dir, withSoundtrack("--still 30 small.png --size 960x540 --warmup 0"));
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const Image captured = loadPng(dir + "/small.png");
  ASSERT_EQ(captured.width, 960);
  ASSERT_EQ(captured.height, 540);

  ensureHeadlessContext();
  Pipeline pipeline;
  setUpPipeline(pipeline, shaderSources, {960, 540});
  drawIntoOwnFrame(pipeline);
  drawFrame(pipeline, [] { return 30000; });
  const Image small = readFrame(pipeline);
  EXPECT_TRUE(captured.rgb == small.rgb) << "the capture's 960x540 frame differs from the pipeline's";

  resizePipelineEmpty(pipeline, shaderSources, {});
  drawFrame(pipeline, [] { return 30000; });
  const Image large = downscale(readFrame(pipeline), 2);
  releasePipeline(pipeline);
  const double db = psnr(small, large);
  std::printf("960x540 against 1920x1080 averaged over 2x2 blocks at 30 s: PSNR %.2f dB\n", db);
  EXPECT_GE(db, kSizesPsnrBound);
}

TEST(CaptureProgram, SameCaptureTwiceGivesIdenticalFiles) {
  const std::string dir = makeTempDir();
  for (const char* file : {"a.png", "b.png"}) {
    const CaptureRun run = capture(dir, withSoundtrack(std::string("--still 0 ") + file + " --warmup 0"));
    ASSERT_EQ(run.status, 0) << run.stderrText;
  }
  const std::string first = fileBytes(dir + "/a.png");
  EXPECT_GT(first.size(), 0u);
  EXPECT_TRUE(first == fileBytes(dir + "/b.png"));
}

// One video stream at 1920x1080 and the given rate, converted and tagged for players as BT.709
// in TV range and encoded in H.264 High; one audio stream, AAC-LC stereo at 48 kHz (the
// soundtrack has 44.1 kHz), as long as the span.
TEST(CaptureProgram, Mp4HasTheVideoAndTheSpansAudio) {
  const std::string dir = makeTempDir();
  const CaptureRun run = capture(dir, withSoundtrack("--mp4 out.mp4 --from 1 --to 2 --fps 2 --warmup 0"));
  ASSERT_EQ(run.status, 0) << run.stderrText;

  const std::vector<std::string> streams =
      lines(probe(dir + "/out.mp4", "stream=codec_type,profile,width,height,pix_fmt,color_range,color_space,color_transfer,"
                                    "color_primaries,r_frame_rate,sample_rate,channels,duration"));
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0],
            "profile=High|codec_type=video|width=1920|height=1080|pix_fmt=yuv420p|color_range=tv|color_space=bt709|"
            "color_transfer=bt709|color_primaries=bt709|r_frame_rate=2/1|duration=1.000000");
  const std::string audio = streams[1];
  EXPECT_EQ(audio.substr(0, audio.find("|r_frame_rate")), "profile=LC|codec_type=audio|sample_rate=48000|channels=2") << audio;
  const double duration = std::atof(audio.substr(audio.find("duration=") + 9).c_str());
  EXPECT_NEAR(duration, 1.0, 0.05) << audio;
}

TEST(CaptureProgram, SheetIsAGridOfQuarterFrames) {
  const std::string dir = makeTempDir();
  const CaptureRun run = capture(dir, withSoundtrack("--sheet sheet.png --at 0,20 --fps 20 --warmup 0"));
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const Image sheet = loadPng(dir + "/sheet.png");
  EXPECT_EQ(sheet.width, 2 * (480 + 8) + 8);
  EXPECT_EQ(sheet.height, 270 + 2 * 8);
}

// Ctrl+C ends the run after the frame in hand; the frames written so far are whole PNGs.
TEST(CaptureProgram, InterruptKeepsTheWrittenFrames) {
  const std::string dir = makeTempDir();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("stderr.txt", "w", stderr);
    execl(kCapture.c_str(), kCapture.c_str(), "--png", "frames", "--from", "0", "--to", "1", "--fps", "20",
          "--warmup", "0", "--soundtrack", kSoundtrack.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!std::ifstream(dir + "/frames/000000.png") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 130) << fileBytes(dir + "/stderr.txt");
  int written = 0;
  for (int n = 0; n < 20; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frames/%06d.png", n);
    if (!std::ifstream(dir + name)) break;
    EXPECT_EQ(loadPng(dir + name).width, kFullFrameWidth) << name;
    ++written;
  }
  EXPECT_GE(written, 1);
  EXPECT_LT(written, 20);
  EXPECT_NE(fileBytes(dir + "/stderr.txt").find("stopped"), std::string::npos);
}

// The largest difference of a colour channel between two images of one size, and the number of
// pixels that differ at all.
struct Difference {
  int largest = 0;
  std::int64_t pixels = 0;
};

Difference compareImages(const Image& a, const Image& b) {
  Difference d;
  for (std::size_t at = 0; at + 2 < a.rgb.size() && at + 2 < b.rgb.size(); at += 3) {
    int largest = 0;
    for (std::size_t c = at; c < at + 3; ++c) largest = std::max(largest, std::abs(a.rgb[c] - b.rgb[c]));
    d.largest = std::max(d.largest, largest);
    d.pixels += largest > 0;
  }
  return d;
}

// A span of three frames at 2 fps, captured whole and in 2 and in 3 parts with the default
// warm-up. The first part has the whole capture's history, so its file is the same byte for byte.
// A later part starts its echo afresh: after the warm-up the rest of the difference stays in the
// 8-bit targets' rounding, where a pixel can settle on either of two neighbouring values, so
// those frames are held to a bound measured on llvmpipe.
TEST(CaptureParts, PartsWriteTheWholeCapturesFrames) {
  const std::string dir = makeTempDir();
  const std::string span = " --from 20 --to 21.5 --fps 2 --size " + std::to_string(kPartWidth) + "x" +
                           std::to_string(kPartHeight);
  ASSERT_EQ(capture(dir, withSoundtrack("--png whole" + span)).status, 0);
  const std::string names[] = {"/000040.png", "/000041.png", "/000042.png"};
  for (int parts : {2, 3}) {
    const std::string folder = "parts-of-" + std::to_string(parts);
    for (int part = 1; part <= parts; ++part) {
      const std::string slice = " --part " + std::to_string(part) + "/" + std::to_string(parts);
      const CaptureRun run = capture(dir, withSoundtrack("--png " + folder + span + slice));
      ASSERT_EQ(run.status, 0) << slice << ": " << run.stderrText;
    }
    EXPECT_TRUE(fileBytes(dir + "/" + folder + names[0]) == fileBytes(dir + "/whole" + names[0]))
        << folder << ": the first part's frame differs from the whole capture's";
    for (const std::string& name : names) {
      const Difference d = compareImages(loadPng(dir + "/whole" + name), loadPng(dir + "/" + folder + name));
      std::printf("%d parts, %s: largest difference %d, %lld pixels differ\n", parts, name.c_str() + 1, d.largest,
                  static_cast<long long>(d.pixels));
      EXPECT_LE(d.largest, kPartLargestDifference) << folder << name;
      EXPECT_LE(d.pixels, kPartDifferingPixels) << folder << name;
    }
    EXPECT_FALSE(std::ifstream(dir + "/" + folder + "/000039.png")) << "a warm-up frame was written";
  }
}

// A span captured whole and in 2 and in 3 parts, the parts' segments joined. The joined video
// is the segments' frames, copied in order (their decoded pictures hash the same), and every one
// of them has the time it has in the whole capture: the same decode times, packet by packet, the
// same presentation times, the same rates and stream durations. Packets may come in another order
// (a part starts its own group of pictures), so presentation times are compared as a set. The
// segments hold B-frames, whose early decode times a plain copy would squeeze at each seam. A
// part left out is found by the frame count, and no video is left. No warm-up, to keep it short:
// what the parts' frames look like is CaptureParts.PartsWriteTheWholeCapturesFrames's concern.
TEST(CaptureParts, JoinKeepsTheSegmentsFramesAndTheWholeCapturesTimes) {
  const std::string dir = makeTempDir();
  // A small frame: the timing is the same at any size, and the test stays quick.
  const std::string span = " --from 30 --to 30.4 --fps 30 --warmup 0 --size 256x144";
  ASSERT_EQ(capture(dir, withSoundtrack("--mp4 whole.mp4" + span)).status, 0);
  const std::string streamEntries = "stream=codec_type,profile,width,height,pix_fmt,color_range,color_space,"
                                    "color_transfer,color_primaries,r_frame_rate,avg_frame_rate,duration,sample_rate,"
                                    "nb_read_packets";
  auto streams = [&](const std::string& file) { return probe(dir + "/" + file, streamEntries, "-count_packets"); };
  auto times = [&](const std::string& file, const char* which) {
    std::vector<std::string> values = lines(
        commandOutput("ffprobe -v error -select_streams v:0 -show_entries packet=" + std::string(which) +
                      " -of csv=p=0 '" + dir + "/" + file + "'"));
    return values;
  };
  // The decoded pictures' hashes, in presentation order.
  auto pictures = [&](const std::string& file) {
    std::vector<std::string> hashes;
    for (const std::string& line : lines(commandOutput("ffmpeg -v error -i '" + dir + "/" + file + "' -map 0:v -f framemd5 -")))
      if (!line.empty() && line[0] != '#') hashes.push_back(line.substr(line.rfind(',') + 1));
    return hashes;
  };
  const std::string whole = streams("whole.mp4");
  std::vector<std::string> wholePts = times("whole.mp4", "pts");
  std::sort(wholePts.begin(), wholePts.end());
  EXPECT_NE(whole.find("nb_read_packets=12"), std::string::npos) << whole;

  for (int parts : {2, 3}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    std::string segments;
    std::vector<std::string> segmentPictures;
    bool bFrames = false;
    for (int part = 1; part <= parts; ++part) {
      const std::string segment = "part-" + std::to_string(part) + "-of-" + std::to_string(parts) + ".mp4";
      const std::string slice = " --part " + std::to_string(part) + "/" + std::to_string(parts);
      const CaptureRun run = capture(dir, withSoundtrack("--mp4 " + segment + span + slice));
      ASSERT_EQ(run.status, 0) << slice << ": " << run.stderrText;
      segments += " " + segment;
      for (const std::string& hash : pictures(segment)) segmentPictures.push_back(hash);
      bFrames = bFrames || probe(dir + "/" + segment, "frame=pict_type", "-select_streams v:0").find("pict_type=B") !=
                               std::string::npos;
    }
    EXPECT_TRUE(bFrames) << "no segment holds a B-frame";
    const std::string joined = "joined-" + std::to_string(parts) + ".mp4";
    const CaptureRun join = capture(dir, withSoundtrack("--join " + joined + segments + span));
    ASSERT_EQ(join.status, 0) << join.stderrText;
    EXPECT_EQ(streams(joined), whole);
    EXPECT_EQ(times(joined, "dts"), times("whole.mp4", "dts"));
    std::vector<std::string> joinedPts = times(joined, "pts");
    std::sort(joinedPts.begin(), joinedPts.end());
    EXPECT_EQ(joinedPts, wholePts);
    EXPECT_EQ(pictures(joined), segmentPictures);
  }

  const CaptureRun missingPart = capture(dir, withSoundtrack("--join short.mp4 part-1-of-2.mp4" + span));
  EXPECT_EQ(missingPart.status, 1);
  EXPECT_NE(missingPart.stderrText.find("the segments hold 6 frames where the span from 30 s to 30.4 s at 30 fps has 12"),
            std::string::npos) << missingPart.stderrText;
  EXPECT_FALSE(std::ifstream(dir + "/short.mp4"));
}

// Parts at another size than the default join into one video of that size.
TEST(CaptureParts, PartsOfAnotherSizeJoinIntoAVideoOfThatSize) {
  const std::string dir = makeTempDir();
  const std::string options = " --from 30 --to 31 --fps 2 --size 256x144";
  for (const char* part : {"1", "2"}) {
    const CaptureRun run = capture(dir, withSoundtrack(std::string("--mp4 part-") + part + ".mp4 --part " + part + "/2" + options));
    ASSERT_EQ(run.status, 0) << run.stderrText;
  }
  const CaptureRun join = capture(dir, withSoundtrack("--join joined.mp4 part-1.mp4 part-2.mp4" + options));
  ASSERT_EQ(join.status, 0) << join.stderrText;
  const std::string out = dir + "/probe.txt";
  const std::string command = "ffprobe -v error -count_frames -select_streams v -show_entries "
                              "stream=width,height,nb_read_frames -of compact=p=0 '" + dir + "/joined.mp4' > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(fileBytes(out), "width=256|height=144|nb_read_frames=2\n");
}

// A bad command line is refused before any rendering, with one line naming the problem and
// status 2; a soundtrack that cannot be used, with status 1.
TEST(CaptureProgram, BadInputGetsOneLineAndAFailingStatus) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/file") << "x";
  struct Case {
    std::string args;
    std::string message;
    std::string environment;
  };
  const Case cases[] = {
      {"--sheet s.png --bogus", "unknown argument '--bogus' (try --help)", ""},
      {"--png f -- extra", "unknown argument 'extra'", ""},
      {"", "no output chosen", ""},
      {"--png a --mp4 b.mp4", "choose one output", ""},
      {"--fps 0 --still 1 s.png", "--fps: '0'", ""},
      {"--still x s.png", "'x' is not a time", ""},
      {"--png f --from 5 --to 3", "--from 5 is not before --to 3", ""},
      {"--png f --to 61", "--to 61: past the soundtrack's end (the soundtrack is 60 s long)", ""},
      {"--still -1 s.png", "--still -1: before the soundtrack's start", ""},
      {"--sheet s.png --at 7,75", "--at 75: past the soundtrack's end", ""},
      {"--png f --from 0.1 --to 0.2 --fps 2", "no frame falls between 0.1 s and 0.2 s at 2 fps", ""},
      {"--png missing/frames", "cannot create frame directory 'missing/frames'", ""},
      {"--png file", "--png file: not a directory", ""},
      {"--still 1 missing/s.png", "directory 'missing' does not exist", ""},
      {"--still 1 .", "it is a directory", ""},
      {"--mp4 v.mp4", "needs the ffmpeg program, which is not on PATH", "PATH=/nonexistent"},
      {"--png f --part 3/2", "--part: '3/2' is not I/N", ""},
      {"--png f --part 0/2", "--part: '0/2' is not I/N", ""},
      {"--png f --part 2", "--part: '2' is not I/N", ""},
      {"--still 1 s.png --part 1/2", "--part goes with --png or --mp4", ""},
      {"--png f --from 1 --to 2 --fps 2 --part 1/3", "--part 1/3: the span has only 2 frames", ""},
      {"--join all.mp4", "--join needs the segments", ""},
      {"--join all.mp4 missing.mp4", "cannot read segment 'missing.mp4'", ""},
      {"--png f stray", "unknown argument 'stray'", ""},
      {"--warmup -1 --still 1 s.png", "--warmup: '-1' is not a whole number of frames", ""},
      {"--still 1 sized.png --size 1000x1000", "--size 1000x1000: not the frame's 16:9 shape", ""},
      {"--still 1 sized.png --size 0x0", "--size: '0x0' is not WIDTHxHEIGHT", ""},
      {"--still 1 sized.png --size 1920x", "--size: '1920x' is not WIDTHxHEIGHT", ""},
      {"--still 1 sized.png --size big", "--size: 'big' is not WIDTHxHEIGHT", ""},
      {"--still 1 sized.png --size 224x126", "--size 224x126: smaller than the smallest frame, 240x135", ""},
      {"--mp4 sized.mp4 --size 272x153", "--size 272x153: video needs even sides", ""},
      {"--join sized.mp4 file --size 272x153", "--size 272x153: video needs even sides", ""},
      // Wider than llvmpipe's largest texture, 16384: refused once the driver is asked.
      {"--png sized --size 16400x9225", "--size 16400x9225: larger than the GL driver draws, at most 16384 wide", ""},
  };
  for (const Case& c : cases) {
    const CaptureRun run = capture(dir, withSoundtrack(c.args), c.environment);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << c.args << ": " << run.stderrText;
    EXPECT_EQ(run.stderrText.find('\n'), run.stderrText.size() - 1) << c.args << ": " << run.stderrText;
  }
  // A WAV file whose format chunk says no channels, and no data chunk.
  std::ofstream(dir + "/noise.wav") << std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(16, '\0');
  std::ofstream(dir + "/noise.mp3") << std::string(4000, '\x5a');
  for (const auto& [soundtrack, message] : {
           std::pair{"nothing-here.wav", "cannot open soundtrack 'nothing-here.wav': no such file"},
           std::pair{"noise.wav", "cannot read soundtrack 'noise.wav': a WAV file without a readable format"},
           std::pair{"noise.mp3", "cannot open soundtrack 'noise.mp3': "},
       }) {
    const CaptureRun unusable = capture(dir, std::string("--still 1 s.png --soundtrack ") + soundtrack);
    EXPECT_EQ(unusable.status, 1) << soundtrack;
    // One line of its own (the player opening a file without a sound device may say so before).
    EXPECT_NE(unusable.stderrText.find(std::string("kyla-capture: ") + message), std::string::npos) << unusable.stderrText;
    EXPECT_EQ(unusable.stderrText.find("kyla-capture:"), unusable.stderrText.rfind("kyla-capture:")) << unusable.stderrText;
  }
  EXPECT_FALSE(std::ifstream(dir + "/s.png"));
  for (const char* output : {"sized.png", "sized.mp4", "sized"}) {
    struct stat info = {};
    EXPECT_NE(stat((dir + "/" + output).c_str(), &info), 0) << output << " was written";
  }
}

// Faults on the way out, met after rendering has begun: status 1, one line naming the file or the
// program, no video left that looks whole, and the PNGs written before the fault kept. The dying
// encoders are scripts named ffmpeg that take some of the first frame and then fail.
TEST(CaptureProgram, OutputFaultsLeaveNoUnfinishedVideo) {
  const std::string dir = makeTempDir();
  const std::string span = " --from 0 --to 0.15 --fps 20 --warmup 0";
  for (const char* name : {"fails", "killed"}) {
    const std::string bin = dir + "/" + name;
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    std::ofstream script(bin + "/ffmpeg");
    script << "#!/bin/sh\n[ \"$1\" = -version ] && exit 0\n"
              "for last; do :; done\nprintf 'ftyp, not a whole video' > \"${last#file:}\"\n"
              "head -c 1000000 >/dev/null\n"
           << (std::string(name) == "fails" ? "echo 'encoder: broken' >&2; exit 1\n" : "kill -KILL $$\n");
    script.close();
    ASSERT_EQ(chmod((bin + "/ffmpeg").c_str(), 0755), 0);
  }
  struct Case {
    std::string args;
    std::string message;
    std::string environment;
    const char* unfinished;  // a file that must not be left, or nullptr
  };
  std::vector<Case> cases = {
      {"--mp4 v.mp4" + span, "ffmpeg could not encode 'v.mp4'", "PATH=" + dir + "/fails:$PATH", "v.mp4"},
      {"--mp4 v.mp4" + span, "ffmpeg could not encode 'v.mp4'", "PATH=" + dir + "/killed:$PATH", "v.mp4"},
  };
  // The full disk is the /dev/full device; a bare root may lack it, and then a test writing there
  // as root would create a file in its place.
  struct stat full = {};
  const bool haveFull = stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode);
  if (haveFull) {
    ASSERT_EQ(mkdir((dir + "/frames").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/full", (dir + "/frames/000001.png").c_str()), 0);
    cases.push_back({"--still 0 /dev/full --warmup 0", "cannot write '/dev/full'", "", nullptr});
    cases.push_back({"--mp4 /dev/full" + span, "ffmpeg could not encode '/dev/full'", "", nullptr});
    cases.push_back({"--png frames" + span, "cannot write 'frames/000001.png'", "", "frames/000001.png.part"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + c.environment);
    const CaptureRun run = capture(dir, withSoundtrack(c.args), c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderrText.find("kyla-capture: " + c.message), std::string::npos) << run.stderrText;
    if (c.unfinished) {
      EXPECT_FALSE(std::ifstream(dir + "/" + c.unfinished)) << c.unfinished;
    }
  }
  if (!haveFull) {
    GTEST_SKIP() << "no /dev/full: the full-disk cases did not run";
  }
  EXPECT_TRUE(stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode)) << "/dev/full was removed or replaced";
  EXPECT_EQ(loadPng(dir + "/frames/000000.png").width, kFullFrameWidth) << "the frame written before the fault stays";
}

TEST(CaptureProgram, HelpExplainsEveryOption) {
  const std::string dir = makeTempDir();
  const std::string out = dir + "/help.txt";
  ASSERT_EQ(std::system(("'" + kCapture + "' --help > '" + out + "'").c_str()), 0);
  const std::string help = fileBytes(out);
  for (const char* option : {"--png", "--still", "--sheet", "--mp4", "--join", "--part", "--from", "--to", "--at", "--fps", "--warmup",
                             "--size", "--soundtrack", "--shaders", "Examples", "kyla-capture --still"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Another folder's shaders draw in place of the demo's, with the soundtrack's music: the example's
// bars stand in the bottom rows while the music plays and are gone in its silent last second. A
// folder that is not there is refused before anything is drawn (status 2), and a shader file that
// cannot be used with status 1.
TEST(CaptureProgram, ShadersFromAnotherFolderSeeTheMusic) {
  const std::string dir = makeTempDir();
  const std::string example = "--shaders '" KYLA_SOURCE_DIR "/examples/spectrum' --size 240x135 --warmup 0";
  // The mean level of the bottom fifth of the frame but its last rows (the smoothed line at rest).
  const auto barsLevel = [&](const char* seconds) {
    const std::string name = dir + "/" + seconds + ".png";
    const CaptureRun run = capture(dir, withSoundtrack(example + " --still " + seconds + " '" + name + "'"));
    EXPECT_EQ(run.status, 0) << run.stderrText;
    const Image frame = loadPng(name);
    double sum = 0;
    for (int y = frame.height * 4 / 5; y < frame.height * 19 / 20; ++y)
      for (int x = 0; x < frame.width; ++x) sum += frame.pixel(x, y)[0] + frame.pixel(x, y)[1] + frame.pixel(x, y)[2];
    return sum / (3.0 * frame.width * (frame.height * 19 / 20 - frame.height * 4 / 5));
  };
  const double playing = barsLevel("30");
  const double silent = barsLevel("59.5");
  EXPECT_GT(playing, 40.0) << silent;
  EXPECT_LT(silent, 15.0) << playing;

  const CaptureRun missing = capture(dir, withSoundtrack("--shaders '" + dir + "/none' --still 1 x.png"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.stderrText.find("--shaders: '" + dir + "/none' is not a folder"), std::string::npos)
      << missing.stderrText;
  const std::string broken = dir + "/broken";
  std::filesystem::copy(KYLA_SOURCE_DIR "/examples/spectrum", broken);
  std::ofstream(broken + "/post.frag") << std::string("void main() {}\0", 15);
  const CaptureRun unusable = capture(dir, withSoundtrack("--shaders '" + broken + "' --still 1 x.png"));
  EXPECT_EQ(unusable.status, 1);
  EXPECT_NE(unusable.stderrText.find("--shaders: cannot read '" + broken + "/post.frag'"), std::string::npos)
      << unusable.stderrText;
  EXPECT_FALSE(std::ifstream(dir + "/x.png"));
}

// The writer holds a fixed number of frames, whatever their size: the one being written and one
// waiting. A renderer that runs ahead of the writer waits at the next frame instead of queueing it.
TEST(CaptureWriter, HoldsOneFrameBesidesTheOneBeingWritten) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::vector<std::int64_t> written;
  FrameWriter writer([&](std::int64_t n, const Image&) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
    written.push_back(n);
    return true;
  });
  EXPECT_TRUE(writer.push(0, makeImage(4, 4)));  // being written, held up
  EXPECT_TRUE(writer.push(1, makeImage(4, 4)));  // waiting
  std::future<bool> third = std::async(std::launch::async, [&] { return writer.push(2, makeImage(4, 4)); });
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
      << "a third frame was taken while two were held";
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  EXPECT_TRUE(third.get());
  writer.finish();
  EXPECT_EQ(written, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(writer.written(), 3);
}
