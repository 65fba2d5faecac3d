// The size of the frame the passes draw: 1920x1080 unless a program chooses another of the same
// 16:9 shape. The targets, the viewport, the read-back and each shader's R follow it; every other
// constant of the shaders (the marcher's pixel radius, the kernels' steps in screen fractions,
// the aspect factor) stays, so a frame of any size samples the same picture, denser or sparser.
// Those constants are fractions of the full frame, kFullFrameWidth x kFullFrameHeight, which each
// shader names FULL_FRAME beside its R.
//
// The shaders keep their size as written, kFrameSizeLine; sourceAtFrameSize is the one place
// that puts another size into a program's text, for the desktop's sources and the web's alike.
#pragma once

#include <string>

inline constexpr int kFullFrameWidth = 1920;
inline constexpr int kFullFrameHeight = 1080;

struct FrameSize {
  int width = kFullFrameWidth;
  int height = kFullFrameHeight;

  bool operator==(const FrameSize&) const = default;
};

// The smallest frame a program may choose, an eighth of 1920x1080 (the render scale's smallest
// step): below it the picture's detail is lost in the kernels' steps.
inline constexpr FrameSize kSmallestFrameSize = {240, 135};

// The line of every pass's source that holds the frame's size in pixels.
inline constexpr char kFrameSizeLine[] = "const vec2 R = vec2(1920, 1080);";

// True when the size has the frame's shape, width * 9 == height * 16.
inline bool isSixteenByNine(FrameSize size) {
  return static_cast<long long>(size.width) * 9 == static_cast<long long>(size.height) * 16;
}

// The source with its kFrameSizeLine set to the size, into text. False, with text untouched,
// when the source has no such line: it would draw at 1920x1080 whatever the targets' size.
bool sourceAtFrameSize(const char* source, FrameSize size, std::string& text);
