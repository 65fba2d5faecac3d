// Sound decoding on Windows: WAV files through the project's own reader. Other formats get no
// samples (and so no waveform).
#include "sound_decode.h"

#include "wav_file.h"

bool decodeSoundFile(const char* fileName, const DecodedSampleSink& take, std::string& reason) {
  switch (readWavSamples(fileName, take)) {
    case WavSamples::Read: return true;
    case WavSamples::NotWav: reason = "not a WAV file that can be opened (only WAV files are decoded here)"; break;
    case WavSamples::Broken: reason = "a WAV file without a usable format or data chunk"; break;
    case WavSamples::Unreadable: reason = "a WAV file whose sample format is not read here (such as a compressed one)"; break;
  }
  return false;
}
