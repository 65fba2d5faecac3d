// The window drawing layer on the real driver: its batched triangles cover the same pixels in the
// same colours as GL 1.1's glRectf did for the same rectangles, at window sizes whose pixel edges
// fall between clip-space steps, with clipping at the edges, overlaps drawn in order, and text.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gl/gl_test_support.h"
#include "window_draw.h"

namespace {

// The drawing the layer took over from: each rectangle straight to the fixed-function stage.
void immediateRect(int x, int y, int width, int height, WindowSize window) {
  const auto toX = [&](int px) { return 2.0f * static_cast<float>(px) / static_cast<float>(window.width) - 1.0f; };
  const auto toY = [&](int py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(window.height); };
  glRectf(toX(x), toY(y + height), toX(x + width), toY(y));
}

void immediateString(const std::string& text, int x, int y, int scale, WindowSize window) {
  for (const PixelRect& rect : textRects(text, x, y, scale))
    immediateRect(rect.x, rect.y, rect.width, rect.height, window);
}

// One step of a scene: a rectangle, or a line of text when text is not empty.
struct Shape {
  std::uint8_t colour[3];
  int x, y, width, height;
  std::string text;
  int scale;
};

// Rectangles of every size up to a third of the window, some reaching past its edges, some one
// pixel, overlapping in many colours; and the font's characters at three scales.
std::vector<Shape> sceneFor(WindowSize window) {
  std::mt19937 random(static_cast<unsigned>(window.width * 7919 + window.height));
  const auto any = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  std::vector<Shape> scene;
  for (int i = 0; i < 400; ++i) {
    const auto byte = [&] { return static_cast<std::uint8_t>(any(0, 255)); };
    const bool pixel = i % 5 == 0;
    scene.push_back({{byte(), byte(), byte()}, any(-20, window.width + 5), any(-20, window.height + 5),
                     pixel ? 1 : any(0, window.width / 3), pixel ? 1 : any(0, window.height / 3), "", 0});
  }
  const std::string characters = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abc :.,;-+=_/()[]<>'\"`!?#*%&|{}~";
  for (int scale = 1; scale <= 3; ++scale)
    scene.push_back({{255, 255, 153}, 3, 5 + 30 * scale, 0, 0, characters, scale});
  return scene;
}

// An 8-bit target of the window's size, bound for drawing, cleared to grey.
struct Target {
  GLuint texture = 0;
  GLuint framebuffer = 0;
};

Target bindTarget(WindowSize window) {
  Target target;
  glGenTextures(1, &target.texture);
  glBindTexture(GL_TEXTURE_2D, target.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, window.width, window.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::GenFramebuffers(1, &target.framebuffer);
  gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  glViewport(0, 0, window.width, window.height);
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return target;
}

std::vector<std::uint8_t> readAndRelease(Target target, WindowSize window) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(window.width) * window.height * 4);
  glReadPixels(0, 0, window.width, window.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::DeleteFramebuffers(1, &target.framebuffer);
  glDeleteTextures(1, &target.texture);
  return pixels;
}

std::vector<std::uint8_t> drawWithLayer(const std::vector<Shape>& scene, WindowSize window) {
  const Target target = bindTarget(window);
  for (const Shape& shape : scene) {
    setDrawColour(shape.colour[0] / 255.0f, shape.colour[1] / 255.0f, shape.colour[2] / 255.0f);
    if (shape.text.empty())
      fillRect(shape.x, shape.y, shape.width, shape.height, window);
    else
      drawString(shape.text, shape.x, shape.y, shape.scale, window);
  }
  flushWindowDraw();
  return readAndRelease(target, window);
}

std::vector<std::uint8_t> drawImmediate(const std::vector<Shape>& scene, WindowSize window) {
  const Target target = bindTarget(window);
  for (const Shape& shape : scene) {
    glColor4ub(shape.colour[0], shape.colour[1], shape.colour[2], 255);
    if (shape.text.empty())
      immediateRect(shape.x, shape.y, shape.width, shape.height, window);
    else
      immediateString(shape.text, shape.x, shape.y, shape.scale, window);
  }
  return readAndRelease(target, window);
}

// "x, y (from the top): layer rgb, immediate rgb" for the first pixel that differs, or "".
std::string firstDifference(const std::vector<std::uint8_t>& layer, const std::vector<std::uint8_t>& immediate,
                            WindowSize window) {
  for (std::size_t i = 0; i < layer.size(); i += 4) {
    if (layer[i] == immediate[i] && layer[i + 1] == immediate[i + 1] && layer[i + 2] == immediate[i + 2]) continue;
    const int pixel = static_cast<int>(i / 4);
    return std::to_string(pixel % window.width) + ", " + std::to_string(window.height - 1 - pixel / window.width) +
           ": layer " + std::to_string(layer[i]) + " " + std::to_string(layer[i + 1]) + " " +
           std::to_string(layer[i + 2]) + ", immediate " + std::to_string(immediate[i]) + " " +
           std::to_string(immediate[i + 1]) + " " + std::to_string(immediate[i + 2]);
  }
  return "";
}

TEST(WindowDrawTest, DrawsTheSamePixelsAsImmediateModeRectangles) {
  ensureHeadlessContext();
  for (WindowSize window : {WindowSize{317, 181}, WindowSize{960, 540}, WindowSize{1366, 768}}) {
    SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
    const std::vector<Shape> scene = sceneFor(window);
    const std::vector<std::uint8_t> layer = drawWithLayer(scene, window);
    // Drawn after the layer's flush: a program or vertex array the flush left bound would take
    // over the fixed-function rectangles (as the pipeline's passes draw them) and show here.
    const std::vector<std::uint8_t> immediate = drawImmediate(scene, window);
    EXPECT_EQ(firstDifference(layer, immediate, window), "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST(WindowDrawTest, ReleasedObjectsAreMadeAgainAndAQueueDrawsOnce) {
  ensureHeadlessContext();
  const WindowSize window{64, 36};
  const std::vector<Shape> scene = sceneFor(window);
  const std::vector<std::uint8_t> first = drawWithLayer(scene, window);
  releaseWindowDraw();
  EXPECT_EQ(firstDifference(drawWithLayer(scene, window), first, window), "");
  // Nothing queued since the last flush: a flush over a fresh target leaves its grey.
  const Target target = bindTarget(window);
  flushWindowDraw();
  const std::vector<std::uint8_t> empty = readAndRelease(target, window);
  EXPECT_EQ(empty[0], 128);
  EXPECT_EQ(empty[empty.size() / 2], 128);
}

}  // namespace
