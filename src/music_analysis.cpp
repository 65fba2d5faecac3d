#include "music_analysis.h"

#include <aubio/aubio.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <thread>

#include "platform/sound_decode.h"

namespace {

constexpr int kWindow = 2048;  // samples: bins of rate / 2048 Hz, of which the lowest kMusicBins are kept
constexpr double kSmoothingPer60th = 0.8;
constexpr int kTempoWindow = 1024;
constexpr int kTempoHop = 512;
constexpr int kOnsetWindow = 1024;
constexpr int kOnsetHop = 256;
constexpr double kOnBeat = 0.1;  // of a beat: an onset this near a beat is on it
// A steady beat: at least this many onsets on the grid, on at least this share of its beats.
constexpr std::size_t kSteadyBeats = 8;
constexpr double kSteadyShare = 0.5;

// FFTW's planner is not safe to call from two threads at once; the transforms are. Plans are made
// with FFTW_ESTIMATE, which picks the same algorithm every run, so the rows are the same to the bit.
std::mutex plannerMutex;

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

float sampleAt(const std::vector<float>& samples, std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(samples.size()) ? samples[static_cast<std::size_t>(index)]
                                                                          : 0.0f;
}

std::uint8_t toByte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// A magnitude (1 for a full-scale sine) in dB over the fixed range, scaled to [0, 1].
double scaledDecibels(double magnitude) {
  if (magnitude <= 0) return 0;
  const double decibels = 20.0 * std::log10(magnitude);
  return (decibels - kMusicFloorDecibels) / (kMusicCeilingDecibels - kMusicFloorDecibels);
}

// aubio's onsets (high-frequency content) and its tempo over the whole of the samples, as a period
// in seconds (0: none found).
std::vector<double> findOnsets(const std::vector<float>& samples, int rate, double& period) {
  aubio_onset_t* onset = new_aubio_onset("hfc", kOnsetWindow, kOnsetHop, static_cast<uint_t>(rate));
  aubio_tempo_t* tempo = new_aubio_tempo("default", kTempoWindow, kTempoHop, static_cast<uint_t>(rate));
  fvec_t* hop = new_fvec(kOnsetHop);
  fvec_t* tempoHop = new_fvec(kTempoHop);
  fvec_t* found = new_fvec(1);
  std::vector<double> onsets;
  for (std::size_t start = 0; start + kOnsetHop <= samples.size(); start += kOnsetHop) {
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), kOnsetHop, hop->data);
    aubio_onset_do(onset, hop, found);
    if (found->data[0] != 0) onsets.push_back(aubio_onset_get_last_s(onset));
  }
  for (std::size_t start = 0; start + kTempoHop <= samples.size(); start += kTempoHop) {
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), kTempoHop, tempoHop->data);
    aubio_tempo_do(tempo, tempoHop, found);
  }
  const double beatsPerMinute = aubio_tempo_get_bpm(tempo);
  period = beatsPerMinute > 0 ? 60.0 / beatsPerMinute : 0;
  del_fvec(found);
  del_fvec(tempoHop);
  del_fvec(hop);
  del_aubio_tempo(tempo);
  del_aubio_onset(onset);
  return onsets;
}

// The median spacing between an onset and the later one nearest a beat of `period` after it, over
// the onsets that have one within a fifth of it: the tempo without the estimate's coarse steps.
double medianBeatSpacing(const std::vector<double>& onsets, double period) {
  std::vector<double> spacings;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    double best = 0;
    for (std::size_t j = i + 1; j < onsets.size() && onsets[j] - onsets[i] < 1.2 * period; ++j)
      if (onsets[j] - onsets[i] > 0.8 * period && std::abs(onsets[j] - onsets[i] - period) < std::abs(best - period))
        best = onsets[j] - onsets[i];
    if (best > 0) spacings.push_back(best);
  }
  if (spacings.empty()) return 0;
  std::nth_element(spacings.begin(), spacings.begin() + static_cast<std::ptrdiff_t>(spacings.size() / 2),
                   spacings.end());
  return spacings[spacings.size() / 2];
}

// The onsets within the tolerance of a beat of the grid origin + k x period.
std::vector<double> onGrid(const std::vector<double>& onsets, double origin, double period) {
  std::vector<double> on;
  for (double t : onsets)
    if (std::abs(std::remainder(t - origin, period)) <= kOnBeat * period) on.push_back(t);
  return on;
}

// The grid through the onsets on it, by least squares over each onset's beat index.
void fitGrid(const std::vector<double>& on, double& origin, double& period) {
  double sumK = 0, sumT = 0, sumKK = 0, sumKT = 0;
  const double n = static_cast<double>(on.size());
  for (double t : on) {
    const double k = std::round((t - origin) / period);
    sumK += k;
    sumT += t;
    sumKK += k * k;
    sumKT += k * t;
  }
  const double denominator = n * sumKK - sumK * sumK;
  if (denominator <= 0) return;
  period = (n * sumKT - sumK * sumT) / denominator;
  origin = (sumT - period * sumK) / n;
}

}  // namespace

// aubio's tempo is a coarse estimate (120 beats a minute comes out near 122) and its beats wander;
// its onsets are within a few ms. So the grid is the estimate refined on the onsets: the spacing
// from one onset to the next a beat later, the phase that puts the most onsets on beats, and then
// the line through those onsets.
BeatGrid findBeatGrid(const std::vector<float>& samples, int rate) {
  double period = 0;
  const std::vector<double> onsets = findOnsets(samples, rate, period);
  if (onsets.size() < kSteadyBeats || period <= 0) return {};
  period = medianBeatSpacing(onsets, period);
  if (period <= 0) return {};
  double origin = onsets.front();
  std::size_t most = 0;
  for (double candidate : onsets) {
    const std::size_t count = onGrid(onsets, candidate, period).size();
    if (count > most) {
      most = count;
      origin = candidate;
    }
  }
  std::vector<double> on = onGrid(onsets, origin, period);
  for (int pass = 0; pass < 3; ++pass) {
    fitGrid(on, origin, period);
    on = onGrid(onsets, origin, period);
  }
  // Steady: enough onsets on the grid, on most of its beats from the first of them to the last.
  if (on.size() < kSteadyBeats) return {};
  const double beats = std::round((on.back() - on.front()) / period) + 1;
  if (static_cast<double>(on.size()) < kSteadyShare * beats) return {};
  BeatGrid grid;
  grid.steady = true;
  grid.beatsPerMinute = 60.0 / period;
  grid.firstBeat = origin - std::floor(origin / period) * period;
  return grid;
}

MusicAnalysis analyseMusic(const std::vector<float>& samples, int rate) {
  MusicAnalysis a;
  const auto count = static_cast<std::int64_t>(samples.size());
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
  const double keep = std::pow(kSmoothingPer60th, 60.0 / kMusicRowsPerSecond);
  const std::int64_t waveSpan = rate / 60;
  std::vector<double> smooth(kMusicBins, 0.0);
  for (std::int64_t n = 0; n < a.rows; ++n) {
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
  a.beats = findBeatGrid(samples, rate);
  return a;
}

bool decodeMono(const char* fileName, std::vector<float>& mono, int& rate, std::string& reason, std::stop_token stop) {
  mono.clear();
  rate = 0;
  const DecodedSampleSink take = [&](const float* samples, std::size_t frames, int channels, int frameRate) {
    if (frames > 0) rate = frameRate;
    for (std::size_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += samples[i * static_cast<std::size_t>(channels) + c];
      mono.push_back(sum / static_cast<float>(channels));
    }
    return !stop.stop_requested();
  };
  if (!decodeSoundFile(fileName, take, reason) || stop.stop_requested()) return false;
  if (rate == 0) reason = "it holds no samples";
  return rate != 0;
}

std::shared_ptr<MusicAnalysis> analyseMusicFile(const char* fileName, std::string& reason, std::stop_token stop) {
  std::vector<float> mono;
  int rate = 0;
  if (!decodeMono(fileName, mono, rate, reason, stop)) return nullptr;
  return std::make_shared<MusicAnalysis>(analyseMusic(mono, rate));
}

bool publishMusicOf(const char* fileName, const char* program, std::stop_token stop) {
  std::string reason;
  std::shared_ptr<const MusicAnalysis> analysis = analyseMusicFile(fileName, reason, stop);
  if (analysis) {
    publishMusicAnalysis(std::move(analysis));
    return true;
  }
  if (!stop.stop_requested())
    std::fprintf(stderr, "%s: no music for the shaders from '%s': %s; their sound textures stay silent\n", program,
                 fileName, reason.c_str());
  return false;
}

void startMusicAnalysis(const char* fileName, const char* program) {
  static std::jthread worker;
  worker = std::jthread([name = std::string(fileName), program = std::string(program)](std::stop_token stop) {
    publishMusicOf(name.c_str(), program.c_str(), stop);
  });
}
