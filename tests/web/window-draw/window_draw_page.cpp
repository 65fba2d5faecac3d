// The window drawing layer on the page's WebGL 2 canvas: draws a scene of rectangles, some
// reaching past the edges, and the font's text at three scales, in one flush, and prints every
// rectangle it queued as "rect X Y WIDTH HEIGHT RED GREEN BLUE" (text as its glyphs' squares), then
// "drawn". The browser test paints the same list and compares it with the canvas.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "platform/gl.h"
#include "platform/web.h"
#include "window_draw.h"

namespace {

constexpr WindowSize kWindow{317, 181};

void colour(std::uint8_t rgb[3]) {
  setDrawColour(static_cast<float>(rgb[0]) / 255.0f, static_cast<float>(rgb[1]) / 255.0f,
                static_cast<float>(rgb[2]) / 255.0f);
}

void rect(PixelRect r, const std::uint8_t rgb[3]) {
  fillRect(r.x, r.y, r.width, r.height, kWindow);
  std::printf("rect %d %d %d %d %d %d %d\n", r.x, r.y, r.width, r.height, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

int main() {
  webKeepDrawingBuffer();
  const DisplayMode mode{sizeof(DisplayMode), kDisplayModeWidthAndHeight, kWindow.width, kWindow.height};
  if (!platformOpenDisplay(mode)) return 1;
  glViewport(0, 0, kWindow.width, kWindow.height);
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::mt19937 random(1);
  const auto any = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  for (int i = 0; i < 300; ++i) {
    std::uint8_t rgb[3] = {static_cast<std::uint8_t>(any(0, 255)), static_cast<std::uint8_t>(any(0, 255)),
                           static_cast<std::uint8_t>(any(0, 255))};
    colour(rgb);
    const bool pixel = i % 5 == 0;
    rect({any(-20, kWindow.width + 5), any(-20, kWindow.height + 5), pixel ? 1 : any(0, kWindow.width / 3),
          pixel ? 1 : any(0, kWindow.height / 3)},
         rgb);
  }
  std::uint8_t pale[3] = {255, 255, 153};
  colour(pale);
  for (int scale = 1; scale <= 3; ++scale) {
    const std::string text = "0:37.500 LOOP: A-B [F] FADE IN DONE";
    drawString(text, 3, 5 + 30 * scale, scale, kWindow);
    for (const PixelRect& r : textRects(text, 3, 5 + 30 * scale, scale))
      std::printf("rect %d %d %d %d %d %d %d\n", r.x, r.y, r.width, r.height, pale[0], pale[1], pale[2]);
  }
  flushWindowDraw();
  std::printf("drawn %d\n", glGetError() == GL_NO_ERROR ? 1 : 0);
  return 0;
}
