// A sound decoder without files: the test's samples, handed over 100 frames at a time.
#include "fakes/fake_sound_decode.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/sound_decode.h"

namespace {
FakeSoundDecode state;
constexpr std::size_t kBlockFrames = 100;
}  // namespace

FakeSoundDecode& fakeSoundDecode() { return state; }

// FakeSoundDecode holds atomics and so cannot be copy-assigned; each field is reset instead.
void resetFakeSoundDecode() {
  state.samples.clear();
  state.channels = 1;
  state.rate = 1000;
  state.failure.clear();
  state.held = false;
  state.stopped = false;
}

bool decodeSoundFile(const char*, const DecodedSampleSink& take, std::string& reason) {
  while (state.held) {
    // While held, the sink is polled about every millisecond with an empty block; a false answer
    // ends the decode as a success with no samples.
    if (!take(nullptr, 0, 0, 0)) {
      state.stopped = true;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!state.failure.empty()) {
    reason = state.failure;
    return false;
  }
  const auto channels = static_cast<std::size_t>(state.channels);
  // A trailing partial frame is dropped. For example, 250 mono frames arrive as blocks of 100, 100
  // and 50, and a false answer stops early but still returns true.
  const std::size_t frames = state.samples.size() / channels;
  for (std::size_t frame = 0; frame < frames; frame += kBlockFrames) {
    const std::size_t count = std::min(kBlockFrames, frames - frame);
    if (!take(&state.samples[frame * channels], count, state.channels, state.rate)) break;
  }
  return true;
}
