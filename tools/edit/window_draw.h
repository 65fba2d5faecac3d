// Drawing into the window after the frame, for the overlay and the timeline strip: filled
// rectangles and the overlay font's text, in window pixels counted from the top left. Plain GL
// 1.1 (glRectf, glColor4f in the identity transform, no program bound), which every build's
// driver has; the caller binds framebuffer 0 with a viewport of the whole window.
#pragma once

#include <string>

#include "overlay_font.h"

// The window being drawn into, in pixels.
struct WindowSize {
  int width;
  int height;
};

// Horizontal room a character takes at a scale (window pixels per font pixel), its gap included.
constexpr int textAdvance(int scale) { return (kGlyphColumns + 1) * scale; }
constexpr int textWidth(int characters, int scale) { return characters * textAdvance(scale); }

void fillRect(int x, int y, int width, int height, WindowSize window);

// One line of text with its top left at (x, y), in the current colour.
void drawString(const std::string& text, int x, int y, int scale, WindowSize window);
