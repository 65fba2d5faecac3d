/*
 * Serves rows of a MusicAnalysis by frame time and holds the one analysis the frames draw.
 * addMusicCheckpoints must run once every smoothed row is in, since musicRowAt starts its
 * integrated sums from the checkpoints; publishMusicAnalysis and publishedMusicAnalysis share one
 * pointer behind a mutex.
 */
#include "music_rows.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

std::mutex publishedMutex;
std::shared_ptr<const MusicAnalysis> published;

void copyRow(const std::vector<std::uint8_t>& from, std::int64_t row, std::array<std::uint8_t, kMusicBins>& to) {
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(row * kMusicBins), kMusicBins, to.begin());
}

}  // namespace

std::int64_t musicRowIndex(const MusicAnalysis& analysis, std::int32_t ms) {
  // Integer division floors: 10 ms gives 10 x 240 / 1000 = 2, and a negative time counts as 0.
  const std::int64_t row = std::int64_t{std::max(ms, 0)} * kMusicRowsPerSecond / 1000;
  return std::clamp<std::int64_t>(row, 0, std::max<std::int64_t>(analysis.rows - 1, 0));
}

MusicRow musicRowAt(const MusicAnalysis& analysis, std::int32_t ms) {
  if (analysis.rows == 0) return silentMusicRow();
  const std::int64_t n = musicRowIndex(analysis, ms);
  MusicRow row;
  copyRow(analysis.spectrum, n, row.spectrum);
  copyRow(analysis.smoothed, n, row.smoothed);
  copyRow(analysis.wave, n, row.wave);
  const std::int64_t checkpoint = n / kMusicCheckpointRows;
  for (int bin = 0; bin < kMusicBins; ++bin) {
    // Starts from the sum of the rows before the checkpoint and adds the rows up to n inclusive:
    // for n = 130, checkpoint 2 covers rows 0 to 127 and the loop adds rows 128 to 130.
    std::uint32_t sum = analysis.checkpoints[static_cast<std::size_t>(checkpoint * kMusicBins + bin)];
    for (std::int64_t k = checkpoint * kMusicCheckpointRows; k <= n; ++k)
      sum += analysis.smoothed[static_cast<std::size_t>(k * kMusicBins + bin)];
    // The scale is 255 x 240 / 60 = 1020, so four rows of byte 255, which is 1/60 s, add 1.0.
    row.integrated[static_cast<std::size_t>(bin)] = static_cast<float>(sum) / kMusicIntegratedScale;
  }
  return row;
}

MusicRow silentMusicRow() {
  MusicRow row;
  row.wave.fill(kMusicWaveRest);
  return row;
}

std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t hash) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

std::uint64_t hashMusicRow(const MusicRow& row) {
  std::uint64_t hash = hashBytes(row.spectrum.data(), row.spectrum.size());
  hash = hashBytes(row.smoothed.data(), row.smoothed.size(), hash);
  hash = hashBytes(row.wave.data(), row.wave.size(), hash);
  return hashBytes(row.integrated.data(), row.integrated.size() * sizeof(float), hash);
}

void addMusicCheckpoints(MusicAnalysis& analysis) {
  // One more than the full blocks, so checkpoint 0, all zeros, exists even with fewer than 64
  // rows; 130 rows give 3 checkpoints, at rows 0, 64 and 128.
  const std::int64_t count = analysis.rows / kMusicCheckpointRows + 1;
  analysis.checkpoints.assign(static_cast<std::size_t>(count * kMusicBins), 0);
  for (std::int64_t c = 1; c < count; ++c)
    for (int bin = 0; bin < kMusicBins; ++bin) {
      std::uint32_t sum = analysis.checkpoints[static_cast<std::size_t>((c - 1) * kMusicBins + bin)];
      for (std::int64_t k = (c - 1) * kMusicCheckpointRows; k < c * kMusicCheckpointRows; ++k)
        sum += analysis.smoothed[static_cast<std::size_t>(k * kMusicBins + bin)];
      analysis.checkpoints[static_cast<std::size_t>(c * kMusicBins + bin)] = sum;
    }
}

void publishMusicAnalysis(std::shared_ptr<const MusicAnalysis> analysis) {
  const std::lock_guard lock(publishedMutex);
  // Each reader gets its own shared_ptr copy, so a frame keeps its analysis alive even when
  // another thread replaces it.
  published = std::move(analysis);
}

std::shared_ptr<const MusicAnalysis> publishedMusicAnalysis() {
  const std::lock_guard lock(publishedMutex);
  return published;
}
