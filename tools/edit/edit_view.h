// How the editing build shows a frame. Full screen, the post pass draws into the window as in the
// demo. In a window of another size, the post pass draws into a 1920x1080 frame of its own, which
// is scaled into the window, letterboxed, so the picture is the one the demo draws. The overlay
// and the timeline strip along the window's bottom are drawn after that, into the window only:
// they never enter the render targets.
//
// Depends on the pipeline, the platform layer's drawable size, GL 3.0 framebuffer blits and the
// timeline strip (timeline_strip.h).
#pragma once

#include <cstdint>
#include <string>

#include "edit_frame.h"
#include "pipeline.h"
#include "waveform.h"

// A rectangle in window pixels, from the bottom left as GL counts them.
struct WindowRect {
  int x;
  int y;
  int width;
  int height;
};

// The largest rectangle of the frame's shape (16:9) centred in a window of this size.
WindowRect letterbox(int windowWidth, int windowHeight);

// A position as the overlay shows it, m:ss.mmm ("1:05.250"); negative positions read as 0.
std::string formatPosition(double seconds);

// The overlay's lines for a frame at `seconds` that took frameMilliseconds since the previous one.
std::string overlayText(double seconds, double frameMilliseconds, bool playing, const Transport& transport,
                        const std::string& error);

struct EditView {
  bool windowed = false;
  GLuint frame = 0;        // the 1920x1080 colour the post pass draws into, when windowed
  GLuint framebuffer = 0;  // draws into frame
  std::uint32_t lastFrameAt = 0;
  double frameMilliseconds = 0;
  const Waveform* waveform = nullptr;  // the strip's waveform, drawn once it is ready
};

// When windowed, makes the frame and points the post pass at it.
void setUpEditView(EditView& view, Pipeline& pipeline, bool windowed);

// Draws a frame at the player's position, shows it in the window with the overlay and the strip
// when they are on, and presents it. Returns the position drawn.
double drawEditFrame(EditView& view, Pipeline& pipeline, SoundtrackPlayer& player, const Transport& transport);

// kyla-edit's frame loop: the editing work (editFrame), then the frame, until Escape is down. Unlike
// the demo's loop it does not end at the soundtrack's end, where the transport pauses.
void runEditLoop(EditView& view, Transport& transport, ShaderWatch& watch, Pipeline& pipeline,
                 SoundtrackPlayer& player);
