/*
 * Collects rectangles and bitmap text in window pixels into one shared queue, converted to clip
 * space, and draws the whole queue in a single call when flushed. setDrawColour stamps its colour
 * into every corner queued after it, and drawString breaks each glyph into pixel squares that go
 * through fillRect. The drawing program and its vertex array are built on the first flush that has
 * something to draw, so that flush needs a current context. If the program fails to link, every
 * later flush throws its queue away until releaseWindowDraw resets the layer.
 */
#include "window_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/gl.h"

namespace {

// A corner in clip space and its rectangle's colour.
struct Vertex {
  GLfloat x, y;
  std::uint8_t colour[4];
};

#ifdef __EMSCRIPTEN__
#define KYLA_DRAW_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#else
#define KYLA_DRAW_GLSL_VERSION "#version 330\n"
#endif

// These must match the layout locations in kVertexStage.
constexpr GLuint kCornerAttribute = 0;
constexpr GLuint kColourAttribute = 1;

// flat: each triangle takes its colour as given, with no interpolation to round differently.
constexpr char kVertexStage[] = KYLA_DRAW_GLSL_VERSION
    "layout(location = 0) in vec2 corner;\n"
    "layout(location = 1) in vec4 colour;\n"
    "flat out vec4 shade;\n"
    "void main() {\n"
    "  shade = colour;\n"
    "  gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";
constexpr char kFragmentStage[] = KYLA_DRAW_GLSL_VERSION
    "flat in vec4 shade;\n"
    "out vec4 pixel;\n"
    "void main() { pixel = shade; }\n";

struct Layer {
  std::vector<Vertex> queued;
  // Opaque white until setDrawColour is called.
  std::uint8_t colour[4] = {255, 255, 255, 255};
  // Zero until the first non-empty flush builds it.
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint buffer = 0;
  bool failed = false;  // the program did not build in this context: the layer draws nothing
};
Layer layer;

// Clamps to [0, 1] and rounds: 0.5 gives 127.5, which rounds to 128.
std::uint8_t toByte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The compile status is not read; a stage that failed to compile makes the link fail, which
// makeObjects checks.
GLuint compileStage(GLenum stage, const char* source) {
  const GLuint shader = gl::CreateShader(stage);
  gl::ShaderSource(shader, 1, &source, nullptr);
  gl::CompileShader(shader);
  return shader;
}

// The program and the vertex array that reads the queue's layout from the buffer.
bool makeObjects() {
  const GLuint vertex = compileStage(GL_VERTEX_SHADER, kVertexStage);
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, kFragmentStage);
  layer.program = gl::CreateProgram();
  gl::AttachShader(layer.program, vertex);
  gl::AttachShader(layer.program, fragment);
  gl::LinkProgram(layer.program);
  gl::DeleteShader(vertex);
  gl::DeleteShader(fragment);
  GLint linked = 0;
  gl::GetProgramiv(layer.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    gl::GetProgramInfoLog(layer.program, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "kyla: the overlay's drawing program did not build, so no overlay is drawn: %s\n", log);
    // This resets the whole layer, so failed has to be set after it or the reset would clear it.
    releaseWindowDraw();
    layer.failed = true;
    return false;
  }
  gl::GenVertexArrays(1, &layer.vertexArray);
  gl::GenBuffers(1, &layer.buffer);
  gl::BindVertexArray(layer.vertexArray);
  gl::BindBuffer(GL_ARRAY_BUFFER, layer.buffer);
  gl::EnableVertexAttribArray(kCornerAttribute);
  gl::VertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
  gl::EnableVertexAttribArray(kColourAttribute);
  // GL_TRUE turns each colour byte into 0 to 1 in the shader, so 255 reads as 1.0.
  gl::VertexAttribPointer(kColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  return true;
}

}  // namespace

void setDrawColour(float red, float green, float blue, float alpha) {
  layer.colour[0] = toByte(red);
  layer.colour[1] = toByte(green);
  layer.colour[2] = toByte(blue);
  layer.colour[3] = toByte(alpha);
}

void fillRect(int x, int y, int width, int height, WindowSize window) {
  // In a window 800 wide, x 0 maps to -1, 400 to 0 and 800 to 1. y is flipped, so pixel row 0 is
  // the top at +1.
  const auto toX = [&](int px) { return 2.0f * static_cast<float>(px) / static_cast<float>(window.width) - 1.0f; };
  const auto toY = [&](int py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(window.height); };
  const GLfloat left = toX(x), right = toX(x + width), top = toY(y), bottom = toY(y + height);
  const auto corner = [&](GLfloat cx, GLfloat cy) {
    layer.queued.push_back({cx, cy, {layer.colour[0], layer.colour[1], layer.colour[2], layer.colour[3]}});
  };
  // Two triangles of three corners each make six vertices per rectangle.
  corner(left, bottom);
  corner(right, bottom);
  corner(left, top);
  corner(right, bottom);
  corner(right, top);
  corner(left, top);
}

std::vector<PixelRect> textRects(const std::string& text, int x, int y, int scale) {
  std::vector<PixelRect> rects;
  for (char c : text) {
    const std::uint8_t* rows = glyphOf(c);
    for (int row = 0; row < kGlyphRows; ++row)
      for (int col = 0; col < kGlyphColumns; ++col)
        if (rows[row] & (0x10 >> col)) rects.push_back({x + col * scale, y + row * scale, scale, scale});
    // The pen advances by the same amount for every character, even one with no pixels set.
    x += textAdvance(scale);
  }
  return rects;
}

void drawString(const std::string& text, int x, int y, int scale, WindowSize window) {
  for (const PixelRect& rect : textRects(text, x, y, scale)) fillRect(rect.x, rect.y, rect.width, rect.height, window);
}

void flushWindowDraw() {
  if (layer.queued.empty()) return;
  // Once failed is set, queued work is dropped without drawing, so the queue cannot grow without
  // bound.
  if (layer.failed || (!layer.program && !makeObjects())) {
    layer.queued.clear();
    return;
  }
  gl::UseProgram(layer.program);
  gl::BindVertexArray(layer.vertexArray);
  gl::BindBuffer(GL_ARRAY_BUFFER, layer.buffer);
  // A new store each time: the driver need not wait for the last flush's draw to finish with it.
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layer.queued.size() * sizeof(Vertex)), layer.queued.data(),
                 GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(layer.queued.size()));
  // Unbinding leaves later GL code free of the overlay's program, vertex array and buffer.
  gl::BindVertexArray(0);
  gl::BindBuffer(GL_ARRAY_BUFFER, 0);
  gl::UseProgram(0);
  layer.queued.clear();
}

void releaseWindowDraw() {
  if (layer.buffer) gl::DeleteBuffers(1, &layer.buffer);
  if (layer.vertexArray) gl::DeleteVertexArrays(1, &layer.vertexArray);
  if (layer.program) gl::DeleteProgram(layer.program);
  // Clears the queue and the failed flag too, so the next flush tries to build the program again.
  layer = Layer{};
}
