// The frame driver: the one loop that the demo, kyla-capture, kyla-edit and the web page draw their
// frames through. The driver owns the loop's shape: each turn it takes the input that came since
// the previous turn (key presses and mouse events, queued by the platform so that none is lost
// however slow the frame), hands it to the program's turn, presents the frame when the turn asks,
// and ends the loop after a turn that says it was the last, or once Escape is down (Ctrl+C and
// SIGTERM read as Escape). A program keeps only its policy: where its frame's time comes from,
// what its keys do, when it ends.
//
// A frame's time is a value (FrameTime): the soundtrack player's position, read inside the frame
// as the demo reads it, or frame n at a fixed rate. drawFrameAt draws at it and advances the
// pipeline's parity, so the echo's parity is never flipped by hand.
//
// The loop blocks only in the platform's swap, which the web platform serves by yielding to the
// browser (ASYNCIFY), so the same loop runs on every platform.
//
// Depends on the pipeline, the soundtrack player and the platform layer's input, swap and clock.
#pragma once

#include <cstdint>
#include <vector>

#include "pipeline.h"
#include "platform/platform.h"
#include "soundtrack_player.h"

// Where a frame's time comes from: the player's position (when player is set), else frame n at
// fps frames per second (frame_schedule.h's captureFrameMs).
struct FrameTime {
  SoundtrackPlayer* player = nullptr;
  std::int64_t frame = 0;
  int fps = 0;
};

inline FrameTime playerTime(SoundtrackPlayer& player) { return {&player, 0, 0}; }
inline FrameTime frameAtRate(std::int64_t frame, int fps) { return {nullptr, frame, fps}; }

// Draws the frame's three passes at the time and advances the parity: the next frame reads this
// one. The player's position is read once, inside the frame (drawFrame). Does not present.
// Returns the frame's time in seconds: the position read, or n / fps.
double drawFrameAt(Pipeline& pipeline, const FrameTime& time);

// The input that came since the previous turn, oldest first.
struct FrameInput {
  std::vector<Key> presses;
  std::vector<MouseEvent> mouse;
};

// What a program's turn did: whether its frame is to be presented, and whether it was the last.
struct FrameTurn {
  bool present = true;
  bool last = false;
};

// Polls the window's events and takes the key presses and mouse events queued since the last call.
FrameInput takeFrameInput();

enum class FramesEnd { Done, Stopped };

// Runs turns until one says it was the last (Done) or Escape is down after a turn (Stopped). The
// turn is called as turn(const FrameInput&) and returns a FrameTurn. The frame that meets an exit
// is still presented.
template <typename Turn>
FramesEnd runFrames(Turn&& turn) {
  for (;;) {
    const FrameTurn done = turn(takeFrameInput());
    if (done.present) platformSwapBuffers();
    if (done.last) return FramesEnd::Done;
    if (platformKeyDown(Key::Escape)) return FramesEnd::Stopped;
  }
}

// Frames counted over a stretch of time, for a frame rate; the first frame counted starts it.
struct FrameRate {
  int frames = -1;
  std::uint32_t since = 0;  // platform milliseconds of the first frame
};

// Counts a frame drawn at now (platform milliseconds).
void countFrame(FrameRate& rate, std::uint32_t now);

// The seconds since the first frame counted, and the frames after it per second (0 without any).
double frameRateSeconds(const FrameRate& rate, std::uint32_t now);
double framesPerSecond(const FrameRate& rate, std::uint32_t now);
