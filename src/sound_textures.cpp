#include "sound_textures.h"

#include <iterator>

namespace {

#ifndef __EMSCRIPTEN__

constexpr GLenum kTargets[4] = {GL_TEXTURE_2D, GL_TEXTURE_1D, GL_TEXTURE_1D, GL_TEXTURE_1D};

void bindOnUnits(const SoundTextures& sound) {
  for (int i = 0; i < 4; ++i) {
    gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kSoundUnit + i));
    glBindTexture(kTargets[i], sound.textures[i]);
  }
}

// Writes the row into the textures bound on their units (the last one's unit active).
void fill(const MusicRow& row) {
  gl::ActiveTexture(GL_TEXTURE0 + kSoundUnit);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMusicBins, 1, GL_RED, GL_UNSIGNED_BYTE, row.spectrum.data());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, kMusicBins, 1, GL_RED, GL_UNSIGNED_BYTE, row.wave.data());
  gl::ActiveTexture(GL_TEXTURE0 + kSpectrumUnit);
  glTexSubImage1D(GL_TEXTURE_1D, 0, 0, kMusicBins, GL_RED, GL_UNSIGNED_BYTE, row.spectrum.data());
  gl::ActiveTexture(GL_TEXTURE0 + kSpectrumSmoothedUnit);
  glTexSubImage1D(GL_TEXTURE_1D, 0, 0, kMusicBins, GL_RED, GL_UNSIGNED_BYTE, row.smoothed.data());
  gl::ActiveTexture(GL_TEXTURE0 + kSpectrumIntegratedUnit);
  glTexSubImage1D(GL_TEXTURE_1D, 0, 0, kMusicBins, GL_RED, GL_FLOAT, row.integrated.data());
}

#endif

}  // namespace

#ifndef __EMSCRIPTEN__

void createSoundTextures(SoundTextures& sound) {
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGenTextures(4, sound.textures);
  const GLint formats[4] = {GL_R8, GL_R8, GL_R8, GL_R32F};
  for (int i = 0; i < 4; ++i) {
    gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kSoundUnit + i));
    glBindTexture(kTargets[i], sound.textures[i]);
    glTexParameteri(kTargets[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(kTargets[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(kTargets[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(kTargets[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (kTargets[i] == GL_TEXTURE_2D)
      glTexImage2D(GL_TEXTURE_2D, 0, formats[i], kMusicBins, 2, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage1D(GL_TEXTURE_1D, 0, formats[i], kMusicBins, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  }
  fill(silentMusicRow());
  sound.shown = nullptr;
  sound.row = -1;
  gl::ActiveTexture(static_cast<GLenum>(active));
}

void updateSoundTextures(SoundTextures& sound, std::int32_t ms, int activeUnit) {
  std::shared_ptr<const MusicAnalysis> analysis = publishedMusicAnalysis();
  bindOnUnits(sound);
  if (analysis) {
    const std::int64_t row = musicRowIndex(*analysis, ms);
    if (analysis != sound.shown || row != sound.row) {
      fill(musicRowAt(*analysis, ms));
      sound.shown = std::move(analysis);
      sound.row = row;
    }
  } else if (sound.shown) {
    fill(silentMusicRow());
    sound.shown = nullptr;
    sound.row = -1;
  }
  gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(activeUnit));
}

void deleteSoundTextures(SoundTextures& sound) {
  glDeleteTextures(static_cast<GLsizei>(std::size(sound.textures)), sound.textures);
  sound = SoundTextures{};
}

#else

void createSoundTextures(SoundTextures&) {}
void updateSoundTextures(SoundTextures&, std::int32_t, int) {}
void deleteSoundTextures(SoundTextures&) {}

#endif
