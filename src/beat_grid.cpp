#include "beat_grid.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTempoWindow = 1024;
constexpr int kTempoHop = 512;
constexpr int kOnsetWindow = 1024;
constexpr int kOnsetHop = 256;
constexpr double kOnBeat = 0.1;  // of a beat: an onset this near a beat is on it
// A steady beat: at least this many onsets on the grid, on at least this share of its beats.
constexpr std::size_t kSteadyBeats = 8;
constexpr double kSteadyShare = 0.5;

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
