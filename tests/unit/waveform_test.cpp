// The waveform's peak envelope: reduced to any number of columns without losing a peak, and
// computed on a thread of its own from the decoded samples (the fake decoder's), so that whoever
// starts it goes on at once.
#include <gtest/gtest.h>

#include "fakes/fake_sound_decode.h"
#include "support/waveform_checks.h"

namespace {

// A column is silent when every bin it covers is, full when one of them is.
TEST(Waveform, ColumnsOfAnyCountKeepEveryPeak) {
  std::vector<float> bins(kWaveformBins, 0.0f);
  for (int bin = kWaveformBins / 2; bin < kWaveformBins; ++bin) bins[static_cast<std::size_t>(bin)] = 1.0f;
  constexpr int kSpike = 1000;
  bins[kSpike] = 0.5f;
  for (int columns : {1, 3, 359, 640, 960, 1920, kWaveformBins, 5000}) {
    SCOPED_TRACE(columns);
    const std::vector<float> peaks = peakColumns(bins, columns);
    ASSERT_EQ(peaks.size(), static_cast<std::size_t>(columns));
    int spikes = 0;
    for (int column = 0; column < columns; ++column) {
      const long long first = static_cast<long long>(column) * kWaveformBins / columns;
      const long long last = std::max(first, static_cast<long long>(column + 1) * kWaveformBins / columns - 1);
      const float peak = peaks[static_cast<std::size_t>(column)];
      if (last >= kWaveformBins / 2)
        EXPECT_EQ(peak, 1.0f) << "column " << column;
      else if (first <= kSpike && kSpike <= last)
        EXPECT_EQ(peak, 0.5f) << "column " << column;
      else
        EXPECT_EQ(peak, 0.0f) << "column " << column;
      spikes += first <= kSpike && kSpike <= last && last < kWaveformBins / 2;
    }
    if (columns > 2) {
      EXPECT_GE(spikes, 1);
    }
  }
}

class WaveformFromSamples : public ::testing::Test {
 protected:
  void SetUp() override { resetFakeSoundDecode(); }
  void TearDown() override { fakeSoundDecode().held = false; }
};

// 1 s of silence, then 1 s of a full-scale tone at half the rate (samples of +1 and -1, the right
// channel the left one's opposite), in stereo at 4 kHz: the envelope is flat for the first half of
// the columns and full in the second.
TEST_F(WaveformFromSamples, ComputedOnAThreadOfItsOwnWhileTheCallerGoesOn) {
  FakeSoundDecode& decode = fakeSoundDecode();
  decode.channels = 2;
  decode.rate = 4000;
  for (int frame = 0; frame < 8000; ++frame) {
    const float tone = frame < 4000 ? 0.0f : frame % 2 ? 1.0f : -1.0f;
    decode.samples.insert(decode.samples.end(), {tone, -tone});
  }
  decode.held = true;

  Waveform waveform;
  startWaveform(waveform, "soundtrack.wav", 2.0);
  // The decoder is held: the envelope is not there, and the caller was not kept waiting for it.
  EXPECT_EQ(waveform.state, WaveformState::Computing);
  EXPECT_TRUE(waveformColumns(waveform, 960).empty());
  decode.held = false;
  expectFlatThenFull(waveform, 1.0f);
}

TEST_F(WaveformFromSamples, AFailedDecodingLeavesTheStripWithoutAWaveform) {
  fakeSoundDecode().failure = "not a WAV file";
  Waveform waveform;
  testing::internal::CaptureStderr();
  startWaveform(waveform, "soundtrack.mp3", 60);
  ASSERT_TRUE(waitWhileComputing(waveform));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kyla-edit: no waveform for 'soundtrack.mp3': not a WAV file; the timeline strip shows the rest\n");
  EXPECT_EQ(waveform.state, WaveformState::Failed);
  EXPECT_TRUE(waveformColumns(waveform, 960).empty());
}

// kyla-edit may quit while the decoding still runs: the waveform stops it and goes.
TEST_F(WaveformFromSamples, AWaveformThatGoesStopsItsDecoding) {
  fakeSoundDecode().held = true;
  {
    Waveform waveform;
    startWaveform(waveform, "soundtrack.wav", 60);
  }
  SUCCEED();
}

}  // namespace
