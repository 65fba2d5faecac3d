// Prints the seconds of the timeline's marks, one a line, for the scripts that look for them on
// screen. With WIDTHxHEIGHT and the soundtrack's length in seconds, prints instead the window
// columns that the timeline strip draws each mark's line in at that window size (placeMarks), one
// mark a line: the browser test finds the page's strip drawn with the same ones.
#include <cstdio>
#include <cstdlib>

#include "options.h"
#include "timeline.h"
#include "timeline_strip.h"

int main(int argc, char* argv[]) {
  if (argc == 1) {
    for (const TimelineMark& mark : kTimelineMarks) std::printf("%g\n", mark.seconds);
    return 0;
  }
  WindowSize window{};
  double length = 0;
  if (argc != 3 || !parseWidthByHeight(argv[1], window.width, window.height) || !parseNumber(argv[2], length)) {
    std::fprintf(stderr, "usage: timeline-marks [WIDTHxHEIGHT LENGTH_SECONDS]\n");
    return 2;
  }
  // A line is the text scale's columns wide, kept inside the window at its right edge.
  const int lineWidth = stripLayout(window).textScale;
  for (const PlacedMark& mark : placeMarks(window, length)) {
    const int first = mark.column < window.width - lineWidth ? mark.column : window.width - lineWidth;
    for (int column = first; column < first + lineWidth; ++column) std::printf(column == first ? "%d" : " %d", column);
    std::printf("\n");
  }
  return 0;
}
