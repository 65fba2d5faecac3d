// The MP4 output: the ffmpeg program, started with raw RGB frames on its standard input and the
// soundtrack's audio cut to the captured span, encoding H.264 and AAC into one file; and the
// join of such files, captured in parts, into one. The caller says what to make (paths, the
// frames, the rate, the size); every ffmpeg argument is written here.
//
// The encoding follows the video sites' upload recommendations, and the stream is tagged with its
// colour conversion so that players do not guess; videoEncodingTable lists it, made from the
// values the arguments use, for kyla-capture --help. A join copies the segments' video as it is and gives every frame the timestamps a capture in
// one piece gives it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame_image.h"
#include "frame_schedule.h"

// The programs, found on PATH.
inline constexpr const char* kFfmpeg = "ffmpeg";
inline constexpr const char* kFfprobe = "ffprobe";

// True when the program can be started, looked up on PATH as posix_spawnp does: it is run once
// with -version, its output dropped.
bool programStarts(const std::string& program);

struct VideoSettings {
  std::string output;      // the .mp4 file
  std::string soundtrack;  // the audio's source; empty: the video alone (a part's segment)
  FrameSpan span;          // the frames the video holds, at fps; the audio is cut to them
  int fps = kDefaultFps;
  int width = 0;
  int height = 0;
};

struct VideoPipe {
  pid_t pid = -1;
  int input = -1;  // ffmpeg's standard input
};

// Starts ffmpeg. It runs in a process group of its own, so a Ctrl+C meant for the capture does
// not cut the encoder off before the frames already sent are written. Returns false on failure.
bool startVideoPipe(VideoPipe& pipe, const VideoSettings& settings);
// Sends one frame; false when ffmpeg is no longer reading.
bool writeVideoFrame(VideoPipe& pipe, const Image& frame);
// Closes the input so that ffmpeg finishes the file, and waits for it. True when it succeeded.
bool finishVideoPipe(VideoPipe& pipe);

struct VideoSegment {
  std::string path;  // a video made by startVideoPipe without audio
  std::int64_t frames = 0;
};

struct VideoJoinSettings {
  std::string output;                 // the joined .mp4 file
  std::vector<VideoSegment> segments;  // in order
  std::string soundtrack;
  FrameSpan span;  // the frames the segments hold together, at fps
  int fps = kDefaultFps;
};

// Joins the segments' video into one stream, unchanged, with the soundtrack's audio for the span.
// ffmpeg reports its own errors on standard error. True on success.
bool joinVideoSegments(const VideoJoinSettings& settings);

// The encoding as the help lists it, one setting (colour, video, audio) a line, indented.
std::string videoEncodingTable();

// The number of frames in the file's first video stream, counted by ffprobe; -1 when it cannot
// be read.
std::int64_t countVideoFrames(const std::string& file);
