// What a broken sound file must get from the player and from the waveform's decoder, on any
// platform: the player plays what is there and ends, or refuses the file with the failure line;
// the decoder gives samples in [-1, 1], no more than the file was written with, and ends, or says
// in one line why it cannot. Neither hangs. Each file's outcome is printed for the README.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/sound_decode.h"
#include "soundtrack_player.h"

inline constexpr char kPlayerSuccessLine[] = "Song succesfully rendered!\n";
inline constexpr char kPlayerFailureLine[] = "mp3 rendering failed :(\n";

// `seconds`: how long the file was written to be, at 44.1 kHz.
inline void checkBrokenSoundFile(SoundtrackPlayer& player, const std::string& path, double seconds) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  SCOPED_TRACE(path);
  ::testing::internal::CaptureStdout();
  const MediaResult result = player.open(path.c_str());
  const std::string line = ::testing::internal::GetCapturedStdout();
  if (result != kMediaOk) {
    EXPECT_EQ(line, kPlayerFailureLine);
    EXPECT_EQ(player.lengthSeconds(), 0.0);
  } else {
    EXPECT_EQ(line, kPlayerSuccessLine);
    EXPECT_GT(player.lengthSeconds(), 0.0);
    player.play();
    const Clock::time_point start = Clock::now();
    while (!player.isAtEnd(player.position()) && Clock::now() - start < (seconds + 10) * 1s)
      std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(player.isAtEnd(player.position())) << "still playing 10 s after its length";
  }
  player.release();

  std::int64_t frames = 0;
  bool inRange = true;
  std::string reason;
  auto decoding = std::async(std::launch::async, [&] {
    return decodeSoundFile(path.c_str(), [&](const float* samples, std::size_t count, int channels, int) {
      for (std::size_t i = 0; i < count * static_cast<std::size_t>(channels); ++i)
        inRange = inRange && samples[i] >= -1.0f && samples[i] <= 1.0f;
      frames += static_cast<std::int64_t>(count);
      return true;
    }, reason);
  });
  ASSERT_EQ(decoding.wait_for(60s), std::future_status::ready) << "the decoder hangs";
  if (decoding.get()) {
    EXPECT_TRUE(inRange);
    EXPECT_LE(frames, static_cast<std::int64_t>(seconds * 44100));
  } else {
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
  }
  std::printf("%s: %s, decoded %s (%lld frames%s%s)\n", std::filesystem::path(path).filename().string().c_str(),
              line == kPlayerSuccessLine ? "played to its end" : "refused by the player",
              reason.empty() ? "to its end" : "in part or not at all", static_cast<long long>(frames),
              reason.empty() ? "" : ": ", reason.c_str());
}
