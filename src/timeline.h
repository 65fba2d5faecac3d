// The demo's timeline: the moments at which the picture changes, in seconds of the soundtrack, with
// a short label each for anything that draws them.
//
// The host reads this table: the generated soundtrack's envelope follows it, kyla-capture's
// contact sheet shows it, and kyla-edit's timeline strip draws its marks. The shaders cannot include it, so they repeat the numbers: post.frag's
// fade and aberration windows (FADE_IN_END and the others beside `ca`) and fragment.frag's camera
// path say that their home is here. tests/gl/timeline_test.cpp draws the shaders' windows at
// these marks and fails when the two drift apart: change both together.
#pragma once

#include <array>

struct TimelineMark {
  double seconds;
  const char* label;
};

// The picture starts from black, and the camera from its start pose.
inline constexpr TimelineMark kTimelineStart = {0.0, "start"};
inline constexpr TimelineMark kFadeInDone = {14.0, "fade in done"};
// The chromatic aberration starts to strengthen; it is at full strength when the camera rests.
inline constexpr TimelineMark kAberrationRises = {40.0, "aberration rises"};
inline constexpr TimelineMark kFadeOutStarts = {50.0, "fade out starts"};
inline constexpr TimelineMark kFadedToBlack = {58.0, "black"};
// The camera's glide ends and the aberration reaches its full strength.
inline constexpr TimelineMark kCameraAtRest = {60.0, "camera at rest"};

inline constexpr std::array<TimelineMark, 6> kTimelineMarks = {kTimelineStart,  kFadeInDone,    kAberrationRises,
                                                               kFadeOutStarts, kFadedToBlack, kCameraAtRest};

constexpr double midway(TimelineMark a, TimelineMark b) { return (a.seconds + b.seconds) / 2; }

// The timeline at a glance, for overviews such as the contact sheet: every mark that shows a
// picture (at the black one there is nothing to see), and a moment inside the fade in, the glide
// and the last stretch.
inline constexpr std::array<double, 8> kTimelineOverviewSeconds = {
    kTimelineStart.seconds,   midway(kTimelineStart, kFadeInDone),   kFadeInDone.seconds,
    midway(kTimelineStart, kCameraAtRest), kAberrationRises.seconds, kFadeOutStarts.seconds,
    midway(kFadeOutStarts, kCameraAtRest), kCameraAtRest.seconds};
