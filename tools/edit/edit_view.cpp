/*
 * Draws each editing frame and puts it in the window. The pipeline, or the full-size still's own
 * pipeline, renders into a frame of its own, which is blitted letterboxed into the window. When
 * the overlay is on, a text panel and the timeline strip are then drawn over it at window
 * resolution. runEditLoop fixes the order of each turn: editing work, afterEdit, the scale keys,
 * the pointer, the draw, then the frame count. drawEditFrame also measures the time between frames
 * for the overlay's timing line.
 */
#include "edit_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "frame_driver.h"
#include "platform/platform.h"
#include "shader_reload.h"
#include "timeline_strip.h"
#include "window_draw.h"

namespace {

// Overlay text at two window pixels per font pixel, from the top left of the window.
constexpr int kTextScale = 2;
constexpr int kMargin = 8;
// This is the character pitch at this scale, which together with kMargin sets how many columns fit
// in a line.
constexpr int kAdvance = textAdvance(kTextScale);
// Each line is three font pixels taller than a glyph, leaving a gap between lines.
constexpr int kLineHeight = (kGlyphRows + 3) * kTextScale;

// Breaks lines longer than the window holds, so that a long compiler message is read whole.
std::string wrapToWindow(const std::string& text, int windowWidth) {
  // The count is at least one column, so a window narrower than its margins still places one
  // character per line instead of dividing the text into nothing.
  const int columns = std::max(1, (windowWidth - 2 * kMargin) / kAdvance);
  std::string wrapped;
  int column = 0;
  for (char c : text) {
    // A break goes before the character that would overflow, never doubling an existing newline.
    // Text breaks at any character, not between words.
    if (c != '\n' && column == columns) {
      wrapped += '\n';
      column = 0;
    }
    wrapped += c;
    column = c == '\n' ? 0 : column + 1;
  }
  return wrapped;
}

// Returns the panel's bottom edge, in window pixels from the top.
int drawText(const std::string& unwrapped, WindowSize window) {
  const std::string text = wrapToWindow(unwrapped, window.width);
  // The list starts with one empty line, so empty text or text without newlines still gives one
  // line.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // A dark panel under the text keeps it legible over any picture.
  const int panelHeight = static_cast<int>(lines.size()) * kLineHeight + kMargin;
  setDrawColour(0.0f, 0.0f, 0.0f);
  fillRect(kMargin / 2, kMargin / 2, textWidth(static_cast<int>(longest), kTextScale) + kMargin, panelHeight, window);
  setDrawColour(1.0f, 1.0f, 0.6f);
  for (std::size_t line = 0; line < lines.size(); ++line)
    drawString(lines[line], kMargin, kMargin + static_cast<int>(line) * kLineHeight, kTextScale, window);
  return kMargin / 2 + panelHeight;
}

// The window's pixels: the pipeline's own frame scaled up and letterboxed, then the overlay and the
// timeline strip when they are on (overlay is empty when they are off). Returns the overlay's
// bottom edge in window pixels from the top, 0 when it is off.
int showInWindow(const EditView& view, const Pipeline& shown, const std::string& overlay, const Transport& transport,
                 double seconds, double lengthSeconds) {
  const WindowSize window = showFrameInWindow(shown);
  // Nothing more is drawn when the overlay is off or the window has no size.
  if (overlay.empty() || window.width == 0) return 0;
  // showFrameInWindow left the read framebuffer on the pipeline's frame, so this binds both read
  // and draw back to the window for the text and the strip.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window.width, window.height);
  const int overlayBottom = drawText(overlay, window);
  // Without a waveform, the strip gets an empty list of peaks.
  const std::vector<float> peaks = view.waveform ? waveformColumns(*view.waveform, window.width) : std::vector<float>{};
  drawTimelineStrip(transport, peaks, seconds, lengthSeconds, window);
  flushWindowDraw();
  return overlayBottom;
}

}  // namespace

WindowSize showFrameInWindow(const Pipeline& shown) {
  WindowSize window{0, 0};
  platformDrawableSize(&window.width, &window.height);
  // A minimised window, with a size of zero or less, gets nothing drawn and is reported as 0 by 0.
  if (window.width <= 0 || window.height <= 0) return {0, 0};
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, window.width, window.height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, shown.postFramebuffer);
  const WindowRect box = letterbox(window.width, window.height);
  gl::BlitFramebuffer(0, 0, shown.size.width, shown.size.height, box.x, box.y, box.x + box.width,
                      box.y + box.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  return window;
}

WindowRect letterbox(int windowWidth, int windowHeight) {
  // Compared as products, so that no rounding picks the wrong side.
  if (static_cast<long long>(windowWidth) * kFullFrameHeight > static_cast<long long>(windowHeight) * kFullFrameWidth) {
    const int width = static_cast<int>(static_cast<long long>(windowHeight) * kFullFrameWidth / kFullFrameHeight);
    return {(windowWidth - width) / 2, 0, width, windowHeight};
  }
  const int height = static_cast<int>(static_cast<long long>(windowWidth) * kFullFrameHeight / kFullFrameWidth);
  return {0, (windowHeight - height) / 2, windowWidth, height};
}

std::string formatPosition(double seconds) {
  // Zero, negative and NaN all read as 0. Rounding to whole milliseconds before splitting keeps
  // 59.9996 s from showing a fourth digit; it shows as 1:00.000.
  const long long ms = seconds > 0 ? std::llround(seconds * 1000) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

std::string overlayText(double seconds, double frameMilliseconds, bool playing, const Transport& transport,
                        const std::string& error, const std::string& scaleLine, const std::string& tempo) {
  char timing[96];
  // A frame time of zero shows 0 fps rather than dividing by zero.
  const double fps = frameMilliseconds > 0 ? 1000.0 / frameMilliseconds : 0;
  std::snprintf(timing, sizeof timing, "  %.1f ms  %.1f fps  ", frameMilliseconds, fps);
  std::string text = formatPosition(seconds) + timing + (playing ? "playing" : "paused");
  switch (transport.loop) {
    case LoopState::None: text += "\nloop: none (L sets A)"; break;
    case LoopState::ASet: text += "\nloop: A " + formatPosition(transport.loopA) + " (L sets B)"; break;
    case LoopState::Looping:
      text += "\nloop: " + formatPosition(transport.loopA) + " - " + formatPosition(transport.loopB);
      break;
  }
  // The tempo is added to the end of the loop line, not given a line of its own.
  if (!tempo.empty()) text += "  " + tempo;
  if (!scaleLine.empty()) text += "\n" + scaleLine;
  if (!error.empty()) text += "\n" + error;
  return text;
}

void setUpEditView(EditView& view, Pipeline& pipeline, const ScaleChoice& scale, SoundtrackPlayer& player) {
  drawIntoOwnFrame(pipeline);
  startEditScale(view.scale, scale, pipeline, player);
  view.lastFrameAt = platformMilliseconds();
}

double drawEditFrame(EditView& view, Pipeline& pipeline, SoundtrackPlayer& player, const Transport& transport) {
  const bool still = advanceFullSizeStill(view.scale);
  // While the still is on, the live pipeline is not drawn and the position reported is the
  // still's.
  const double t = still ? view.scale.still.position : drawFrameAt(pipeline, playerTime(player));
  const std::uint32_t now = platformMilliseconds();
  // The subtraction is unsigned, so it stays right when the 32-bit millisecond counter wraps.
  view.frameMilliseconds = static_cast<double>(now - view.lastFrameAt);
  view.lastFrameAt = now;
  std::string overlay;
  if (transport.overlay)
    overlay = overlayText(t, view.frameMilliseconds, player.isPlaying(), transport, shaderError(),
                          scaleOverlayLine(view.scale, pipeline.size), tempoText(publishedMusicAnalysis().get()));
  view.overlayBottom =
      showInWindow(view, still ? view.scale.still.pipeline : pipeline, overlay, transport, t, player.lengthSeconds());
  return t;
}

void runEditLoop(EditView& view, Transport& transport, ShaderWatch& watch, Pipeline& pipeline,
                 SoundtrackPlayer& player, const std::function<void()>& afterEdit) {
  FrameCount count;
  runFrames([&](const FrameInput& input) {
    // The transport and the reloads come first, so this turn's seek and shaders are in the frame
    // drawn. The scale keys come after and see the moved position, so a seek this turn ends a
    // still.
    editFrame(transport, watch, pipeline, player, input);
    if (afterEdit) afterEdit();
    applyScaleKeys(view.scale, pipeline, player, input);
    // Full screen, the pointer is hidden but for the strip, which takes clicks.
    platformShowPointer(transport.overlay);
    drawEditFrame(view, pipeline, player, transport);
    countFrame(count, view.scale);
    return FrameTurn{};
  });
  // The report covers only the last stretch at one scale, and is made once the loop has ended.
  reportFrameCount(count, view.scale);
}
