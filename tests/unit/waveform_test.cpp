// The waveform's peak envelope: reduced to any number of columns without losing a peak, and
// computed on a thread of its own from the decoded samples (the fake decoder's), so that whoever
// starts it goes on at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fakes/fake_sound_decode.h"
#include "support/waveform_checks.h"

namespace {

// A column is the largest bin it covers, or the bin under it when there are more columns than
// bins: a lone peak shows at any width, and silence stays silent.
TEST(Waveform, ColumnsOfAnyCountKeepEveryPeak) {
  const std::vector<float> bins = {0, 0.5f, 0, 0, 1, 1, 1, 1};
  const struct {
    int columns;
    std::vector<float> peaks;
  } cases[] = {
      {0, {}},
      {1, {1}},
      {2, {0.5f, 1}},
      {3, {0.5f, 1, 1}},
      {5, {0, 0.5f, 0, 1, 1}},
      {8, bins},
      {12, {0, 0, 0.5f, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(peakColumns(bins, c.columns), c.peaks) << c.columns << " columns";

  // At the envelope's own size and a strip's widths, one bin's spike amid silence is not skipped.
  std::vector<float> envelope(kWaveformBins, 0.0f);
  envelope[1000] = 0.5f;
  for (int columns : {359, 640, 960, 1920}) {
    const std::vector<float> peaks = peakColumns(envelope, columns);
    EXPECT_EQ(std::count(peaks.begin(), peaks.end(), 0.5f), 1) << columns << " columns";
    EXPECT_EQ(std::count(peaks.begin(), peaks.end(), 0.0f), columns - 1) << columns << " columns";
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

// kyla-edit may quit while the decoding still runs: the waveform stops it, and waits for it to
// end, before it goes (a decoder left running would write into a freed waveform).
TEST_F(WaveformFromSamples, AWaveformThatGoesStopsItsDecoding) {
  fakeSoundDecode().held = true;
  {
    Waveform waveform;
    startWaveform(waveform, "soundtrack.wav", 60);
  }
  EXPECT_TRUE(fakeSoundDecode().stopped) << "the decoder was still running when the waveform went";
}

}  // namespace
