#version 430
// The example's post pass: the gathered image as it is, onto the screen.
layout(location = 0) uniform int m;
layout(location = 1) uniform sampler2D gathered;
out vec4 colour;
const vec2 R = vec2(1920, 1080);

void main() { colour = texture(gathered, gl_FragCoord.xy / R); }
