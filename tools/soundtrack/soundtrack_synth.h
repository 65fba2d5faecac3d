// The demo's own soundtrack, synthesised: a detuned saw pad over a four-chord loop, a pulse-wave
// bass in eighths, and from the aberration's rise an arpeggio with a ping-pong echo and off-beat
// hats. Its envelope follows the timeline (src/timeline.h): it rises through the fade in, is
// fullest once the aberration rises, falls away from the fade out's start and is silent for its
// last second, and it lasts until the camera comes to rest.
//
// Deterministic to the bit: one thread, integer phases and timing, and no library maths (no sin,
// exp or pow), only IEEE additions and multiplications in a fixed order.
#pragma once

#include <vector>

#include "timeline.h"
#include "wav_file.h"

inline constexpr int kSoundtrackRate = 44100;
// 105 beats per minute, four to the bar, the first on the soundtrack's first sample.
inline constexpr int kSoundtrackSamplesPerBeat = 25200;
inline constexpr int kSoundtrackSeconds = static_cast<int>(kCameraAtRest.seconds);
// The sound falls away from the fade out's start until its last second, which is silence, so that
// the run ends on quiet rather than on a cut; the picture is black a second before.
inline constexpr double kSoundtrackSilentFrom = kSoundtrackSeconds - 1.0;  // seconds

WavFormat soundtrackFormat();

// Interleaved stereo samples in [-1, 1], kSoundtrackSeconds long.
std::vector<float> synthesizeSoundtrack();
