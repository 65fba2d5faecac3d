// The demo's timeline marks that the strip draws: the moments at which the picture changes, in
// seconds of the soundtrack, with a short label each.
#pragma once
#include <array>
struct TimelineMark {
  double seconds;
  const char* label;
};
inline constexpr std::array<TimelineMark, 6> kTimelineMarks = {{{0.0, "start"},
                                                                 {14.0, "fade in done"},
                                                                 {40.0, "aberration rises"},
                                                                 {50.0, "fade out starts"},
                                                                 {58.0, "black"},
                                                                 {60.0, "camera at rest"}}};
