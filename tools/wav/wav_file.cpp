#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

void put(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

constexpr std::uint32_t kFormatPcm = 1;
constexpr std::uint32_t kFormatFloat = 3;
constexpr std::uint32_t kFormatExtensible = 0xFFFE;

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// What the format chunk says and where the samples are.
struct WavData {
  std::uint32_t formatTag = 0;  // kFormatPcm or kFormatFloat, also when given as an extensible format's
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t blockAlign = 0;  // bytes per frame
  std::uint64_t bytes = 0;       // of the data chunk, as far as the file holds it
};

enum class Found { Data, NotWav, Broken };

// Reads the chunks up to the data chunk, leaving the file at its first sample. Every size read
// from the file is weighed against what the file holds before it moves the position, so a chunk
// that claims more (up to 4 GiB) ends the walk instead of seeking out of the file or, where long
// is 32 bits, backwards into a chunk already read.
Found findWavData(std::FILE* in, WavData& data) {
  if (std::fseek(in, 0, SEEK_END) != 0) return Found::NotWav;
  const long end = std::ftell(in);
  if (end < 0 || std::fseek(in, 0, SEEK_SET) != 0) return Found::NotWav;
  unsigned char header[12];
  if (std::fread(header, 1, 12, in) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    return Found::NotWav;
  long at = 12;
  unsigned char chunk[8];
  while (end - at >= 8 && std::fread(chunk, 1, 8, in) == 8) {
    at += 8;
    const std::uint32_t size = littleEndian(chunk + 4, 4);
    const auto left = static_cast<std::uint64_t>(end - at);
    if (std::memcmp(chunk, "data", 4) == 0) {
      // A data chunk that claims more than the file holds (a stream cut short) counts what is there.
      if (data.rate == 0 || data.rate > INT32_MAX || data.channels == 0 || data.blockAlign == 0) return Found::Broken;
      data.bytes = std::min<std::uint64_t>(size, left);
      return Found::Data;
    }
    // Chunks are padded to an even size.
    const std::uint64_t next = static_cast<std::uint64_t>(size) + (size & 1);
    if (next > left) break;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      // The extensible form names the sample format in the first two bytes of its sub-format.
      unsigned char format[26] = {};
      const std::uint32_t read = std::min<std::uint32_t>(size, sizeof format);
      if (std::fread(format, 1, read, in) != read) break;
      data.formatTag = littleEndian(format, 2);
      if (data.formatTag == kFormatExtensible && read >= 26) data.formatTag = littleEndian(format + 24, 2);
      data.channels = littleEndian(format + 2, 2);
      data.rate = littleEndian(format + 4, 4);
      data.blockAlign = littleEndian(format + 12, 2);
    }
    at += static_cast<long>(next);
    if (std::fseek(in, at, SEEK_SET) != 0) break;
  }
  return Found::Broken;
}

// A float sample as a value in [-1, 1]: a file may hold louder ones, infinities or NaN.
float clampedSample(double value) { return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, -1.0, 1.0)); }

// One sample of `bytes` bytes as a value in [-1, 1]: 8-bit integers are unsigned, wider ones
// signed; floats are 4 or 8 bytes. Null for a sample format that no such file uses.
using SampleReader = float (*)(const unsigned char*);
SampleReader sampleReader(std::uint32_t formatTag, std::uint32_t bytes) {
  if (formatTag == kFormatPcm) {
    switch (bytes) {
      case 1: return [](const unsigned char* b) { return static_cast<float>(b[0] - 128) / 128.0f; };
      case 2: return [](const unsigned char* b) {
        return static_cast<float>(static_cast<std::int16_t>(littleEndian(b, 2))) / 32768.0f;
      };
      case 3: return [](const unsigned char* b) {
        return static_cast<float>(static_cast<std::int32_t>(littleEndian(b, 3) << 8) / 256) / 8388608.0f;
      };
      case 4: return [](const unsigned char* b) {
        return static_cast<float>(static_cast<std::int32_t>(littleEndian(b, 4))) / 2147483648.0f;
      };
    }
  }
  if (formatTag == kFormatFloat && bytes == 4) return [](const unsigned char* b) {
    const std::uint32_t bits = littleEndian(b, 4);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return clampedSample(value);
  };
  if (formatTag == kFormatFloat && bytes == 8) return [](const unsigned char* b) {
    const std::uint64_t bits = littleEndian(b, 4) | static_cast<std::uint64_t>(littleEndian(b + 4, 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return clampedSample(value);
  };
  return nullptr;
}

}  // namespace

std::vector<unsigned char> encodeWav(const WavFormat& format, const std::vector<float>& samples) {
  const bool isFloat = format.sampleFormat == WavSampleFormat::Float32;
  const std::uint32_t bytesPerSample = isFloat ? 4 : 2;
  const auto channels = static_cast<std::uint32_t>(format.channels);
  const auto rate = static_cast<std::uint32_t>(format.sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);

  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  put(out, 36 + dataBytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put(out, 16, 4);
  put(out, isFloat ? 3 : 1, 2);  // WAVE_FORMAT_IEEE_FLOAT or WAVE_FORMAT_PCM
  put(out, channels, 2);
  put(out, rate, 4);
  put(out, rate * channels * bytesPerSample, 4);
  put(out, channels * bytesPerSample, 2);
  put(out, bytesPerSample * 8, 2);
  putTag(out, "data");
  put(out, dataBytes, 4);
  for (float sample : samples) {
    if (isFloat) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &sample, sizeof bits);
      put(out, bits, 4);
    } else {
      const float clamped = std::clamp(sample, -1.0f, 1.0f);
      const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
      put(out, static_cast<std::uint16_t>(value), 2);
    }
  }
  return out;
}

bool writeWav(const std::string& path, const WavFormat& format, const std::vector<float>& samples) {
  const std::vector<unsigned char> bytes = encodeWav(format, samples);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

WavLength readWavLength(std::FILE* in, std::int64_t& lengthMicroseconds) {
  WavData data;
  switch (findWavData(in, data)) {
    case Found::NotWav: return WavLength::NotWav;
    case Found::Broken: return WavLength::Broken;
    case Found::Data: break;
  }
  lengthMicroseconds = static_cast<std::int64_t>(data.bytes / data.blockAlign * 1000000 / data.rate);
  return WavLength::Read;
}

WavLength readWavLength(const std::string& path, std::int64_t& lengthMicroseconds) {
  const File in(std::fopen(path.c_str(), "rb"), &std::fclose);
  return in ? readWavLength(in.get(), lengthMicroseconds) : WavLength::NotWav;
}

WavSamples readWavSamples(std::FILE* in, const WavSampleSink& take) {
  WavData data;
  switch (findWavData(in, data)) {
    case Found::NotWav: return WavSamples::NotWav;
    case Found::Broken: return WavSamples::Broken;
    case Found::Data: break;
  }
  const std::uint32_t sampleBytes = data.blockAlign / data.channels;
  const SampleReader read = sampleReader(data.formatTag, sampleBytes);
  if (!read || sampleBytes * data.channels != data.blockAlign) return WavSamples::Unreadable;

  // Blocks of at most 64 KiB (one frame when a frame is larger) and no more than the file holds: a
  // frame size and channel count from the file never size more than that.
  constexpr std::size_t kBlockBytes = 1 << 16;
  std::uint64_t framesLeft = data.bytes / data.blockAlign;
  const auto blockFrames =
      static_cast<std::size_t>(std::min<std::uint64_t>(framesLeft, std::max<std::size_t>(1, kBlockBytes / data.blockAlign)));
  std::vector<unsigned char> bytes(blockFrames * data.blockAlign);
  std::vector<float> samples(blockFrames * data.channels);
  while (framesLeft > 0) {
    const std::size_t frames = std::fread(bytes.data(), data.blockAlign, std::min<std::uint64_t>(framesLeft, blockFrames), in);
    if (frames == 0) break;
    for (std::size_t i = 0; i < frames * data.channels; ++i) samples[i] = read(&bytes[i * sampleBytes]);
    if (!take(samples.data(), frames, static_cast<int>(data.channels), static_cast<int>(data.rate))) break;
    framesLeft -= frames;
  }
  return WavSamples::Read;
}

WavSamples readWavSamples(const std::string& path, const WavSampleSink& take) {
  const File in(std::fopen(path.c_str(), "rb"), &std::fclose);
  return in ? readWavSamples(in.get(), take) : WavSamples::NotWav;
}
