// kyla-edit's command line: the window, the render scale and the file watch. Depends on the
// options library and the render scale's ladder only, so that tests and the fuzz target drive it
// without a display.
#pragma once

#include <string>

#include "render_scale.h"

// Each side of --window at most: the largest texture a common driver takes.
inline constexpr int kLargestWindowSide = 16384;

struct EditOptions {
  int width = 0;  // --window's size; 0 by 0 is full screen
  int height = 0;
  bool watchFiles = true;
  ScaleChoice scale;  // 1 unless --scale says otherwise
  bool help = false;
};

// Fills options from argv (getopt_long's state is reset first). Returns "" on success (or at
// --help, with options.help set), else a one-line description of the problem, without the
// program's name.
std::string parseEditOptions(int argc, char* argv[], EditOptions& options);
