// Sound decoding on Windows: WAV files through the project's own reader. Other formats get no
// samples (and so no waveform).
#include "platform/sound_decode.h"

#include "wav_file.h"

bool decodeSoundFile(const char* fileName, const DecodedSampleSink& take, std::string& reason) {
  switch (readWavSamples(fileName, take)) {
    case WavLength::Read: return true;
    case WavLength::NotWav: reason = "not a WAV file that can be opened (only WAV files are decoded here)"; break;
    case WavLength::Broken: reason = "a WAV file without readable samples"; break;
  }
  return false;
}
