// The music analysis of a soundtrack (music_rows.h) as a file, for the programs that cannot
// compute it themselves (the web page, the Windows build): a build on Linux analyses the soundtrack
// with its own code and writes this file beside it, and those programs read the rows back, so
// that their textures hold the same bytes as the desktop's at every time.
//
// The file, little-endian, a 72-byte header and the rows:
//   "KYLAMUSC"          8 bytes
//   version             u32, kMusicFileVersion
//   rows per second     u32, kMusicRowsPerSecond
//   bins                u32, kMusicBins
//   beats per bar       u32
//   rows                u64
//   soundtrack bytes    u64 \ the soundtrack file the rows are of: its size and the
//   soundtrack hash     u64 / FNV-1a hash of its bytes (hashBytes)
//   steady beat         u32 (0 or 1), first bar i32
//   beats per minute    f64, first beat f64 (seconds)
//   then rows x bins spectrum bytes, rows x bins smoothed bytes, rows x bins wave bytes.
// The integrated spectrum is not stored: it is summed from the smoothed rows on reading.
// A reader takes only a file of its version, rate and sizes, of the soundtrack it plays.
//
// Plain data and stdio; no library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music_rows.h"

inline constexpr std::uint32_t kMusicFileVersion = 1;
inline constexpr std::size_t kMusicFileHeaderBytes = 72;

// Which soundtrack file an analysis is of.
struct SoundtrackIdentity {
  std::uint64_t bytes = 0;
  std::uint64_t hash = 0;
};

SoundtrackIdentity soundtrackIdentity(const std::uint8_t* data, std::size_t size);

// The whole file of the analysis.
std::vector<std::uint8_t> musicFileBytes(const MusicAnalysis& analysis, SoundtrackIdentity sound);

// The analysis in a file's bytes when they are one of this version, rate and sizes, of the sound
// given; else null with reason set (a phrase, such as "it is the analysis of another soundtrack").
std::shared_ptr<MusicAnalysis> readMusicFile(const std::uint8_t* data, std::size_t size, SoundtrackIdentity sound,
                                             std::string& reason);

// Where the music file of a soundtrack is: beside it, under its name with ".music" in place of its
// extension ("brimvale-tarnel.wav" -> "brimvale-tarnel.music").
std::string musicFileName(const std::string& soundtrackFile);

// A whole binary file (a UTF-8 name): true with its bytes, or false with reason set.
bool readWholeFile(const char* fileName, std::vector<std::uint8_t>& bytes, std::string& reason);

// Reads the soundtrack and its music file from disk: the analysis, or null with reason set.
std::shared_ptr<MusicAnalysis> loadMusicFileOf(const char* soundtrackFile, std::string& reason);

// Says in one line on standard error that the shaders get no music from the file, and why.
void sayNoMusic(const char* program, const char* fileName, const std::string& reason);
