// The sound textures: the music around the frame's time (music_rows.h) for every pass, on fixed
// units after the pipeline's own (which uses units 0 to 2 and uniform locations 0 to 2). A shader
// reads those it declares, at the location and binding of their unit, with no uniform to set:
//
//   unit  name                      texture                 texel
//   3     kylaSound                 2D, 512 x 2, R8         row 0: spectrum; row 1: wave
//   4     kylaSpectrum              1D, 512, R8             spectrum
//   5     kylaSpectrumSmoothed      1D, 512, R8             smoothed spectrum
//   6     kylaSpectrumIntegrated    1D, 512, R32F           integrated spectrum
//
//   layout(location = 4, binding = 4) uniform sampler1D kylaSpectrum;
//
// The explicit location keeps the pipeline's uniforms 0 to 2 off the sampler in a shader that
// declares fewer of them.
// The pipeline fills them with the row of the frame's time once per frame, inside the frame
// (drawFrame), from the analysis published then: silence until there is one. The textures filter
// linearly and clamp at the edges. WebGL 2 has no 1D textures: in the web build units 4 to 6 hold
// 2D textures one texel high, which the page's GLSL ES conversion has a 1D sampler read.
#pragma once

#include <cstdint>
#include <memory>

#include "music_rows.h"
#include "platform/gl.h"

inline constexpr int kSoundUnit = 3;
inline constexpr int kSpectrumUnit = 4;
inline constexpr int kSpectrumSmoothedUnit = 5;
inline constexpr int kSpectrumIntegratedUnit = 6;

struct SoundTextures {
  GLuint textures[4] = {};  // on units kSoundUnit to kSpectrumIntegratedUnit, in that order
  std::shared_ptr<const MusicAnalysis> shown;  // what the row came from: none is silence
  std::int64_t row = -1;                       // the row they hold; -1: none yet
};

// Makes the textures, silent, and binds them on their units; the active unit is left as it was.
void createSoundTextures(SoundTextures& sound);

// Fills the textures with the published analysis's row at the frame time, when it is another row
// than they hold, and binds them on their units; the active unit is set to `activeUnit` after.
void updateSoundTextures(SoundTextures& sound, std::int32_t ms, int activeUnit);

void deleteSoundTextures(SoundTextures& sound);
