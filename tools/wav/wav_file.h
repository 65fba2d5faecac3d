// RIFF WAVE files: writes 16-bit integer PCM or 32-bit float at any rate and channel count, reads
// the length of any WAVE file from its header, and reads the samples of the common sample formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

enum class WavSampleFormat { Pcm16, Float32 };

struct WavFormat {
  int sampleRate = 44100;
  int channels = 2;
  WavSampleFormat sampleFormat = WavSampleFormat::Pcm16;
};

// samples are interleaved frames in [-1, 1]; values outside are clamped for 16-bit output.
// Returns false (and writes nothing useful) when the file cannot be written.
bool writeWav(const std::string& path, const WavFormat& format, const std::vector<float>& samples);

// The bytes of such a file, for callers that check or hash them.
std::vector<unsigned char> encodeWav(const WavFormat& format, const std::vector<float>& samples);

enum class WavLength { Read, NotWav, Broken };

// The length of a RIFF WAVE file from its header: whole sample frames over the rate, in
// microseconds (truncated). Exact, and needs no decoder or audio device. A data chunk that claims
// more than the file holds counts what is there. NotWav for a file that cannot be opened or is
// not RIFF WAVE; Broken for one without a usable format chunk (a rate, a channel count and a frame
// size above 0) before its data chunk.
WavLength readWavLength(const std::string& path, std::int64_t& lengthMicroseconds);
// The same from a file opened for reading, from its start.
WavLength readWavLength(std::FILE* in, std::int64_t& lengthMicroseconds);

// Takes a block of interleaved sample frames in [-1, 1] (frames x channels values, at rate Hz);
// returns false to stop the reading.
using WavSampleSink = std::function<bool(const float* samples, std::size_t frames, int channels, int rate)>;

// What reading the samples came to. Unreadable: a WAVE file whose sample format is not read here
// (a compressed one, or a sample size that does not divide its frame).
enum class WavSamples { Read, NotWav, Broken, Unreadable };

// Reads a RIFF WAVE file's samples from the start, a block of at most 64 KiB at a time, into take:
// integer PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits, plain or in the extensible
// format; float values beyond [-1, 1] are clamped and NaN is read as 0. Read once the data is
// read (or take stopped it; a cut data chunk gives what is there, the same frames as its length);
// NotWav and Broken as for the length.
WavSamples readWavSamples(const std::string& path, const WavSampleSink& take);
// The same from a file opened for reading, from its start.
WavSamples readWavSamples(std::FILE* in, const WavSampleSink& take);
