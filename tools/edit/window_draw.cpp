/*
 * Maps window pixels, counted from the top left, to GL's normalized coordinates with y flipped.
 * Text is drawn as one filled square per lit font pixel.
 */
#include "window_draw.h"

#include <cstdint>

#include "platform/gl.h"

void fillRect(int x, int y, int width, int height, WindowSize window) {
  const auto toX = [&](int px) { return 2.0f * static_cast<float>(px) / static_cast<float>(window.width) - 1.0f; };
  const auto toY = [&](int py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(window.height); };
  glRectf(toX(x), toY(y + height), toX(x + width), toY(y));
}

void drawString(const std::string& text, int x, int y, int scale, WindowSize window) {
  for (char c : text) {
    const std::uint8_t* rows = glyphOf(c);
    for (int row = 0; row < kGlyphRows; ++row)
      for (int col = 0; col < kGlyphColumns; ++col)
        if (rows[row] & (0x10 >> col)) fillRect(x + col * scale, y + row * scale, scale, scale, window);
    x += textAdvance(scale);
  }
}
