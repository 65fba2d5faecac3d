// The waveform of a real file, decoded by the platform's decoder (GStreamer here): 1 s of silence,
// then 1 s of a full-scale 1 kHz tone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "support/waveform_checks.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;

TEST(WaveformDecode, SilenceThenAFullScaleToneIsFlatThenFull) {
  std::string folder = (fs::temp_directory_path() / "kyla-waveform-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string path = (fs::path(folder) / "silence-then-tone.wav").string();
  const WavFormat format{44100, 2, WavSampleFormat::Pcm16};
  std::vector<float> samples;
  for (int frame = 0; frame < 2 * format.sampleRate; ++frame) {
    const double tone = frame < format.sampleRate ? 0 : std::sin(2 * M_PI * 1000 * frame / format.sampleRate);
    samples.insert(samples.end(), 2, static_cast<float>(tone));
  }
  ASSERT_TRUE(writeWav(path, format, samples));

  Waveform waveform;
  startWaveform(waveform, path.c_str(), 2.0);
  // A column of a 1920-pixel strip spans 1 ms here, a whole period of the tone.
  expectFlatThenFull(waveform, 0.99f);
  fs::remove_all(folder);
}

}  // namespace
