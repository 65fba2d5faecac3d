// Which frames an offline rendering of the demo draws, at a fixed frame rate instead of the
// playing soundtrack, and the frame time each one sees: the capture tool's frames, and the web
// page's test frames, which must be the same frames. Times are whole microseconds from the start
// of the soundtrack; frame n at fps frames per second is the one shown from n / fps seconds on.
// Everything is integer arithmetic, so a time such as 0.1 s at 30 fps lands on exactly the frame
// it names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int64_t kMicrosecondsPerSecond = 1000000;
inline constexpr int kDefaultFps = 60;
// Frames drawn ahead of a still so that the echo, which starts from empty targets, has settled.
inline constexpr int kDefaultWarmup = 8;

// Seconds as whole microseconds ("12", "7.25", "-1"); at most six decimals and no exponent, so
// the value is exact. False for anything else.
bool parseSeconds(const std::string& text, std::int64_t& us);

// trunc(n * 1000 / fps) milliseconds: the demo's frame time for a position of n / fps seconds.
inline std::int32_t captureFrameMs(std::int64_t frame, int fps) {
  return static_cast<std::int32_t>(frame * 1000 / fps);
}

// The first frame n with n / fps >= us.
inline std::int64_t firstFrameFrom(std::int64_t us, int fps) {
  return (us * fps + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond;
}

// The frame on screen at us: the last n with n / fps <= us.
inline std::int64_t frameShownAt(std::int64_t us, int fps) { return us * fps / kMicrosecondsPerSecond; }

struct FrameSpan {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

// The frames n with from <= n / fps < to.
inline FrameSpan framesBetween(std::int64_t fromUs, std::int64_t toUs, int fps) {
  const std::int64_t first = firstFrameFrom(fromUs, fps);
  return {first, std::max<std::int64_t>(0, firstFrameFrom(toUs, fps) - first)};
}

// count * part / parts, exact and without overflow for any count of frames: count is split into
// whole multiples of parts and a rest below parts.
inline std::int64_t shareOf(std::int64_t count, int part, int parts) {
  return count / parts * part + count % parts * part / parts;
}

// The part-th of `parts` contiguous slices of the span (part from 1 to parts), as even as whole
// frames allow: the slices follow each other without a gap and together are the span.
inline FrameSpan partOf(FrameSpan span, int part, int parts) {
  const std::int64_t first = span.first + shareOf(span.count, part - 1, parts);
  return {first, span.first + shareOf(span.count, part, parts) - first};
}

// The frame rendered `before` frames ahead of frame n to warm the echo up. There is nothing
// before the soundtrack's start, so frames that would fall before it repeat frame 0.
inline std::int64_t warmupFrame(std::int64_t frame, std::int64_t before) {
  return std::max<std::int64_t>(0, frame - before);
}

// The frames drawn to show frame n after `warmup` warm-up frames, in order: the warm-up frames,
// then n itself, last.
inline std::vector<std::int64_t> framesLeadingTo(std::int64_t frame, int warmup) {
  std::vector<std::int64_t> frames;
  for (int before = warmup; before >= 0; --before) frames.push_back(warmupFrame(frame, before));
  return frames;
}

// The frames drawn for the still at us, seen at fps frames per second, with `warmup` warm-up
// frames: kyla-capture --still's and the web page's test frame. The still is the last.
inline std::vector<std::int64_t> stillFrames(std::int64_t us, int fps, int warmup) {
  return framesLeadingTo(frameShownAt(us, fps), warmup);
}
