// A fragment source of the demo (GLSL 4.30, one pass) as GLSL ES 3.00 for WebGL 2, at run time: the
// web page's editor builds the author's text through it. It makes the same text as the build's
// conversion of the shipped files (cmake/glsl_es_run.cmake), and a test holds the two equal.
//
// Line numbers stay those of the text as written, so that a driver's message points at the line
// the author sees: "#version 430" becomes "#version 300 es", the precision statements and a
// "#line 2"; the global `float time = ...;`, which GLSL ES cannot initialise from a uniform, is
// declared without a value and set first thing in `void main() {`, on the same lines. WebGL 2 has
// no 1D textures, and the page's sound textures are 2D, one texel high: a `sampler1D` becomes a
// `sampler2D`, and the lookups through it (texture, textureLod, texelFetch, textureSize) read that
// row (the shipped shaders have none, so the build's conversion need not know of them).
// A text that lacks one of these is left as it is there, so that the driver says what is wrong
// with it at its own line. Pure text work, no GL.
#pragma once

#include <string>

std::string glslEsSource(const std::string& text);
