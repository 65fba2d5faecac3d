// The command line of kyla-capture and its checks. Times are whole microseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame_schedule.h"
#include "frame_size.h"
#include "soundtrack_player.h"

enum class CaptureOutput { None, PngSequence, Still, Sheet, Mp4, Join };

inline constexpr int kMaxFps = 1000;  // beyond this, frames would share their millisecond
// A part starts from empty targets. The echo halves every frame; after five frames, what is left
// is only the 8-bit targets' rounding, which does not fade. 8 is past that and equal to a whole
// capture's warm-up, so that the first part's frames are the whole capture's to the byte.
inline constexpr int kDefaultPartWarmup = kDefaultWarmup;
inline constexpr int kDefaultSheetWarmup = 3;  // paid once per still of a sheet

struct CaptureOptions {
  CaptureOutput output = CaptureOutput::None;
  std::string path;  // the output: a directory for --png, else a file
  std::int64_t stillUs = 0;
  std::vector<std::int64_t> sheetUs;  // empty until resolved: the timeline at a glance (src/timeline.h)
  std::optional<std::int64_t> fromUs;
  std::optional<std::int64_t> toUs;  // unset: the soundtrack's end
  int fps = kDefaultFps;
  std::optional<int> warmup;
  int part = 0;  // --part I/N: the I-th of N slices of the span; 0 of 0 is the whole span
  int parts = 0;
  std::vector<std::string> segments;  // --join's inputs, in order
  std::string soundtrack = kSoundtrackFile;
  FrameSize size;  // checked against the GL driver's limits once it is there (checkFrameSizeFits)
  bool help = false;

  int warmupFrames() const {
    return warmup.value_or(output == CaptureOutput::Sheet ? kDefaultSheetWarmup : parts != 0 ? kDefaultPartWarmup : kDefaultWarmup);
  }
};

// Fills options from argv: each option and its value on its own. Returns "" on success (or at
// --help, with options.help set), else a one-line description of the problem.
std::string parseCaptureOptions(int argc, char* argv[], CaptureOptions& options);

// Checks that the options parsed go together: one output, and the options that go with it. Returns
// "" or the problem.
std::string checkCaptureOptions(const CaptureOptions& options);

// Checks the times against the soundtrack's length and fills in the defaults that depend on it
// (the end of the span, the sheet's moments within the soundtrack). Returns "" or the problem.
std::string resolveCaptureTimes(CaptureOptions& options, std::int64_t lengthUs);

// Checks the size against the largest frame the GL driver can draw. Returns "" or the problem.
std::string checkFrameSizeFits(FrameSize size, FrameSize largest);

// Checks that the output can be written: its directory exists and takes new files. A --png
// directory that does not exist yet is created. Returns "" or the problem.
std::string checkCaptureOutput(const CaptureOptions& options);

// "3840x2160".
std::string formatFrameSize(FrameSize size);

// "12.5" for 12500000, "-0.25" for -250000: seconds with as many decimals as the value needs.
std::string formatSeconds(std::int64_t us);

// The --help text.
const char* captureUsage();
