/*
 * Runs the editor's work for one frame. Shader files changed on disk are reloaded once their saves
 * settle, then key presses and strip mouse input drive the soundtrack player, the A/B loop and the
 * overlay. editFrame fixes the order: watched reloads, reloadShaders, then the transport. Loop
 * marks and wasAtEnd persist in the caller's Transport between frames.
 */
#include "edit_frame.h"

#include <algorithm>

#include "platform/platform.h"
#include "shader_reload.h"
#include "timeline_strip.h"

namespace {

// L marks A, then B, then clears. B before A is taken as the same span; a B on A spans nothing
// and waits for another press.
void markLoop(Transport& transport, double position) {
  switch (transport.loop) {
    case LoopState::None:
      transport.loopA = position;
      transport.loop = LoopState::ASet;
      return;
    case LoopState::ASet:
      if (position == transport.loopA) return;
      // Marks are sorted: with A at 12.0 and L pressed at 8.0, the loop runs from 8.0 to 12.0.
      transport.loopB = std::max(position, transport.loopA);
      transport.loopA = std::min(position, transport.loopA);
      transport.loop = LoopState::Looping;
      return;
    // A third press only changes the state; loopA and loopB keep their old values but are not
    // consulted while the state is None.
    case LoopState::Looping: transport.loop = LoopState::None; return;
  }
}

}  // namespace

void applyTransport(Transport& transport, SoundtrackPlayer& player, const FrameInput& input) {
  for (const Key key : input.presses) {
    switch (key) {
      case Key::Space: player.toggle(); break;
      case Key::Left: player.seek(player.position() - kSeekStepSeconds); break;
      case Key::Right: player.seek(player.position() + kSeekStepSeconds); break;
      case Key::Home: player.seek(0); break;
      case Key::L: markLoop(transport, player.position()); break;
      case Key::Tab: transport.overlay = !transport.overlay; break;
      case Key::Comma:
        // Frame steps act only while paused; a press during playback is dropped.
        if (!player.isPlaying()) player.seek(player.position() - kFrameStepSeconds);
        break;
      case Key::Period:
        if (!player.isPlaying()) player.seek(player.position() + kFrameStepSeconds);
        break;
      default: break;
    }
  }
  applyStripMouse(transport, player, input.mouse);

  // The position is read again after the keys and mouse may have moved it.
  double position = player.position();
  // Playback anywhere outside [A, B), including after a seek before A, jumps back to A. When
  // paused, nothing jumps, so stepping outside the loop is possible.
  if (transport.loop == LoopState::Looping && player.isPlaying() &&
      (position >= transport.loopB || position < transport.loopA)) {
    player.seek(transport.loopA);
    position = player.position();
  }
  // The stop is edge-triggered: the player stops only on the frame it reaches the end, so pressing
  // Space while at the end can start it again.
  const bool atEnd = player.isAtEnd(position);
  if (atEnd && !transport.wasAtEnd) player.stop();
  transport.wasAtEnd = atEnd;
}

bool startShaderWatch(ShaderWatch& watch) {
  watch.on = platformWatchFolder(shaderFolder());
  return watch.on;
}

void reloadChangedShaders(ShaderWatch& watch, Pipeline& pipeline) {
  if (!watch.on) return;
  const std::uint32_t now = platformMilliseconds();
  char name[256];
  bool pending = false;
  // Drains every pending change this frame, and each relevant change restarts the settle timer.
  while (platformFolderChanged(name, sizeof name)) {
    const int slot = shaderFileSlot(name);
    if (slot < 0) continue;  // the editor's temporary and backup files
    watch.changed[slot] = true;
    watch.lastChangeAt = now;
  }
  for (bool changed : watch.changed) pending |= changed;
  // Unsigned: a clock that wrapped still gives the time since the change.
  if (!pending || now - watch.lastChangeAt < kSaveSettleMilliseconds) return;
  for (int slot = 0; slot < kShaderSourceCount; ++slot) {
    if (!watch.changed[slot]) continue;
    // The flag is cleared whatever the reload does, so a file is reloaded again only after another
    // change.
    watch.changed[slot] = false;
    reloadShaderFile(static_cast<ShaderSlot>(slot), pipeline.programs[slot], pipeline.size);
  }
}

void editFrame(Transport& transport, ShaderWatch& watch, Pipeline& pipeline, SoundtrackPlayer& player,
               const FrameInput& input) {
  reloadChangedShaders(watch, pipeline);
  reloadShaders(pipeline.programs, pipeline.size);
  applyTransport(transport, player, input);
}
