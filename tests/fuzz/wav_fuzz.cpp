// Any bytes as a WAV file, read both for its length and for its samples. Both readers must agree:
// the samples' frames are the length's, every value is in [-1, 1], and a file refused by one is
// refused by the other.
#include <cassert>
#include <cstdint>
#include <cstdio>

#include "wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // fmemopen takes no empty buffer
  std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  std::int64_t lengthUs = -1;
  const WavLength length = readWavLength(in, lengthUs);
  std::rewind(in);
  std::int64_t frames = 0;
  int rate = 0;
  const WavSamples samples = readWavSamples(in, [&](const float* values, std::size_t count, int channels, int at) {
    assert(channels > 0 && at > 0 && count > 0);
    for (std::size_t i = 0; i < count * static_cast<std::size_t>(channels); ++i)
      assert(values[i] >= -1.0f && values[i] <= 1.0f);
    frames += static_cast<std::int64_t>(count);
    rate = at;
    return true;
  });
  std::fclose(in);
  assert((length == WavLength::Read) == (samples == WavSamples::Read || samples == WavSamples::Unreadable));
  assert((length == WavLength::NotWav) == (samples == WavSamples::NotWav));
  if (samples == WavSamples::Read) assert(frames == 0 ? lengthUs == 0 : frames * 1000000 / rate == lengthUs);
  return 0;
}
