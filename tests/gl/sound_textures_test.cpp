// The sound textures on the real driver: a probe shader that declares them as an author would
// reads, at every bin, the row that the host's lookup gives for the frame's time, however the
// frame was reached (a capture from the start, a capture part after its warm-up frames, kyla-edit's
// loop at the player's position after a seek back), and silence before an analysis is published.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "frame_driver.h"
#include "fakes/fake_media.h"
#include "frame_schedule.h"
#include "frame_time.h"
#include "gl/gl_test_support.h"
#include "music_analysis.h"

namespace {

// Pixel x of the probe's row holds bin x: spectrum, wave, smoothed, integrated.
const char* const kProbe = R"(#version 430
layout(location = 3, binding = 3) uniform sampler2D kylaSound;
layout(location = 4, binding = 4) uniform sampler1D kylaSpectrum;
layout(location = 5, binding = 5) uniform sampler1D kylaSpectrumSmoothed;
layout(location = 6, binding = 6) uniform sampler1D kylaSpectrumIntegrated;
out vec4 o;
void main() {
  int x = int(gl_FragCoord.x);
  o = vec4(texelFetch(kylaSpectrum, x, 0).r, texelFetch(kylaSound, ivec2(x, 1), 0).r,
           texelFetch(kylaSpectrumSmoothed, x, 0).r, texelFetch(kylaSpectrumIntegrated, x, 0).r);
  // The 2D texture's first row is the same spectrum as the 1D one.
  if (texelFetch(kylaSound, ivec2(x, 0), 0).r != o.r) o = vec4(-1.0);
}
)";

// A pass that draws nothing of interest, at a small frame size, so that frames cost little.
const char* const kQuietPass = R"(#version 430
layout(location = 0) uniform int m;
out vec4 o;
const vec2 R = vec2(1920, 1080);
void main() { o = vec4(0.0); }
)";

constexpr int kRate = 48000;

// Two seconds that change all the time: a rising tone under a slow beat of noise bursts.
std::shared_ptr<const MusicAnalysis> changingMusic() {
  std::vector<float> samples(static_cast<std::size_t>(3 * kRate));
  std::uint32_t noise = 7;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    noise = noise * 1664525u + 1013904223u;
    const double burst = std::fmod(t, 0.25) < 0.03 ? (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) : 0.0;
    samples[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * (200 + 400 * t) * t) + burst);
  }
  return std::make_shared<MusicAnalysis>(analyseMusic(samples, kRate));
}

std::uint8_t byteOf(float value) { return static_cast<std::uint8_t>(std::lround(value * 255)); }

class SoundTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureHeadlessContext();
    probe = buildFragmentProgram(kProbe);
    const char* const quiet[kShaderSourceCount] = {kQuietPass, kQuietPass, kQuietPass};
    setUpPipeline(pipeline, quiet, {240, 135});
    drawIntoOwnFrame(pipeline);
    resetFakeMedia();
  }

  void TearDown() override {
    publishMusicAnalysis(nullptr);
    releasePipeline(pipeline);
    gl::DeleteProgram(probe);
  }

  // What the probe reads from the textures after the pipeline's last frame.
  MusicRow probeRow() {
    const std::vector<float> texels = renderRegion(probe, 0, 0, 0, {0, 0, kMusicBins, 1});
    MusicRow row;
    for (std::size_t x = 0; x < kMusicBins; ++x) {
      EXPECT_NE(texels[4 * x], -1.0f) << "the 2D texture's spectrum differs at bin " << x;
      row.spectrum[x] = byteOf(texels[4 * x]);
      row.wave[x] = byteOf(texels[4 * x + 1]);
      row.smoothed[x] = byteOf(texels[4 * x + 2]);
      row.integrated[x] = texels[4 * x + 3];
    }
    return row;
  }

  std::uint64_t drawAt(std::int32_t ms) {
    drawFrame(pipeline, [ms] { return ms; });
    presentFrame(pipeline);
    return hashMusicRow(probeRow());
  }

  GLuint probe = 0;
  Pipeline pipeline;
};

TEST_F(SoundTextures, AProbeReadsTheHostsRowAtTheFrameTime) {
  const auto music = changingMusic();
  publishMusicAnalysis(music);
  for (std::int32_t ms : {0, 1000, 1004, 1234, 2999, 60000}) {
    SCOPED_TRACE(ms);
    drawFrame(pipeline, [ms] { return ms; });
    presentFrame(pipeline);
    const MusicRow read = probeRow();
    const MusicRow host = musicRowAt(*music, ms);
    EXPECT_EQ(read.spectrum, host.spectrum);
    EXPECT_EQ(read.smoothed, host.smoothed);
    EXPECT_EQ(read.wave, host.wave);
    EXPECT_EQ(read.integrated, host.integrated);
  }
  EXPECT_NE(hashMusicRow(musicRowAt(*music, 1000)), hashMusicRow(musicRowAt(*music, 1234)));
}

// Before the analysis is there the frames are silent, and they pick it up when it comes.
TEST_F(SoundTextures, SilentUntilAnAnalysisIsPublished) {
  EXPECT_EQ(drawAt(1500), hashMusicRow(silentMusicRow()));
  const auto music = changingMusic();
  publishMusicAnalysis(music);
  EXPECT_EQ(drawAt(1500), hashMusicRow(musicRowAt(*music, 1500)));
  publishMusicAnalysis(nullptr);
  EXPECT_EQ(drawAt(1500), hashMusicRow(silentMusicRow()));
}

// The same time gives the same textures however the frame was reached.
TEST_F(SoundTextures, TheRowsAtATimeAreTheSameInACaptureItsPartsAndTheEditorsLoop) {
  const auto music = changingMusic();
  publishMusicAnalysis(music);
  constexpr int kFps = 60;
  constexpr std::int64_t kFrame = 97;  // 1616 ms
  const std::int32_t ms = captureFrameMs(kFrame, kFps);
  const std::uint64_t expected = hashMusicRow(musicRowAt(*music, ms));

  // A capture from the start, as the frame driver draws it: every frame up to this one.
  for (std::int64_t frame = 0; frame <= kFrame; ++frame) drawFrameAt(pipeline, frameAtRate(frame, kFps));
  EXPECT_EQ(hashMusicRow(probeRow()), expected);

  // A part that starts here, after its warm-up frames, on fresh targets.
  resetTargets(pipeline);
  for (std::int64_t frame : framesLeadingTo(kFrame, 8)) drawFrameAt(pipeline, frameAtRate(frame, kFps));
  EXPECT_EQ(hashMusicRow(probeRow()), expected);

  // kyla-edit's loop: the player at a later position, then sought back to this frame's time.
  SoundtrackPlayer player;
  fakeMedia().duration = 3;
  ASSERT_EQ(player.open("probe.wav"), kMediaOk);
  fakeMedia().positionScript.assign({2.75, static_cast<double>(ms) / 1000});
  player.play();
  drawFrameAt(pipeline, playerTime(player));
  EXPECT_EQ(frameMilliseconds(drawFrameAt(pipeline, playerTime(player))), ms);
  EXPECT_EQ(hashMusicRow(probeRow()), expected);
  player.release();
}

}  // namespace
