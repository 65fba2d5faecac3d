// The editing build's work before each frame: shader reload (on save, through a folder watch, and
// on Ctrl+S), and keys that move the soundtrack, which is the picture's clock.
//
//   Space  play / pause        Left, Right  5 s back / forward (clamped)        Home  to 0 s
//   L      set A, then B (loop between them), then clear the loop
//   , .    while paused, one frame (1/60 s) back / forward (clamped)
//   Tab    overlay on / off
//
// The mouse on the timeline strip (timeline_strip.h) seeks, scrubs and sets the loop too.
//
// A key acts once per press, in the order pressed: holding it does not repeat, and every press that
// came during a slow frame acts. When playback reaches the end of the
// soundtrack it pauses there, so the last frame can be looked at and the soundtrack scrubbed back.
// While a loop is set and the soundtrack plays, a position past B or before A goes back to A.
// Depends on the frame driver's input, the platform layer's folder watch, and on SoundtrackPlayer.
#pragma once

#include <cstdint>

#include "frame_driver.h"
#include "pipeline.h"
#include "soundtrack_player.h"

inline constexpr double kSeekStepSeconds = 5.0;
inline constexpr double kFrameStepSeconds = 1.0 / 60;
// Saves that come closer together than this are one save: editors write, then rename or write again.
inline constexpr std::uint32_t kSaveSettleMilliseconds = 150;

enum class LoopState { None, ASet, Looping };
// What the left button held on the timeline strip does: scrub, or span a loop (with Shift).
enum class StripDrag { None, Scrub, Loop };

// What the transport remembers between frames.
struct Transport {
  bool wasAtEnd = false;  // the position had reached the length at the previous frame
  LoopState loop = LoopState::None;
  double loopA = 0;  // seconds; A <= B once looping
  double loopB = 0;
  bool overlay = false;  // Tab flips it; the timeline strip is shown with it
  StripDrag drag = StripDrag::None;
  double dragFrom = 0;  // seconds: where the drag began on the strip, and where it is now
  double dragTo = 0;
};

// Shader files reported changed by the folder watch, waiting for the saves to settle.
struct ShaderWatch {
  bool on = false;
  bool changed[kShaderSourceCount] = {};  // by shader slot
  std::uint32_t lastChangeAt = 0;         // platform milliseconds of the latest change seen
};

// Acts on the transport keys pressed and the strip's mouse events since the previous frame, keeps
// a playing loop within
// [A, B], then pauses the player on the frame where the position first reaches the length.
void applyTransport(Transport& transport, SoundtrackPlayer& player, const FrameInput& input);

// Starts watching shaderFolder(); false (having said why) when it cannot be watched.
bool startShaderWatch(ShaderWatch& watch);

// Takes the changes the watch has queued, and once none has come for kSaveSettleMilliseconds,
// rebuilds the program of each shader file changed. Does nothing while the watch is off.
void reloadChangedShaders(ShaderWatch& watch, Pipeline& pipeline);

// Everything the editing build does before a frame: reload on save, Ctrl+S, then the transport.
void editFrame(Transport& transport, ShaderWatch& watch, Pipeline& pipeline, SoundtrackPlayer& player,
               const FrameInput& input);
