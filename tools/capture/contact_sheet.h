// The contact sheet: quarter-size frames in a grid of up to four columns, each labelled with its
// time in seconds in its lower left corner, in letters that follow the frames' size.
#pragma once

#include <cstdint>
#include <vector>

#include "frame_image.h"

inline constexpr int kSheetScale = 4;  // each cell is a quarter of the frame across: 480x270 at 1920x1080
inline constexpr int kSheetColumns = 4;

struct SheetCell {
  Image small;  // the frame downscaled by kSheetScale
  std::int64_t us = 0;
};

Image composeContactSheet(const std::vector<SheetCell>& cells);
