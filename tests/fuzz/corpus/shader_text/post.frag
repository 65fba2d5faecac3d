#version 430
layout(location = 0) uniform int m;
layout(location = 1) uniform sampler2D o;
layout(location = 2) uniform sampler2D oo;
out vec4 i;
float time = float(m) / 1000.0;
const vec2 R = vec2(1920, 1080);

const float kertoimet[4] = float[4](0.1531, 0.12245, 0.0918, 0.051);

// The timeline's windows, in seconds (the fade in runs from 0). The host's copy of these marks is
// src/timeline.h; tests/gl/timeline_test.cpp fails when the two drift apart.
const float FADE_IN_END = 14.0;
const float ABERRATION_START = 40.0;
const float FADE_OUT_START = 50.0;
const float FADE_OUT_END = 58.0;
const float ABERRATION_FULL = 60.0;

// Factors of the colour: rising from 0 to 1 over the fade in, falling from 1 to 0 over the fade out.
float fadeIn() { return smoothstep(0.0, FADE_IN_END, time); }
float fadeOut() { return 1.0 - smoothstep(FADE_OUT_START, FADE_OUT_END, time); }

// The aberration's strength: 4, growing to 24 over its window.
float aberrationStrength() { return 4.0 + 20.0 * smoothstep(ABERRATION_START, ABERRATION_FULL, time); }

// Chromatic aberration: 22 samples of the gather image along the ray from the screen centre
// through u (in [-1, 1]), each channel zooming in at its own rate, so blue smears furthest.
vec3 ca(vec2 u) {
  vec3 c = vec3(0.0);
  float rf = 1.0;
  float gf = 1.0;
  float bf = 1.0;
  float canim = aberrationStrength();
  for (int j = 0; j < 22; j++) {
    c.r += texture(o, 0.5 + 0.5 * u * rf).r;
    c.g += texture(o, 0.5 + 0.5 * u * gf).g;
    c.b += texture(o, 0.5 + 0.5 * u * bf).b;
    rf *= 0.9988 / (1.0 + 0.0002 * canim);
    gf *= 0.9982 / (1.0 + 0.0002 * canim);
    bf *= 0.996 / (1.0 + 0.0002 * canim);
  }
  return c / 25.5;
}

void main() {
  vec2 uv = gl_FragCoord.xy / R;
  // Crossed like the gather kernel, but twice as wide: horizontal taps about 14.2 pixels apart,
  // vertical ones about 1.1 (at 1920x1080; fractions of the screen at any size, as in gather.frag).
  vec2 s = vec2(2.0 / 1920.0, 8.0 / 1080.0);
  // The centre reads the scene image, the rings read the gather image.
  i = 0.1633 * texture(oo, uv) + 0.1633 * texture(oo, uv);
  for (int r = 1; r <= 4; r++) {
    float w = kertoimet[r - 1];
    i += w * (texture(o, vec2(uv.x - float(r) * s.y, uv.y)) + texture(o, vec2(uv.x, uv.y - float(r) * s.x)) +
              texture(o, vec2(uv.x + float(r) * s.y, uv.y)) + texture(o, vec2(uv.x, uv.y + float(r) * s.x)));
  }
  i += texture(oo, uv);
  i += vec4(ca(-1.0 + 2.0 * uv), 1.0);

  i.rgb *= fadeIn();
  if (time >= FADE_OUT_START) {
    i.rgb *= fadeOut();
  }

  // Vignette: 1 at the centre, falling towards 0 at x = 0.8 (never reached on screen). This is
  // smoothstep with reversed edges written out, since the built-in leaves that case undefined.
  float x = 0.9 * distance(uv, vec2(0.5));
  float v = clamp((x - 0.8) / (0.0799 - 0.8), 0.0, 1.0);
  i *= v * v * (3.0 - 2.0 * v);

  // Soft tone curve on all four channels, then a square-root gamma on the colour. The curve
  // lifts 0 slightly, so black shows as about 0.0143.
  i = smoothstep(-0.01, 1.2, i);
  i.rgb = pow(i.rgb, vec3(0.5));
}
