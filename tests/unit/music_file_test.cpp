// The music analysis as a file: what is read back shows the same rows at every time as what was
// written (the integrated spectrum summed again on reading), with its beat grid; a file of another
// version, size or soundtrack, or cut short, is refused with its reason; and where the file of a
// soundtrack is.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "music_file.h"

namespace {

// Rows long enough for several checkpoints, with bytes that differ from row to row and bin to bin.
MusicAnalysis someAnalysis() {
  MusicAnalysis a;
  // Three whole spans of kMusicCheckpointRows and 17 rows past the last one, so the rows do not
  // end on a span boundary.
  a.rows = 3 * kMusicCheckpointRows + 17;
  const auto cells = static_cast<std::size_t>(a.rows * kMusicBins);
  for (auto* rows : {&a.spectrum, &a.smoothed, &a.wave}) rows->resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    // i / kMusicBins is the row number, so the value changes with both the row and the bin; the
    // cast keeps only the low 8 bits.
    a.spectrum[i] = static_cast<std::uint8_t>(i * 7 + i / kMusicBins);
    a.smoothed[i] = static_cast<std::uint8_t>(i * 13 + 5);
    a.wave[i] = static_cast<std::uint8_t>(i / 3);
  }
  // Called only after all three arrays are filled, so what it adds is based on the final bytes.
  addMusicCheckpoints(a);
  a.beats = {.steady = true, .beatsPerMinute = 105.0, .firstBeat = 0.25, .firstBar = 2, .beatsPerBar = 4};
  return a;
}

// The identity is taken from these seven bytes; the refusal cases change the last byte or drop it
// to get an identity that does not match.
const std::uint8_t kSound[] = {'R', 'I', 'F', 'F', 1, 2, 3};
const SoundtrackIdentity kSoundId = soundtrackIdentity(kSound, sizeof kSound);

TEST(MusicFile, ReadsBackTheRowsAndTheBeatGrid) {
  const MusicAnalysis written = someAnalysis();
  // The size check shows that the file holds only the header and the three byte arrays. Whatever
  // addMusicCheckpoints added is not written, and the reader has to rebuild it.
  const std::vector<std::uint8_t> bytes = musicFileBytes(written, kSoundId);
  EXPECT_EQ(bytes.size(), kMusicFileHeaderBytes + static_cast<std::size_t>(3 * written.rows * kMusicBins));
  std::string reason;
  const std::shared_ptr<MusicAnalysis> read = readMusicFile(bytes.data(), bytes.size(), kSoundId, reason);
  ASSERT_TRUE(read) << reason;
  EXPECT_EQ(read->rows, written.rows);
  // Compares the row at every 7 ms up to 1200 ms through its hash, so the rebuilt analysis must
  // give the same row at each time. ASSERT stops at the first time that differs and reports it.
  for (std::int32_t ms = 0; ms < 1200; ms += 7)
    ASSERT_EQ(hashMusicRow(musicRowAt(*read, ms)), hashMusicRow(musicRowAt(written, ms))) << ms;
  EXPECT_TRUE(read->beats.steady);
  // Exact double equality holds here because 105.0 and 0.25 survive the write and read unchanged.
  EXPECT_EQ(read->beats.beatsPerMinute, 105.0);
  EXPECT_EQ(read->beats.firstBeat, 0.25);
  EXPECT_EQ(read->beats.firstBar, 2);
  EXPECT_EQ(read->beats.beatsPerBar, 4);

  // No steady beat is kept as none.
  MusicAnalysis unsteady = someAnalysis();
  // Value-initialised beats have steady false, and they must read back that way.
  unsteady.beats = {};
  const std::vector<std::uint8_t> unsteadyBytes = musicFileBytes(unsteady, kSoundId);
  const auto readUnsteady = readMusicFile(unsteadyBytes.data(), unsteadyBytes.size(), kSoundId, reason);
  ASSERT_TRUE(readUnsteady) << reason;
  EXPECT_FALSE(readUnsteady->beats.steady);
}

// Writes v into the eight bytes from at, lowest byte first: 0x0102 becomes 02 01 00 00 00 00 00
// 00. The vector must already have at + 8 bytes.
void putU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(MusicFile, RefusesAFileThatDoesNotMatch) {
  const std::vector<std::uint8_t> good = musicFileBytes(someAnalysis(), kSoundId);
  // Each case starts from its own copy of the same valid bytes, so only the one change it makes
  // can cause the refusal.
  const auto changed = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  // Differs from kSound only in its last byte.
  const std::uint8_t otherSound[] = {'R', 'I', 'F', 'F', 1, 2, 4};
  // The changes below rely on these offsets: byte 8 is the version, 12 the rows a second, 20 the
  // beats per bar, and the eight bytes at 24, 56 and 64 the row count, tempo and first beat. The
  // reason field is a fragment that the full message must contain.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    SoundtrackIdentity sound;
    const char* reason;
  } cases[] = {
      {"empty", {}, kSoundId, "not a music file"},
      {"a header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), kSoundId, "not a music file"},
      {"another magic", changed([](auto& b) { b[0] = 'X'; }), kSoundId, "not a music file"},
      {"another version", changed([](auto& b) { b[8] = 2; }), kSoundId, "version 2"},
      {"another rate", changed([](auto& b) { b[12] = 120; }), kSoundId, "120 rows a second"},
      {"rows cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), kSoundId, "bytes, not the"},
      {"a byte too many", changed([](auto& b) { b.push_back(0); }), kSoundId, "bytes, not the"},
      {"no rows", changed([](auto& b) { putU64(b, 24, 0); }), kSoundId, "bytes, not the 0 rows"},
      {"rows past any size", changed([](auto& b) { putU64(b, 24, ~std::uint64_t{0} / 512); }), kSoundId,
       "bytes, not the"},
      {"another soundtrack", good, soundtrackIdentity(otherSound, sizeof otherSound), "another soundtrack"},
      {"a longer soundtrack", good, soundtrackIdentity(kSound, sizeof kSound - 1), "another soundtrack"},
      {"a steady beat without tempo", changed([](auto& b) { putU64(b, 56, 0); }), kSoundId, "no tempo"},
      {"a steady beat without bars", changed([](auto& b) { b[20] = 0; }), kSoundId, "no tempo"},
      {"a first beat that is not a number", changed([](auto& b) { putU64(b, 64, 0x7ff8000000000000); }), kSoundId,
       "no tempo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    // An empty vector is passed with size 0, so the reader must refuse it from the size alone.
    EXPECT_FALSE(readMusicFile(c.bytes.data(), c.bytes.size(), c.sound, reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(MusicFile, LoadsTheFileBesideTheSoundtrack) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kyla-music-file-test";
  std::filesystem::create_directories(folder);
  const std::string sound = (folder / "track.wav").string();
  std::ofstream(sound, std::ios::binary).write(reinterpret_cast<const char*>(kSound), sizeof kSound);
  std::string reason;
  // There is no track.music yet, so the load fails and its reason names the file it looked for
  // next to the soundtrack.
  EXPECT_FALSE(loadMusicFileOf(sound.c_str(), reason));
  EXPECT_NE(reason.find("track.music"), std::string::npos) << reason;

  const std::vector<std::uint8_t> bytes = musicFileBytes(someAnalysis(), kSoundId);
  std::ofstream((folder / "track.music").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // track.wav holds exactly kSound's bytes, and track.music was made against kSoundId, so the two
  // match.
  const std::shared_ptr<MusicAnalysis> loaded = loadMusicFileOf(sound.c_str(), reason);
  ASSERT_TRUE(loaded) << reason;
  EXPECT_EQ(loaded->rows, someAnalysis().rows);
  std::filesystem::remove_all(folder);
}

TEST(MusicFile, IsBesideTheSoundtrackUnderItsName) {
  const struct {
    const char* soundtrack;
    const char* music;
  } cases[] = {
      {"brimvale-tarnel.wav", "brimvale-tarnel.music"},
      {"../music/song.v2.ogg", "../music/song.v2.music"},
      {"folder.d/song", "folder.d/song.music"},
      {"C:\\demo\\song.wav", "C:\\demo\\song.music"},
      {".hidden", ".hidden.music"},
  };
  // Only the extension of the last path part is replaced. "song.v2.ogg" loses only ".ogg", a name
  // without a dot gets ".music" appended, a dot in a folder name is not an extension, "\\" counts
  // as a separator, and a leading dot as in ".hidden" is not an extension.
  for (const auto& c : cases) EXPECT_EQ(musicFileName(c.soundtrack), c.music) << c.soundtrack;
}

}  // namespace
