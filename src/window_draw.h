// Drawing into the window after the frame, for the overlay and the timeline strip: filled
// rectangles and the overlay font's text, in window pixels counted from the top left, each in the
// colour last set.
//
// The calls only queue: every rectangle (a glyph's pixel is one) becomes two triangles in one
// vertex array, and flushWindowDraw() draws the lot with one draw call through one tiny program,
// in the order queued. The program is GLSL 3.30 on the desktop's GL and GLSL ES 3.00 on WebGL 2,
// so the same calls give the same pixels in both. The caller binds the window's framebuffer with a
// viewport of the whole window before the flush; the flush leaves no program, vertex array or
// buffer bound.
//
// The GL objects are made at the first flush in the current context and kept; releaseWindowDraw()
// deletes them (before the context goes, or after it was lost, so that the next flush makes them
// again).
//
// Depends on platform/gl.h and the overlay font.
#pragma once

#include <string>
#include <vector>

#include "overlay_font.h"

// The window being drawn into, in pixels.
struct WindowSize {
  int width;
  int height;
};

// Horizontal room a character takes at a scale (window pixels per font pixel), its gap included.
constexpr int textAdvance(int scale) { return (kGlyphColumns + 1) * scale; }
constexpr int textWidth(int characters, int scale) { return characters * textAdvance(scale); }

// The colour of what is queued next, each part from 0 to 1 (stored as 8 bits, as the window keeps it).
void setDrawColour(float red, float green, float blue, float alpha = 1.0f);

void fillRect(int x, int y, int width, int height, WindowSize window);

// One line of text with its top left at (x, y), in the current colour.
void drawString(const std::string& text, int x, int y, int scale, WindowSize window);

// What drawString fills: one square of scale window pixels per lit pixel of the text's glyphs.
struct PixelRect {
  int x, y, width, height;
};
std::vector<PixelRect> textRects(const std::string& text, int x, int y, int scale);

// Draws what was queued, in one draw call, and empties the queue.
void flushWindowDraw();

// Deletes the layer's GL objects and drops anything queued.
void releaseWindowDraw();
