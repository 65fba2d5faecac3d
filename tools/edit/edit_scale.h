// kyla-edit's render scale and its full-size still.
//
//   [  frame one step smaller (faster)     ]  one step larger (sharper)     (render_scale.h's ladder)
//   F  while paused: the paused position drawn at 1920x1080 as kyla-capture --still draws it (its
//      warm-up frames, one per loop turn so the overlay shows the progress), then shown until F
//      again, or until the position moves or playback starts: back to the live scale.
//
// A scale change carries the targets over (resizePipelineKeepingContent), so the echo goes on. `auto` times one
// frame at the smallest step at start and picks a step once; it never changes it afterwards.
// Depends on the pipeline, the shader reload's running sources, the platform's keys and clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pipeline.h"
#include "render_scale.h"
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
  int step = 0;                       // index into kScaleDivisors
  bool wasDown[3] = {};               // [, ], F at the previous frame
  double autoMeasuredMilliseconds = 0;  // the frame timed for auto, 0 when not asked for
  FullSizeStill still;
};

// The pipeline's size for a choice: the step asked for, or for auto the smallest step, which
// chooseAutoScale then times.
FrameSize startingFrameSize(const ScaleChoice& choice);

// Sets the scale to the choice. For auto, draws kAutoScaleTimedFrames frames at the player's
// position at the smallest step, takes the fastest, and rescales to the step autoScaleStep picks.
void startEditScale(EditScale& scale, const ScaleChoice& choice, Pipeline& pipeline, SoundtrackPlayer& player);

// Acts on [, ] and F pressed since the previous frame, and leaves the still when the position has
// moved or playback started.
void applyScaleKeys(EditScale& scale, Pipeline& pipeline, SoundtrackPlayer& player);

// While the still is drawing, draws its next frame. True while the still is on (drawing or shown):
// the live frame is not drawn then.
bool advanceFullSizeStill(EditScale& scale);

// The live frames drawn since the first one, for the rate kyla-edit reports at its end.
struct FrameCount {
  int frames = -1;  // the first frame starts the count
  std::uint32_t since = 0;
  int step = -1;    // the scale counted at
};

// Counts a frame of the loop; frames of the full-size still, and a scale change, start it again.
void countFrame(FrameCount& count, const EditScale& scale);

// Says on standard output how many live frames the last stretch at one scale drew, and their rate.
void reportFrameCount(const FrameCount& count, const EditScale& scale);

// The overlay's line about the scale: step and frame size; or the still's progress.
std::string scaleOverlayLine(const EditScale& scale, FrameSize liveSize);
