// A fragment source of the demo (GLSL 4.30, one pass) as GLSL ES 3.00 for WebGL 2: the web build
// converts the shipped files through it (tools/glsl_es, run by the build) and the page's editor the
// author's text, at run time.
//
// Line numbers stay those of the text as written, so that a driver's message points at the line
// the author sees: "#version 430" becomes "#version 300 es", the precision statements and a
// "#line 2"; the global `float time = ...;`, which GLSL ES cannot initialise from a uniform, is
// declared without a value and set first thing in `void main() {`, on the same lines. The
// uniforms' explicit locations stay: the web build's GL layer (emscripten's, with
// GL_EXPLICIT_UNIFORM_LOCATION) takes them out and keeps their numbers.
// A text that lacks one of these is left as it is there, so that the driver says what is wrong
// with it at its own line; `missing`, when given, names one of them that it lacks ("" when it
// has them all), for the build, which refuses such a file. Pure text work, no GL.
#pragma once

#include <string>

std::string glslEsSource(const std::string& text, std::string* missing = nullptr);
