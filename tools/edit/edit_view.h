// How the editing build shows a frame. The post pass draws into a frame of its own at the render
// scale's size (edit_scale.h), which is scaled into the window or screen with linear filtering,
// letterboxed; at scale 1 on a 1920x1080 screen that is the demo's picture pixel for pixel. The
// overlay and the timeline strip along the window's bottom are drawn after that, into the window
// only, at the window's own resolution: they never enter the render targets and stay sharp at any
// scale.
//
// Depends on the pipeline, the platform layer's drawable size, GL 3.0 framebuffer blits and the
// timeline strip (timeline_strip.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "edit_frame.h"
#include "edit_scale.h"
#include "pipeline.h"
#include "waveform.h"
#include "window_draw.h"

// A rectangle in window pixels, from the bottom left as GL counts them.
struct WindowRect {
  int x;
  int y;
  int width;
  int height;
};

// The largest rectangle of the frame's shape (16:9) centred in a window of this size.
WindowRect letterbox(int windowWidth, int windowHeight);

// Clears the window to black and scales the pipeline's own frame (drawIntoOwnFrame) into its
// letterbox with linear filtering. Returns the window's size; 0 by 0, with nothing drawn, when it
// has none (minimised).
WindowSize showFrameInWindow(const Pipeline& shown);

// A position as the overlay shows it, m:ss.mmm ("1:05.250"); negative positions read as 0.
std::string formatPosition(double seconds);

// The overlay's lines for a frame at `seconds` that took frameMilliseconds since the previous one:
// position and timing, the loop and the music's tempo when given, the scale's line when given,
// then the error, last.
std::string overlayText(double seconds, double frameMilliseconds, bool playing, const Transport& transport,
                        const std::string& error, const std::string& scaleLine = "", const std::string& tempo = "");

struct EditView {
  EditScale scale;
  std::uint32_t lastFrameAt = 0;
  double frameMilliseconds = 0;
  const Waveform* waveform = nullptr;  // the strip's waveform, drawn once it is ready
  int overlayBottom = 0;               // the last frame's overlay's lower edge, window pixels from the top; 0: off
};

// Points the post pass at a frame of its own, and sets the render scale to the choice.
void setUpEditView(EditView& view, Pipeline& pipeline, const ScaleChoice& scale, SoundtrackPlayer& player);

// Draws a frame at the player's position (or, while the full-size still is on, its next frame) and
// shows it in the window with the overlay and the strip when they are on; the frame driver
// presents it. Returns the position drawn.
double drawEditFrame(EditView& view, Pipeline& pipeline, SoundtrackPlayer& player, const Transport& transport);

// kyla-edit's policy over the frame driver: the editing work (editFrame, the scale keys) on the
// frame's input, then the frame, until Escape is down. Unlike the demo it does not end at the
// soundtrack's end, where the transport pauses. afterEdit, when given, runs each turn after the
// editing work and before the frame is drawn (the web page's own part: its canvas and its pane).
void runEditLoop(EditView& view, Transport& transport, ShaderWatch& watch, Pipeline& pipeline,
                 SoundtrackPlayer& player, const std::function<void()>& afterEdit = {});
