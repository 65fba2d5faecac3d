// The soundtrack's music as the shaders see it: rows of analysis on a fixed rate
// (kMusicRowsPerSecond, row n at n / kMusicRowsPerSecond s from the start), each with the
// spectrum, the smoothed spectrum and the waveform, and the integrated spectrum. A frame looks up
// its row by the frame's time alone, so a frame at a time shows the same rows in every program,
// live or offline, whatever frames came before it.
//
//   spectrum    kMusicBins bins from 0 Hz up to a quarter of the sample rate (a 2048-sample Hann
//               window ending at the row's time), in dB from kMusicFloorDecibels to
//               kMusicCeilingDecibels of a full-scale sine, scaled to [0, 1] and stored as bytes
//   smoothed    the spectrum smoothed over time: 0.8 of the last value and 0.2 of the new one per
//               1/60 s, computed at the row rate
//   integrated  the sum of the smoothed spectrum over the rows up to this one, counted as one
//               smoothed value per 1/60 s: it rises for ever, faster in a loud passage
//   wave        kMusicBins samples spread over the last 1/60 s, 0.5 + 0.5 x the sample, in bytes
//
// The integrated spectrum is kept as whole sums of the smoothed bytes at every
// kMusicCheckpointRows-th row and added up from there, so it is exact and costs no memory per row.
// The analysis is computed elsewhere (music_analysis.h); this part is plain data and needs no
// library, so every program and the pipeline share it. Depends on the standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int kMusicBins = 512;
inline constexpr int kMusicRowsPerSecond = 240;
inline constexpr int kMusicCheckpointRows = 64;
inline constexpr double kMusicFloorDecibels = -90.0;
inline constexpr double kMusicCeilingDecibels = -20.0;
// A wave byte at rest: the sample 0.
inline constexpr std::uint8_t kMusicWaveRest = 128;
// Each row adds its smoothed bytes / kMusicIntegratedScale to the integrated value: one smoothed
// value (255 a byte) per 1/60 s at kMusicRowsPerSecond rows a second.
inline constexpr float kMusicIntegratedScale = 255.0f * kMusicRowsPerSecond / 60.0f;

// The soundtrack's tempo and beats as a regular grid: beat k at firstBeat + k x 60 / beatsPerMinute
// seconds, a bar every beatsPerBar beats from firstBar. Not steady: no grid (the music has no
// beat the analysis could hold to).
struct BeatGrid {
  bool steady = false;
  double beatsPerMinute = 0;
  double firstBeat = 0;  // seconds, in [0, one beat)
  int firstBar = 0;      // the beat index of the first bar line
  int beatsPerBar = 4;
};

struct MusicAnalysis {
  std::int64_t rows = 0;
  std::vector<std::uint8_t> spectrum;  // rows x kMusicBins, row by row
  std::vector<std::uint8_t> smoothed;  // rows x kMusicBins
  std::vector<std::uint8_t> wave;      // rows x kMusicBins
  // For c = 0, 1, ...: kMusicBins sums of the smoothed bytes over rows [0, c x kMusicCheckpointRows).
  std::vector<std::uint32_t> checkpoints;
  BeatGrid beats;
};

// One row as the textures hold it.
struct MusicRow {
  std::array<std::uint8_t, kMusicBins> spectrum{};
  std::array<std::uint8_t, kMusicBins> smoothed{};
  std::array<std::uint8_t, kMusicBins> wave{};
  std::array<float, kMusicBins> integrated{};
};

// The row a frame time (in ms) shows: the last row at or before it, clamped to the rows there are.
std::int64_t musicRowIndex(const MusicAnalysis& analysis, std::int32_t ms);

// The row at a frame time; a silent row when the analysis has none.
MusicRow musicRowAt(const MusicAnalysis& analysis, std::int32_t ms);

// Silence: every value 0 but the wave's, which is at rest.
MusicRow silentMusicRow();

// FNV-1a over bytes, carried on from a hash of earlier bytes.
inline constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t hash = kHashStart);

// A hash of the row's values (FNV-1a over their bytes): equal rows, equal hashes.
std::uint64_t hashMusicRow(const MusicRow& row);

// Adds the rows' checkpoints from their smoothed bytes (once the rows are all there).
void addMusicCheckpoints(MusicAnalysis& analysis);

// The analysis that the frames show, process-wide: none (silence) until one is published. Any
// thread may publish; the frame takes what is there when it draws.
void publishMusicAnalysis(std::shared_ptr<const MusicAnalysis> analysis);
std::shared_ptr<const MusicAnalysis> publishedMusicAnalysis();
