// Test control over the fake sound decoder (fake_sound_decode.cpp): it hands over the samples the
// test sets, in blocks, and can be held before the first block until the test lets it go.
#pragma once

#include <atomic>
#include <string>
#include <vector>

struct FakeSoundDecode {
  std::vector<float> samples;  // interleaved frames
  int channels = 1;
  int rate = 1000;
  std::string failure;             // when set, the decoding fails with this reason
  std::atomic<bool> held = false;  // while set, the decoder waits (asking whether to go on)
  std::atomic<bool> stopped = false;  // the decoder was told to stop while it waited
};

FakeSoundDecode& fakeSoundDecode();
void resetFakeSoundDecode();
