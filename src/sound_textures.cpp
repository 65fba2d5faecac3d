#include "sound_textures.h"

#include <iterator>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace {

// WebGL 2 has no 1D textures: there the three 1D ones are 2D, one texel high, which a shader
// reads as the page's GLSL ES conversion rewrites its 1D lookups (glsl_es.h).
#ifdef __EMSCRIPTEN__
constexpr GLenum kOneRow = GL_TEXTURE_2D;
#else
constexpr GLenum kOneRow = GL_TEXTURE_1D;
#endif
constexpr GLenum kTargets[4] = {GL_TEXTURE_2D, kOneRow, kOneRow, kOneRow};

void bindOnUnits(const SoundTextures& sound) {
  for (int i = 0; i < 4; ++i) {
    gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kSoundUnit + i));
    glBindTexture(kTargets[i], sound.textures[i]);
  }
}

// One row of the texture on a unit (bound there): the first row of a 2D one, or the 1D one.
void fillRow(int unit, GLenum type, const void* data) {
  gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  if (kTargets[unit - kSoundUnit] == GL_TEXTURE_2D)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kMusicBins, 1, GL_RED, type, data);
#ifndef __EMSCRIPTEN__
  else
    glTexSubImage1D(GL_TEXTURE_1D, 0, 0, kMusicBins, GL_RED, type, data);
#endif
}

// Writes the row into the textures bound on their units (the last one's unit active).
void fill(const MusicRow& row) {
  fillRow(kSoundUnit, GL_UNSIGNED_BYTE, row.spectrum.data());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, kMusicBins, 1, GL_RED, GL_UNSIGNED_BYTE, row.wave.data());
  fillRow(kSpectrumUnit, GL_UNSIGNED_BYTE, row.spectrum.data());
  fillRow(kSpectrumSmoothedUnit, GL_UNSIGNED_BYTE, row.smoothed.data());
  fillRow(kSpectrumIntegratedUnit, GL_FLOAT, row.integrated.data());
}

// Float textures filter linearly in WebGL 2 only with an extension; without it the integrated
// texture is read at the nearest texel rather than not at all.
GLint floatFilter() {
#ifdef __EMSCRIPTEN__
  return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "OES_texture_float_linear")
             ? GL_LINEAR
             : GL_NEAREST;
#else
  return GL_LINEAR;
#endif
}

}  // namespace

void createSoundTextures(SoundTextures& sound) {
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGenTextures(4, sound.textures);
  const GLint formats[4] = {GL_R8, GL_R8, GL_R8, GL_R32F};
  const GLenum types[4] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_FLOAT};
  const GLint heights[4] = {2, 1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kSoundUnit + i));
    glBindTexture(kTargets[i], sound.textures[i]);
    const GLint filter = types[i] == GL_FLOAT ? floatFilter() : GL_LINEAR;
    glTexParameteri(kTargets[i], GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(kTargets[i], GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(kTargets[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(kTargets[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (kTargets[i] == GL_TEXTURE_2D)
      glTexImage2D(GL_TEXTURE_2D, 0, formats[i], kMusicBins, heights[i], 0, GL_RED, types[i], nullptr);
#ifndef __EMSCRIPTEN__
    else
      glTexImage1D(GL_TEXTURE_1D, 0, formats[i], kMusicBins, 0, GL_RED, types[i], nullptr);
#endif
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

