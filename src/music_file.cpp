/*
 * Turns a MusicAnalysis into the byte layout described in music_file.h and back, and finds and
 * reads that file beside a soundtrack. Writer appends little-endian fields and Reader takes them
 * in the same order, so musicFileBytes and readMusicFile must name the fields in one sequence.
 * Reading checks the magic, the version and sizes, the row count against the byte count, the
 * soundtrack's identity and the beat grid, then copies the rows and rebuilds the checkpoints.
 */
#include "music_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Compared by memcmp over exactly eight bytes, so the array has no terminating zero.
constexpr char kMagic[8] = {'K', 'Y', 'L', 'A', 'M', 'U', 'S', 'C'};

// Little-endian fields, written and read byte by byte so that any host reads what any host wrote.
struct Writer {
  std::vector<std::uint8_t>& out;
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void f64(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
  }
};

// Reads with no bounds of its own: readMusicFile makes sure the buffer covers the 72-byte header
// before any take.
struct Reader {
  const std::uint8_t* at;
  std::uint64_t take(int bytes) {
    std::uint64_t v = 0;
    // Byte i goes to bits 8i, so the bytes 01 02 00 00 read as the u32 513 on any host.
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{at[i]} << (8 * i);
    at += bytes;
    return v;
  }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::uint64_t u64() { return take(8); }
  double f64() {
    const std::uint64_t bits = take(8);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

}  // namespace

SoundtrackIdentity soundtrackIdentity(const std::uint8_t* data, std::size_t size) {
  return {size, hashBytes(data, size)};
}

std::vector<std::uint8_t> musicFileBytes(const MusicAnalysis& analysis, SoundtrackIdentity sound) {
  // Each table gives rows x kMusicBins bytes; the three vectors must hold at least that many, as
  // insert copies exactly that prefix of each.
  const auto cells = static_cast<std::size_t>(analysis.rows * kMusicBins);
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  out.reserve(kMusicFileHeaderBytes + 3 * cells);
  Writer w{out};
  // The field order here must match the Reader calls in readMusicFile one for one: 8 + 4 x 4 + 3 x
  // 8 + 2 x 4 + 2 x 8 = 72 header bytes.
  w.u32(kMusicFileVersion);
  w.u32(kMusicRowsPerSecond);
  w.u32(kMusicBins);
  w.u32(static_cast<std::uint32_t>(analysis.beats.beatsPerBar));
  w.u64(static_cast<std::uint64_t>(analysis.rows));
  w.u64(sound.bytes);
  w.u64(sound.hash);
  w.u32(analysis.beats.steady ? 1 : 0);
  w.u32(static_cast<std::uint32_t>(analysis.beats.firstBar));
  w.f64(analysis.beats.beatsPerMinute);
  w.f64(analysis.beats.firstBeat);
  for (const auto* rows : {&analysis.spectrum, &analysis.smoothed, &analysis.wave})
    out.insert(out.end(), rows->begin(), rows->begin() + static_cast<std::ptrdiff_t>(cells));
  return out;
}

std::shared_ptr<MusicAnalysis> readMusicFile(const std::uint8_t* data, std::size_t size, SoundtrackIdentity sound,
                                             std::string& reason) {
  // The size test comes first, so neither memcmp nor the header reads run past a short buffer.
  if (size < kMusicFileHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    reason = "it is not a music file";
    return nullptr;
  }
  Reader r{data + sizeof kMagic};
  const std::uint32_t version = r.u32();
  const std::uint32_t rate = r.u32();
  const std::uint32_t bins = r.u32();
  if (version != kMusicFileVersion || rate != kMusicRowsPerSecond || bins != kMusicBins) {
    reason = "it is version " + std::to_string(version) + " with " + std::to_string(rate) + " rows a second of " +
             std::to_string(bins) + " bins, not version " + std::to_string(kMusicFileVersion) + " with " +
             std::to_string(kMusicRowsPerSecond) + " of " + std::to_string(kMusicBins);
    return nullptr;
  }
  auto analysis = std::make_shared<MusicAnalysis>();
  analysis->beats.beatsPerBar = static_cast<int>(r.u32());
  const std::uint64_t rows = r.u64();
  const std::uint64_t rowBytes = 3 * std::uint64_t{kMusicBins};
  // The division bounds rows before any multiplication, so a huge rows value cannot wrap rows x
  // 1536 into a matching size; 10 rows need exactly 72 + 10 x 1536 = 15432 bytes.
  if (rows == 0 || rows > (size - kMusicFileHeaderBytes) / rowBytes ||
      kMusicFileHeaderBytes + rows * rowBytes != size) {
    reason = "it holds " + std::to_string(size) + " bytes, not the " + std::to_string(rows) + " rows its header says";
    return nullptr;
  }
  SoundtrackIdentity of;
  of.bytes = r.u64();
  of.hash = r.u64();
  // Checked after the sizes, so a truncated file is reported as truncated rather than as another
  // soundtrack's.
  if (of.bytes != sound.bytes || of.hash != sound.hash) {
    reason = "it is the analysis of another soundtrack";
    return nullptr;
  }
  analysis->beats.steady = r.u32() != 0;
  analysis->beats.firstBar = static_cast<int>(r.u32());
  analysis->beats.beatsPerMinute = r.f64();
  analysis->beats.firstBeat = r.f64();
  const BeatGrid& beats = analysis->beats;
  // Only a steady grid needs a tempo; an unsteady one is taken whatever its numbers are.
  if (beats.steady && !(std::isfinite(beats.beatsPerMinute) && beats.beatsPerMinute > 0 &&
                        std::isfinite(beats.firstBeat) && beats.beatsPerBar > 0)) {
    reason = "its beat grid has no tempo";
    return nullptr;
  }
  analysis->rows = static_cast<std::int64_t>(rows);
  const auto cells = static_cast<std::ptrdiff_t>(rows * kMusicBins);
  const std::uint8_t* at = data + kMusicFileHeaderBytes;
  for (auto* to : {&analysis->spectrum, &analysis->smoothed, &analysis->wave}) {
    to->assign(at, at + cells);
    at += cells;
  }
  // The file holds no integrated spectrum; the checkpoints rebuild it from the smoothed rows, so
  // this call must follow the copy.
  addMusicCheckpoints(*analysis);
  return analysis;
}

std::string musicFileName(const std::string& soundtrackFile) {
  const std::size_t slash = soundtrackFile.find_last_of("/\\");
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  // A dot in a directory, as in "dir.v2/track", lies before nameAt, so the result is
  // "dir.v2/track.music".
  const std::size_t dot = soundtrackFile.find_last_of('.');
  // A dot that starts the name (".hidden") begins no extension.
  const bool hasExtension = dot != std::string::npos && dot > nameAt;
  return (hasExtension ? soundtrackFile.substr(0, dot) : soundtrackFile) + ".music";
}

// Clears bytes first, so old contents never mix with the new; reason is set only on failure.
bool readWholeFile(const char* fileName, std::vector<std::uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) {
    reason = std::string("cannot open '") + fileName + "': " + std::strerror(errno);
    return false;
  }
  std::uint8_t block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) reason = std::string("cannot read '") + fileName + "'";
  return !failed;
}

std::shared_ptr<MusicAnalysis> loadMusicFileOf(const char* soundtrackFile, std::string& reason) {
  std::vector<std::uint8_t> sound;
  std::vector<std::uint8_t> music;
  // The soundtrack is read whole, as its identity hashes all of its bytes; a missing soundtrack is
  // reported before a missing music file.
  if (!readWholeFile(soundtrackFile, sound, reason)) return nullptr;
  if (!readWholeFile(musicFileName(soundtrackFile).c_str(), music, reason)) return nullptr;
  return readMusicFile(music.data(), music.size(), soundtrackIdentity(sound.data(), sound.size()), reason);
}

void sayNoMusic(const char* program, const char* fileName, const std::string& reason) {
  std::fprintf(stderr, "%s: no music for the shaders from '%s': %s; their sound textures stay silent\n", program,
               fileName, reason.c_str());
}
