// Sound files decoded to samples, for pictures of the sound (the editor's waveform, the shaders' music
// analysis), apart from the playback graph: decoding runs as fast as the machine goes, on the
// caller's thread, which may be any thread.
//
// One backend is linked per platform: sound_decode_gstreamer.cpp (Linux: every format the
// soundtrack may have there: WAV, Ogg Vorbis, FLAC, MP3) and sound_decode_wav.cpp (Windows: WAV
// files only, through the project's own WAV reader, as DirectShow decodes to PCM only through a
// graph of its own); tests link a fake.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Takes a block of interleaved sample frames in [-1, 1] (frames x channels values, at rate Hz);
// returns false to stop the decoding. While a decoder waits for its next block it may hand over
// an empty one (no frames, a null pointer), only to ask whether to go on.
using DecodedSampleSink = std::function<bool(const float* samples, std::size_t frames, int channels, int rate)>;

// Decodes the file (a UTF-8 name) from its start to its end, or until take returns false, and
// returns true; false, with reason set to a short phrase ("not a WAV file"), when it cannot.
bool decodeSoundFile(const char* fileName, const DecodedSampleSink& take, std::string& reason);
