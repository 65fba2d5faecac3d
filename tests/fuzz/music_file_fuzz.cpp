// Any bytes as a music file, of the soundtrack its own header names (so that the bytes reach the
// rows rather than stop at the soundtrack's check). What is read has the rows the file's size
// holds, rows that can be looked up at any time, and a beat grid that a strip can draw; what is
// refused says why.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "music_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SoundtrackIdentity named;
  if (size >= 48)
    for (int i = 0; i < 8; ++i) {
      named.bytes |= std::uint64_t{data[32 + i]} << (8 * i);
      named.hash |= std::uint64_t{data[40 + i]} << (8 * i);
    }
  std::string reason;
  const auto analysis = readMusicFile(data, size, named, reason);
  if (!analysis) {
    assert(!reason.empty());
    return 0;
  }
  assert(analysis->rows > 0);
  assert(kMusicFileHeaderBytes + static_cast<std::size_t>(analysis->rows) * 3 * kMusicBins == size);
  for (const std::int32_t ms : {0, 1, 1000, std::numeric_limits<std::int32_t>::max()}) {
    const MusicRow row = musicRowAt(*analysis, ms);
    for (const float value : row.integrated) assert(value >= 0 && std::isfinite(value));
  }
  if (analysis->beats.steady)
    assert(analysis->beats.beatsPerMinute > 0 && analysis->beats.beatsPerBar > 0 &&
           std::isfinite(analysis->beats.firstBeat));
  return 0;
}
