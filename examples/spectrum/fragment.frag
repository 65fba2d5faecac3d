#version 430
// An example scene that follows the music: the spectrum as bars along the bottom with the smoothed
// spectrum as a line over them, the wave across the middle, and a ring of spokes above that pulses
// with the bass and turns with the bass's integrated energy, so it spins faster while the bass is
// loud and stands still in silence. Start here: every sound texture is declared below.
layout(location = 0) uniform int m;
layout(location = 1) uniform sampler2D previousScene;
layout(location = 2) uniform sampler2D previousGather;
// The sound textures: units 3 to 6, each at the location of its unit.
layout(location = 3, binding = 3) uniform sampler2D kylaSound;  // row 0 spectrum, row 1 wave
layout(location = 4, binding = 4) uniform sampler1D kylaSpectrum;
layout(location = 5, binding = 5) uniform sampler1D kylaSpectrumSmoothed;
layout(location = 6, binding = 6) uniform sampler1D kylaSpectrumIntegrated;
out vec4 colour;
const vec2 R = vec2(1920, 1080);
float time = float(m) / 1000.0;

const float BASS = 0.01;  // the spectrum's coordinate of about 120 Hz: 0 is 0 Hz, 1 a quarter of the rate

void main() {
  vec2 uv = gl_FragCoord.xy / R;
  vec3 c = vec3(0.02, 0.02, 0.05);

  // The bars: the low bins get more of the width, where most of the music is.
  float f = uv.x * uv.x;
  float level = texture(kylaSpectrum, f).r;
  float smoothed = texture(kylaSpectrumSmoothed, f).r;
  float bar = step(0.2, fract(uv.x * 96.0));
  if (uv.y < 0.45 * level) c += bar * mix(vec3(0.1, 0.4, 1.0), vec3(1.0, 0.3, 0.2), uv.y / 0.45);
  c += vec3(1.0) * smoothstep(3.0 / R.y, 0.0, abs(uv.y - 0.45 * smoothed));

  // The wave: the last 1/60 s of the sound, in the second row of kylaSound (its texel centre).
  float wave = texture(kylaSound, vec2(uv.x, 0.75)).r - 0.5;
  c += vec3(0.3, 1.0, 0.5) * smoothstep(4.0 / R.y, 0.0, abs(uv.y - 0.55 - 0.3 * wave));

  // The ring: its radius follows the smoothed bass, its turn the integrated bass.
  vec2 p = (gl_FragCoord.xy - vec2(0.5, 0.78) * R) / R.y;
  float turn = 0.02 * texture(kylaSpectrumIntegrated, BASS).r;
  float angle = atan(p.y, p.x) + turn;
  float radius = 0.08 + 0.08 * texture(kylaSpectrumSmoothed, BASS).r;
  float ring = smoothstep(0.012, 0.0, abs(length(p) - radius));
  c += vec3(1.0, 0.8, 0.3) * ring * (0.55 + 0.45 * cos(12.0 * angle));

  // A little of the last frame, drifting up: an echo of what the music did.
  c = max(c, 0.6 * texture(previousScene, uv - vec2(0.0, 2.0 / R.y)).rgb);
  colour = vec4(c, 1.0);
}
