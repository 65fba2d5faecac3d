#include "edit_frame.h"

#include <algorithm>

#include "platform/platform.h"
#include "shader_reload.h"
#include "timeline_strip.h"

namespace {

constexpr Key kTransportKeys[] = {Key::Space, Key::Left, Key::Right, Key::Home,
                                  Key::L,     Key::Comma, Key::Period, Key::Tab};
constexpr int kTransportKeyCount = sizeof kTransportKeys / sizeof kTransportKeys[0];
static_assert(kTransportKeyCount == sizeof Transport{}.wasDown);
enum { kSpace, kLeft, kRight, kHome, kL, kComma, kPeriod, kTab };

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
      transport.loopB = std::max(position, transport.loopA);
      transport.loopA = std::min(position, transport.loopA);
      transport.loop = LoopState::Looping;
      return;
    case LoopState::Looping: transport.loop = LoopState::None; return;
  }
}

}  // namespace

void applyTransport(Transport& transport, SoundtrackPlayer& player) {
  bool pressed[kTransportKeyCount] = {};
  for (int key = 0; key < kTransportKeyCount; ++key) {
    const bool down = platformKeyDown(kTransportKeys[key]);
    // A key reads down for every frame it is held; only the first of them is a press.
    pressed[key] = down && !transport.wasDown[key];
    transport.wasDown[key] = down;
  }
  if (pressed[kSpace]) player.toggle();
  if (pressed[kLeft]) player.seek(player.position() - kSeekStepSeconds);
  if (pressed[kRight]) player.seek(player.position() + kSeekStepSeconds);
  if (pressed[kHome]) player.seek(0);
  if (pressed[kL]) markLoop(transport, player.position());
  if (pressed[kTab]) transport.overlay = !transport.overlay;
  if (!player.isPlaying()) {
    if (pressed[kComma]) player.seek(player.position() - kFrameStepSeconds);
    if (pressed[kPeriod]) player.seek(player.position() + kFrameStepSeconds);
  }
  applyStripMouse(transport, player);

  double position = player.position();
  if (transport.loop == LoopState::Looping && player.isPlaying() &&
      (position >= transport.loopB || position < transport.loopA)) {
    player.seek(transport.loopA);
    position = player.position();
  }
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
    watch.changed[slot] = false;
    reloadShaderFile(static_cast<ShaderSlot>(slot), pipeline.programs[slot], pipeline.size);
  }
}

void editFrame(Transport& transport, ShaderWatch& watch, Pipeline& pipeline, SoundtrackPlayer& player) {
  reloadChangedShaders(watch, pipeline);
  reloadShaders(pipeline.programs, pipeline.size);
  applyTransport(transport, player);
}
