// The soundtrack's waveform for the timeline strip, as a peak envelope: kWaveformBins bins spread
// evenly over the soundtrack's length, each the largest magnitude of any sample in it (any
// channel), in [0, 1]. It is computed once, on a thread of its own, from the decoded soundtrack
// (sound_decode.h); the frame loop only looks whether it is ready and never waits for it. The
// fixed fine envelope is reduced to however many columns the window has when it is drawn.
//
// Depends on sound_decode.h's backend and the standard library's threads. On the web page the
// browser decodes the sound and the page fills the envelope (addToEnvelope), without a thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

inline constexpr int kWaveformBins = 4096;

enum class WaveformState { Computing, Ready, Failed };

struct Waveform {
  std::vector<float> bins;  // written by the worker until the state leaves Computing
  std::atomic<WaveformState> state = WaveformState::Computing;
#ifndef __EMSCRIPTEN__
  std::jthread worker;  // declared last: asked to stop and joined before the rest goes
#endif
};

#ifndef __EMSCRIPTEN__

// Starts computing the envelope of the sound file over [0, lengthSeconds]; once per Waveform. Samples past the length
// count in the last bin. When the file cannot be decoded the state becomes Failed, having said
// why in one line on standard error.
void startWaveform(Waveform& waveform, const char* fileName, double lengthSeconds);
#endif

// Folds a block of interleaved samples (frames x channels at rate Hz), the first of which is sample
// frame `frame` of the sound, into the envelope's bins over [0, lengthSeconds]; returns the frame
// after the block. Both the decoding thread and the web page (whose browser decodes the sound) fill
// the envelope through it.
std::int64_t addToEnvelope(std::vector<float>& bins, std::int64_t frame, const float* samples, std::size_t frames,
                           int channels, int rate, double lengthSeconds);

// The envelope once it is ready, reduced to `columns` equal columns over the length (each the
// largest peak of the bins it covers); empty before that, or when it failed.
std::vector<float> waveformColumns(const Waveform& waveform, int columns);

// The reduction itself: `columns` equal columns over the bins, each the largest bin it covers,
// or the bin under it when there are more columns than bins.
std::vector<float> peakColumns(const std::vector<float>& bins, int columns);
