// kyla-edit's render scale and its full-size still.
//
//   [  frame one step smaller (faster)     ]  one step larger (sharper)     (render_scale.h's ladder)
//   F  while paused: the paused position drawn at 1920x1080 as kyla-capture --still draws it (its
//      warm-up frames, one per loop turn so the overlay shows the progress), then shown until F
//      again, or until the position moves or playback starts: back to the live scale.
//
// A scale change carries the targets over (resizePipelineKeepingContent), so the echo goes on. `auto` times a
// few frames at the smallest step at start and picks a step once; it never changes it afterwards.
// The steps and auto's timing are scale_control.h's, which the web page shares.
// Depends on the pipeline, the frame driver, the shader reload's running sources and the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame_driver.h"
#include "pipeline.h"
#include "scale_control.h"
#include "soundtrack_player.h"

struct FullSizeStill {
  bool on = false;
  Pipeline pipeline;                  // 1920x1080, empty targets, as the capture tool starts
  std::vector<std::int64_t> frames;   // stillFrames of the paused position: warm-up, then the still
  std::size_t drawn = 0;
  double position = 0;                // seconds, the paused position it shows
  std::uint32_t startedAt = 0;        // platform milliseconds
  std::uint32_t tookMilliseconds = 0; // once all frames are drawn
};

struct EditScale {
  ScaleControl control;
  FullSizeStill still;
};

// The pipeline's size for a choice: the step asked for, or for auto the smallest step, which
// startEditScale then times.
FrameSize startingFrameSize(const ScaleChoice& choice);

// Sets the scale to the choice. For auto, draws kAutoScaleTimedFrames frames at the player's
// position at the smallest step, takes the fastest, and rescales to the step autoScaleStep picks.
void startEditScale(EditScale& scale, const ScaleChoice& choice, Pipeline& pipeline, SoundtrackPlayer& player);

// Leaves the still when the position has moved or playback started, then acts on the frame's
// presses of [, ] and F in order.
void applyScaleKeys(EditScale& scale, Pipeline& pipeline, SoundtrackPlayer& player, const FrameInput& input);

// After the GL context was lost and given back: a still that was on (drawing or shown) is drawn
// again from its first frame, at the same position, in objects made anew.
void remakeFullSizeStill(FullSizeStill& still);

// While the still is drawing, draws its next frame. True while the still is on (drawing or shown):
// the live frame is not drawn then.
bool advanceFullSizeStill(EditScale& scale);

// The live frames drawn since the first one, for the rate kyla-edit reports at its end.
struct FrameCount {
  FrameRate rate;
  int step = -1;  // the scale counted at
};

// Counts a frame of the loop; frames of the full-size still, and a scale change, start it again.
void countFrame(FrameCount& count, const EditScale& scale);

// Says on standard output how many live frames the last stretch at one scale drew, and their rate.
void reportFrameCount(const FrameCount& count, const EditScale& scale);

// The overlay's line about the scale: step and frame size; or the still's progress.
std::string scaleOverlayLine(const EditScale& scale, FrameSize liveSize);
