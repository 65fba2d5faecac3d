// The music analysis: the spectrum's bins, silence, the smoothed and integrated rows over a loud
// passage and a quiet one, the wave's span, the lookup by time, and the beat grid of click tracks
// and of the generated soundtrack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "beat_grid.h"
#include "music_analysis.h"
#include "soundtrack_synth.h"

namespace {

constexpr int kRate = 48000;

std::vector<float> tone(double hertz, double amplitude, double seconds, int rate = kRate) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
  return samples;
}

std::int32_t ms(double seconds) { return static_cast<std::int32_t>(std::lround(seconds * 1000)); }

// A tone lights the bin of its frequency (bin k is k x rate / 2048 Hz) and, beyond the Hann
// window's leakage, no other: none at all for a tone on a bin's centre, a fading skirt off it.
TEST(MusicAnalysis, AToneLightsItsBinAndNoOtherBeyondLeakage) {
  struct Case {
    double hertz;
    double amplitude;
    int bin;
    int leakage;        // bins either side that may be lit
    double beyondAt;    // the most a bin beyond them may show
  } cases[] = {
      {100 * kRate / 2048.0, 0.05, 100, 1, 0.0},  // on a bin's centre, -26 dB
      {1000.0, 0.05, 43, 12, 0.2},                 // 42.67 bins: between two
      {300 * kRate / 2048.0, 0.01, 300, 1, 0.0},   // quiet: -40 dB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hertz);
    const MusicAnalysis a = analyseMusic(tone(c.hertz, c.amplitude, 1.0), kRate);
    const MusicRow row = musicRowAt(a, 500);
    const auto peak = std::max_element(row.spectrum.begin(), row.spectrum.end()) - row.spectrum.begin();
    EXPECT_EQ(peak, c.bin);
    EXPECT_GT(row.spectrum[static_cast<std::size_t>(c.bin)], 150);
    for (int bin = 0; bin < kMusicBins; ++bin) {
      if (std::abs(bin - c.bin) > c.leakage) {
        EXPECT_LE(row.spectrum[static_cast<std::size_t>(bin)], std::lround(c.beyondAt * 255)) << "bin " << bin;
      }
    }
  }
}

TEST(MusicAnalysis, SilenceIsZeroWithTheWaveAtRest) {
  const MusicAnalysis a = analyseMusic(std::vector<float>(kRate * 2, 0.0f), kRate);
  EXPECT_EQ(a.rows, 2 * kMusicRowsPerSecond + 1);
  for (std::int32_t at : {0, 1000, 2000, 5000}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(hashMusicRow(musicRowAt(a, at)), hashMusicRow(silentMusicRow()));
  }
  EXPECT_EQ(hashMusicRow(musicRowAt(MusicAnalysis{}, 1000)), hashMusicRow(silentMusicRow()));
}

// One second of silence, one of a loud tone, two of silence again.
TEST(MusicAnalysis, IntegratedRisesInALoudPassageAndStaysInSilence) {
  std::vector<float> samples(kRate, 0.0f);
  const std::vector<float> loud = tone(1000, 0.5, 1.0);
  samples.insert(samples.end(), loud.begin(), loud.end());
  samples.resize(samples.size() + 2 * kRate, 0.0f);
  const MusicAnalysis a = analyseMusic(samples, kRate);
  const auto at = [&](double seconds) { return musicRowAt(a, ms(seconds)); };
  constexpr std::size_t kBin = 43;
  EXPECT_EQ(at(0.99).integrated[kBin], 0.0f);
  // The smoothed value lags the spectrum where the tone starts, and reaches it.
  EXPECT_EQ(at(1.05).spectrum[kBin], 255);
  EXPECT_LT(at(1.05).smoothed[kBin], 200);
  EXPECT_GE(at(1.9).smoothed[kBin], 254);
  float last = 0;
  for (double t = 1.05; t < 2.0; t += 0.1) {
    EXPECT_GT(at(t).integrated[kBin], last) << t;
    last = at(t).integrated[kBin];
  }
  // Near one smoothed value (1) per 1/60 s: 60 a second of a full bin.
  EXPECT_NEAR(at(1.99).integrated[kBin] - at(1.49).integrated[kBin], 30.0f, 1.0f);
  // Once the smoothed value has died away the sum no longer moves.
  EXPECT_GT(at(2.7).integrated[kBin], last);
  EXPECT_EQ(at(2.7).integrated[kBin], at(3.9).integrated[kBin]);
  EXPECT_EQ(at(3.9).spectrum[kBin], 0);
}

// The wave is the last 1/60 s before the row's time: at a step from 0 to 0.5, half a frame after
// it, the first half of the wave is at rest and the second half up.
TEST(MusicAnalysis, TheWaveIsTheLastFramesWorthOfSamples) {
  std::vector<float> samples(kRate, 0.0f);
  samples.resize(2 * kRate, 0.5f);
  const MusicAnalysis a = analyseMusic(samples, kRate);
  // Row 244 is 1 s + 1/60 s; row 242 is 1 s + 1/120 s.
  const MusicRow after = musicRowAt(a, ms(244.0 / kMusicRowsPerSecond) + 1);
  EXPECT_TRUE(std::all_of(after.wave.begin(), after.wave.end(), [](std::uint8_t v) { return v == 191; }));
  const MusicRow half = musicRowAt(a, ms(242.0 / kMusicRowsPerSecond) + 1);
  EXPECT_EQ(half.wave[0], kMusicWaveRest);
  EXPECT_EQ(half.wave[kMusicBins / 2 - 1], kMusicWaveRest);
  EXPECT_EQ(half.wave[kMusicBins / 2], 191);
  EXPECT_EQ(half.wave[kMusicBins - 1], 191);
}

// A row belongs to a time alone: the same whether asked once or after others, in another analysis
// of the same samples; past the end the last row holds.
TEST(MusicAnalysis, ARowIsAFunctionOfTheSamplesAndTheTime) {
  const std::vector<float> samples = tone(440, 0.3, 1.5);
  const MusicAnalysis a = analyseMusic(samples, kRate);
  const MusicAnalysis b = analyseMusic(samples, kRate);
  EXPECT_EQ(musicRowIndex(a, 1000), 240);
  EXPECT_EQ(musicRowIndex(a, 1004), 240);
  EXPECT_EQ(musicRowIndex(a, 1005), 241);
  EXPECT_EQ(musicRowIndex(a, 60000), a.rows - 1);
  for (std::int32_t at : {0, 17, 1250, 1499, 90000})
    EXPECT_EQ(hashMusicRow(musicRowAt(a, at)), hashMusicRow(musicRowAt(b, at))) << at;
  EXPECT_NE(hashMusicRow(musicRowAt(a, 1000)), hashMusicRow(musicRowAt(a, 1250)));
}

// A file that cannot be decoded publishes nothing, so the frames stay silent, and says why in one
// line that names the program and the file.
TEST(MusicAnalysis, AnUndecodableSoundtrackLeavesSilenceAndOneLine) {
  publishMusicAnalysis(nullptr);
  const std::string file = testing::TempDir() + "no-such-soundtrack.wav";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(publishMusicOf(file.c_str(), "kyla-test"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(publishedMusicAnalysis(), nullptr);
  EXPECT_EQ(said, "kyla-test: no music for the shaders from '" + file +
                      "': not a regular file that can be read; their sound textures stay silent\n");
}

// Clicks: a 40 ms burst of a 1 kHz tone dying away in 5 ms, every beat from `offset` seconds.
std::vector<float> clickTrack(double beatsPerMinute, double offset, double seconds, int rate) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double period = 60.0 / beatsPerMinute;
  for (double t = offset; t < seconds; t += period) {
    const auto start = static_cast<std::size_t>(std::lround(t * rate));
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate / 25) && start + i < samples.size(); ++i)
      samples[start + i] = static_cast<float>(0.8 * std::exp(-static_cast<double>(i) / (rate / 200.0)) *
                                              std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / rate));
  }
  return samples;
}

TEST(BeatGrid, AClickTrackGivesItsTempoWithBeatsOnTheClicks) {
  struct Case {
    double beatsPerMinute;
    double offset;
    int rate;
  } cases[] = {{120, 0.25, 44100}, {120, 0.0, 48000}, {97, 0.4, 48000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beatsPerMinute);
    SCOPED_TRACE(c.rate);
    const BeatGrid grid = findBeatGrid(clickTrack(c.beatsPerMinute, c.offset, 30, c.rate), c.rate);
    ASSERT_TRUE(grid.steady);
    EXPECT_NEAR(grid.beatsPerMinute, c.beatsPerMinute, 0.1);
    const double period = 60.0 / grid.beatsPerMinute;
    // Every click of the track within 10 ms of a beat of the grid.
    for (double t = c.offset; t < 30; t += 60.0 / c.beatsPerMinute) {
      const double k = std::round((t - grid.firstBeat) / period);
      EXPECT_NEAR(grid.firstBeat + k * period, t, 0.010) << "click at " << t;
    }
  }
}

TEST(BeatGrid, NoiseAndSilenceHaveNoSteadyBeat) {
  std::vector<float> noise(30 * kRate);
  std::uint32_t state = 1;
  for (float& v : noise) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
  }
  EXPECT_FALSE(findBeatGrid(noise, kRate).steady);
  EXPECT_FALSE(findBeatGrid(std::vector<float>(30 * kRate, 0.0f), kRate).steady);
}

TEST(BeatGrid, TheGeneratedSoundtrackKeepsTheTempoItWasSynthesisedAt) {
  const std::vector<float> stereo = synthesizeSoundtrack();
  std::vector<float> mono(stereo.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 2;
  const BeatGrid grid = findBeatGrid(mono, kSoundtrackRate);
  ASSERT_TRUE(grid.steady);
  const double period = static_cast<double>(kSoundtrackSamplesPerBeat) / kSoundtrackRate;
  EXPECT_NEAR(grid.beatsPerMinute, 60.0 / period, 0.1);
  // Its beats fall on the sample grid it was written on.
  const double offBeat = std::remainder(grid.firstBeat, period);
  EXPECT_NEAR(offBeat, 0.0, 0.010);
}

}  // namespace
