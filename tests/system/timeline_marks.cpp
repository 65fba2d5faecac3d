// Prints the seconds of the timeline's marks, one a line, for the scripts that look for them on
// screen.
#include <cstdio>

#include "timeline.h"

int main() {
  for (const TimelineMark& mark : kTimelineMarks) std::printf("%g\n", mark.seconds);
}
