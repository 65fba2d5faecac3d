/*
 * Builds the waveform's peak envelope on a worker thread and reduces it to window columns for
 * drawing. startWaveform zeroes the bins, marks them Computing, and decodes the file on a jthread
 * that folds each decoded block in through addToEnvelope. Only after the decoding ends does it set
 * Ready or Failed. waveformColumns reads the bins only once the state is Ready, through
 * peakColumns.
 */
#include "waveform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#ifndef __EMSCRIPTEN__
#include "platform/sound_decode.h"

void startWaveform(Waveform& waveform, const char* fileName, double lengthSeconds) {
  // The bins are sized and zeroed before the thread starts, so the worker only ever raises them.
  waveform.bins.assign(kWaveformBins, 0.0f);
  waveform.state = WaveformState::Computing;
  waveform.worker = std::jthread([&waveform, name = std::string(fileName), lengthSeconds](std::stop_token stop) {
    std::int64_t frame = 0;
    const DecodedSampleSink take = [&](const float* samples, std::size_t frames, int channels, int rate) {
      frame = addToEnvelope(waveform.bins, frame, samples, frames, channels, rate, lengthSeconds);
      // Returns true until a stop is requested, at which point it returns false.
      return !stop.stop_requested();
    };
    std::string reason = "the soundtrack has no length";
    const bool decoded = lengthSeconds > 0 && decodeSoundFile(name.c_str(), take, reason);
    if (!decoded)
      std::fprintf(stderr, "kyla-edit: no waveform for '%s': %s; the timeline strip shows the rest\n", name.c_str(),
                   reason.c_str());
    // A run stopped part-way ends as Failed, even if the decoder reported success.
    waveform.state = decoded && !stop.stop_requested() ? WaveformState::Ready : WaveformState::Failed;
  });
}
#endif

std::int64_t addToEnvelope(std::vector<float>& bins, std::int64_t frame, const float* samples, std::size_t frames,
                           int channels, int rate, double lengthSeconds) {
  const auto count = static_cast<std::int64_t>(bins.size());
  if (count == 0 || lengthSeconds <= 0 || rate <= 0) return frame + static_cast<std::int64_t>(frames);
  // Example: 4096 bins over 60 s at 48000 Hz. Frame 1,440,000 (30 s) lands in bin 2048.
  const double binsPerFrame = static_cast<double>(count) / (lengthSeconds * rate);
  for (std::size_t i = 0; i < frames; ++i, ++frame) {
    const auto at = static_cast<std::int64_t>(static_cast<double>(frame) * binsPerFrame);
    // Frames past the length all land in the last bin.
    const auto bin = std::min<std::int64_t>(at, count - 1);
    float& peak = bins[static_cast<std::size_t>(bin)];
    for (int channel = 0; channel < channels; ++channel)
      peak = std::max(peak, std::min(1.0f, std::fabs(samples[i * static_cast<std::size_t>(channels) + channel])));
  }
  return frame;
}

std::vector<float> waveformColumns(const Waveform& waveform, int columns) {
  if (waveform.state != WaveformState::Ready) return {};
  return peakColumns(waveform.bins, columns);
}

std::vector<float> peakColumns(const std::vector<float>& bins, int columns) {
  std::vector<float> peaks(static_cast<std::size_t>(std::max(columns, 0)), 0.0f);
  const auto count = static_cast<std::int64_t>(bins.size());
  if (count == 0) return peaks;
  for (std::int64_t column = 0; column < columns; ++column) {
    const std::int64_t begin = column * count / columns;
    // 4096 bins into 1000 columns: column 0 covers bins 0 to 3 and column 1 covers bins 4 to 7.
    // With 8192 columns, column 1 gets begin 0 and end max(1, 0) = 1, which is bin 0.
    const std::int64_t end = std::max(begin + 1, (column + 1) * count / columns);
    peaks[static_cast<std::size_t>(column)] = *std::max_element(bins.begin() + static_cast<std::ptrdiff_t>(begin),
                                                                bins.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return peaks;
}
