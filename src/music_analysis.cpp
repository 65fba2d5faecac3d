/*
 * Turns a soundtrack file into MusicAnalysis rows. decodeMono averages the decoder's channels to
 * mono; analyseMusic fills each row's spectrum, smoothed spectrum and waveform bytes using an FFTW
 * transform; analyseMusicFile adds the beat grid when a finder is given. publishMusicOf publishes
 * the result or reports why it failed, and startMusicAnalysis runs it on a single static worker
 * thread.
 */
#include "music_analysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include "music_file.h"
#include "platform/sound_decode.h"

namespace {

constexpr int kWindow = 2048;  // samples: bins of rate / 2048 Hz, of which the lowest kMusicBins are kept
constexpr double kSmoothingPer60th = 0.8;

// FFTW's planner is not safe to call from two threads at once; the transforms are. Plans are made
// with FFTW_ESTIMATE, which picks the same algorithm every run, so the rows are the same to the bit.
std::mutex plannerMutex;

// Owns one window's FFTW buffers and plan. Making and destroying the plan take the planner lock,
// while executing it does not. Copying is deleted because a copy would free the buffers twice.
struct Transform {
  float* in = fftwf_alloc_real(kWindow);
  fftwf_complex* out = fftwf_alloc_complex(kWindow / 2 + 1);
  fftwf_plan plan = nullptr;
  Transform() {
    const std::lock_guard lock(plannerMutex);
    plan = fftwf_plan_dft_r2c_1d(kWindow, in, out, FFTW_ESTIMATE);
  }
  ~Transform() {
    const std::lock_guard lock(plannerMutex);
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
};

// Indices outside the samples read as silence, so windows that reach before the start or past the
// end are zero-padded.
float sampleAt(const std::vector<float>& samples, std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(samples.size()) ? samples[static_cast<std::size_t>(index)]
                                                                          : 0.0f;
}

std::uint8_t toByte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// A magnitude (1 for a full-scale sine) in dB over the fixed range, scaled to [0, 1].
double scaledDecibels(double magnitude) {
  // Zero would have no logarithm; it scales to 0, the floor.
  if (magnitude <= 0) return 0;
  const double decibels = 20.0 * std::log10(magnitude);
  return (decibels - kMusicFloorDecibels) / (kMusicCeilingDecibels - kMusicFloorDecibels);
}

}  // namespace


MusicAnalysis analyseMusic(const std::vector<float>& samples, int rate) {
  MusicAnalysis a;
  const auto count = static_cast<std::int64_t>(samples.size());
  // One row for each step of 1 / kMusicRowsPerSecond, rounded up, plus one more, so at R rows a
  // second exactly one second of samples gives R + 1 rows.
  a.rows = (count * kMusicRowsPerSecond + rate - 1) / rate + 1;
  const auto cells = static_cast<std::size_t>(a.rows * kMusicBins);
  a.spectrum.resize(cells);
  a.smoothed.resize(cells);
  a.wave.resize(cells);

  Transform fft;
  std::vector<float> hann(kWindow);
  double windowSum = 0;
  for (int i = 0; i < kWindow; ++i) {
    hann[static_cast<std::size_t>(i)] =
        static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kWindow));
    windowSum += hann[static_cast<std::size_t>(i)];
  }
  // A sine of amplitude 1 peaks at amplitude x windowSum / 2 in its bin.
  const double toAmplitude = 2.0 / windowSum;
  // Per-row decay derived from the per-60th factor: 0.8 at 60 rows a second and 0.64 at 30, so the
  // smoothing lasts the same time at any row rate.
  const double keep = std::pow(kSmoothingPer60th, 60.0 / kMusicRowsPerSecond);
  // The wave row covers the last 1/60 s before the row's time, e.g. 800 samples at 48000 Hz.
  const std::int64_t waveSpan = rate / 60;
  std::vector<double> smooth(kMusicBins, 0.0);
  for (std::int64_t n = 0; n < a.rows; ++n) {
    // The window ends at the row's time, so row 0 is all padding and reads as silence.
    const std::int64_t end = n * rate / kMusicRowsPerSecond;  // the row's time, in samples
    for (int i = 0; i < kWindow; ++i)
      fft.in[i] = sampleAt(samples, end - kWindow + i) * hann[static_cast<std::size_t>(i)];
    fftwf_execute(fft.plan);
    const std::size_t base = static_cast<std::size_t>(n * kMusicBins);
    for (int bin = 0; bin < kMusicBins; ++bin) {
      const double magnitude = std::hypot(fft.out[bin][0], fft.out[bin][1]) * toAmplitude;
      const double value = std::clamp(scaledDecibels(magnitude), 0.0, 1.0);
      double& s = smooth[static_cast<std::size_t>(bin)];
      s = keep * s + (1.0 - keep) * value;
      a.spectrum[base + static_cast<std::size_t>(bin)] = toByte(value);
      a.smoothed[base + static_cast<std::size_t>(bin)] = toByte(s);
      a.wave[base + static_cast<std::size_t>(bin)] =
          toByte(0.5 + 0.5 * sampleAt(samples, end - waveSpan + bin * waveSpan / kMusicBins));
    }
  }
  addMusicCheckpoints(a);
  return a;
}

bool decodeMono(const char* fileName, std::vector<float>& mono, int& rate, std::string& reason, std::stop_token stop) {
  mono.clear();
  rate = 0;
  const DecodedSampleSink take = [&](const float* samples, std::size_t frames, int channels, int frameRate) {
    // rate is set only when frames arrive, so a file that yields no frames leaves it 0 and fails
    // below.
    if (frames > 0) rate = frameRate;
    for (std::size_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += samples[i * static_cast<std::size_t>(channels) + c];
      mono.push_back(sum / static_cast<float>(channels));
    }
    return !stop.stop_requested();
  };
  // The stop is checked again after decoding, so a stopped run returns false even when the decoder
  // finished.
  if (!decodeSoundFile(fileName, take, reason) || stop.stop_requested()) return false;
  if (rate == 0) reason = "it holds no samples";
  return rate != 0;
}

std::shared_ptr<MusicAnalysis> analyseMusicFile(const char* fileName, std::string& reason, BeatFinder findBeats,
                                                std::stop_token stop) {
  std::vector<float> mono;
  int rate = 0;
  if (!decodeMono(fileName, mono, rate, reason, stop)) return nullptr;
  auto analysis = std::make_shared<MusicAnalysis>(analyseMusic(mono, rate));
  if (findBeats) analysis->beats = findBeats(mono, rate);
  return analysis;
}

bool publishMusicOf(const char* fileName, const char* program, BeatFinder findBeats, std::stop_token stop) {
  std::string reason;
  std::shared_ptr<const MusicAnalysis> analysis = analyseMusicFile(fileName, reason, findBeats, stop);
  if (analysis) {
    publishMusicAnalysis(std::move(analysis));
    return true;
  }
  if (!stop.stop_requested()) sayNoMusic(program, fileName, reason);
  return false;
}

void startMusicAnalysis(const char* fileName, const char* program, BeatFinder findBeats) {
  // Move-assigning a std::jthread requests stop on the previous worker and joins it before the new
  // one takes its place; the destructor does the same at exit.
  static std::jthread worker;
  worker = std::jthread([name = std::string(fileName), program = std::string(program), findBeats](std::stop_token stop) {
    publishMusicOf(name.c_str(), program.c_str(), findBeats, stop);
  });
}
