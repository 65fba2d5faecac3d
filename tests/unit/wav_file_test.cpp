// The WAV header's length: exact for whole files, what is there for a cut one, and files that are
// not RIFF WAVE or lack the chunks that give a length told apart. The samples of each sample
// format the reader takes, as values in [-1, 1].
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_shader_tree.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kyla-wav-XXXXXX").string();
    ASSERT_TRUE(makeScratchFolder(pattern));
    directory = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
  std::string write(const char* name, const std::string& contents) const {
    const fs::path path = directory / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }

  fs::path directory;
};

std::string toneBytes(const WavFormat& format, int frames) {
  const std::vector<unsigned char> bytes =
      encodeWav(format, std::vector<float>(static_cast<std::size_t>(frames) * format.channels, 0.25f));
  return {bytes.begin(), bytes.end()};
}

TEST_F(WavFileTest, WholeFilesGiveFramesOverRateTruncatedToMicroseconds) {
  const struct {
    WavFormat format;
    int frames;
    std::int64_t us;
  } cases[] = {
      {{44100, 2, WavSampleFormat::Pcm16}, 55566, 1260000},  // 1.2600...
      {{48000, 1, WavSampleFormat::Float32}, 36012, 750250},
      {{8000, 1, WavSampleFormat::Pcm16}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    std::int64_t length = -1;
    EXPECT_EQ(readWavLength(write("tone.wav", toneBytes(c.format, c.frames)), length), WavLength::Read);
    EXPECT_EQ(length, c.us);
  }
}

TEST_F(WavFileTest, CutAndBrokenFilesAreToldApart) {
  const std::string bytes = toneBytes({44100, 2, WavSampleFormat::Pcm16}, 44100);
  const struct {
    const char* name;
    std::string contents;
    WavLength expected;
    std::int64_t length;
  } cases[] = {
      {"cut.wav", bytes.substr(0, 44 + 4 * 22050), WavLength::Read, 500000},
      {"text.wav", "not a sound", WavLength::NotWav, 0},
      {"no-format.wav", bytes.substr(0, 12) + bytes.substr(36), WavLength::Broken, 0},
      {"no-data.wav", bytes.substr(0, 36), WavLength::Broken, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t length = 0;
    EXPECT_EQ(readWavLength(write(c.name, c.contents), length), c.expected);
    EXPECT_EQ(length, c.length);
  }
  std::int64_t length = 0;
  EXPECT_EQ(readWavLength((directory / "missing.wav").string(), length), WavLength::NotWav);
}

// A WAVE file whose samples are given as bytes, in the plain or the extensible format.
std::string wavBytes(int formatTag, int bits, int channels, const std::string& data, bool extensible = false) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  const int blockAlign = channels * bits / 8;
  const int formatSize = extensible ? 40 : 16;
  bytes += "RIFF";
  put(static_cast<std::uint32_t>(4 + 8 + formatSize + 8 + data.size()), 4);
  bytes += "WAVEfmt ";
  put(static_cast<std::uint32_t>(formatSize), 4);
  put(extensible ? 0xFFFE : static_cast<std::uint32_t>(formatTag), 2);
  put(static_cast<std::uint32_t>(channels), 2);
  put(8000, 4);
  put(static_cast<std::uint32_t>(8000 * blockAlign), 4);
  put(static_cast<std::uint32_t>(blockAlign), 2);
  put(static_cast<std::uint32_t>(bits), 2);
  if (extensible) {
    put(22, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(formatTag), 2);  // the sub-format's first two bytes
    bytes += std::string(14, '\x01');
  }
  bytes += "data";
  put(static_cast<std::uint32_t>(data.size()), 4);
  return bytes + data;
}

TEST_F(WavFileTest, SamplesOfEachFormatAreReadAsValuesFromMinusOneToOne) {
  const struct {
    const char* name;
    std::string contents;
    std::vector<float> samples;  // interleaved, two channels
  } cases[] = {
      {"8-bit", wavBytes(1, 8, 2, std::string("\x00\x80\xC0\xFF", 4)), {-1.0f, 0.0f, 0.5f, 127 / 128.0f}},
      {"16-bit", wavBytes(1, 16, 2, std::string("\x00\x80\x00\x40\xFF\xFF\x00\x00", 8)),
       {-1.0f, 0.5f, -1 / 32768.0f, 0.0f}},
      {"24-bit", wavBytes(1, 24, 2, std::string("\x00\x00\x80\x00\x00\xC0\x00\x00\x40\xFF\xFF\xFF", 12)),
       {-1.0f, -0.5f, 0.5f, -1 / 8388608.0f}},
      {"32-bit", wavBytes(1, 32, 2, std::string("\x00\x00\x00\x80\x00\x00\x00\x40", 8)), {-1.0f, 0.5f}},
      {"float", wavBytes(3, 32, 2, std::string("\x00\x00\x00\x3F\x00\x00\x80\xBF", 8)), {0.5f, -1.0f}},
      {"double", wavBytes(3, 64, 2, std::string("\0\0\0\0\0\0\xE0\x3F\0\0\0\0\0\0\xD0\xBF", 16)), {0.5f, -0.25f}},
      {"extensible 16-bit", wavBytes(1, 16, 2, std::string("\x00\x40\x00\xC0", 4), true), {0.5f, -0.5f}},
      {"a cut data chunk", wavBytes(1, 16, 2, std::string("\x00\x40\x00\xC0\x00\x20\x00\x20", 8)).substr(0, 44 + 6),
       {0.5f, -0.5f}},
      // Louder than full scale, infinite and NaN: 2, -inf, +inf, NaN.
      {"float out of range", wavBytes(3, 32, 2, std::string("\0\0\0\x40\0\0\x80\xFF\0\0\x80\x7F\0\0\xC0\x7F", 16)),
       {1.0f, -1.0f, 1.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> read;
    const auto take = [&](const float* samples, std::size_t frames, int channels, int rate) {
      EXPECT_EQ(channels, 2);
      EXPECT_EQ(rate, 8000);
      read.insert(read.end(), samples, samples + frames * 2);
      return true;
    };
    ASSERT_EQ(readWavSamples(write("samples.wav", c.contents), take), WavSamples::Read);
    EXPECT_EQ(read, c.samples);
  }
  // Compressed samples, and files without samples, are told apart as for the length.
  const auto never = [](const float*, std::size_t, int, int) { return true; };
  EXPECT_EQ(readWavSamples(write("adpcm.wav", wavBytes(2, 4, 2, "\x12\x34")), never), WavSamples::Unreadable);
  EXPECT_EQ(readWavSamples(write("text.wav", "not a sound"), never), WavSamples::NotWav);
}

// Headers whose numbers lie: both readers refuse them, or count only what the file holds, and
// agree on the frames. A chunk claiming 4 GiB once sent the walk backwards where long is 32 bits
// (Windows), reading the same chunk for ever; a rate above the int range reached the waveform
// as a negative number.
TEST_F(WavFileTest, HeadersThatLieAreRefusedOrCutToTheFile) {
  const std::string twoFrames("\x00\x40\x00\xC0\x00\x20\x00\x20", 8);
  const std::string good = wavBytes(1, 16, 2, twoFrames);
  // The format chunk's fields are at fixed places in wavBytes' file: channels at 22, the rate at 24,
  // the frame size at 32; the data chunk's size at 40.
  const auto with = [&](std::size_t at, std::uint32_t value, int count) {
    std::string bytes = good;
    for (int i = 0; i < count; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
  };
  const std::string hugeChunk = good.substr(0, 12) + "LIST" + std::string("\xF8\xFF\xFF\xFF", 4) + good.substr(12);
  const struct {
    const char* name;
    std::string contents;
    WavLength length;
    std::int64_t frames;
  } cases[] = {
      {"no channels", with(22, 0, 2), WavLength::Broken, 0},
      {"rate 0", with(24, 0, 4), WavLength::Broken, 0},
      {"rate past the int range", with(24, 0x80000000u, 4), WavLength::Broken, 0},
      {"frame size 0", with(32, 0, 2), WavLength::Broken, 0},
      {"a data chunk of 4 GiB", with(40, 0xFFFFFFFFu, 4), WavLength::Read, 2},
      {"a chunk of 4 GiB before the format", hugeChunk, WavLength::Broken, 0},
      {"a format chunk cut short", good.substr(0, 30), WavLength::Broken, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write("lies.wav", c.contents);
    std::int64_t us = -1;
    EXPECT_EQ(readWavLength(path, us), c.length);
    std::int64_t frames = 0;
    const WavSamples samples = readWavSamples(path, [&](const float*, std::size_t count, int, int) {
      frames += static_cast<std::int64_t>(count);
      return true;
    });
    EXPECT_EQ(samples, c.length == WavLength::Read ? WavSamples::Read : WavSamples::Broken);
    EXPECT_EQ(frames, c.frames);
    if (c.length == WavLength::Read) {
      EXPECT_EQ(us, c.frames * 1000000 / 8000);
    }
  }
}

}  // namespace
