#version 430
// The example's gather pass: this frame's scene as it is.
layout(location = 0) uniform int m;
layout(location = 1) uniform sampler2D scene;
out vec4 colour;
const vec2 R = vec2(1920, 1080);

void main() { colour = texture(scene, gl_FragCoord.xy / R); }
