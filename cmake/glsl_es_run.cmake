# Run with -P: writes OUTPUT, the fragment source SOURCE (GLSL 4.30, one pass of the demo) as
# GLSL ES 3.00 for WebGL 2. Line numbers stay those of SOURCE, so that a driver's message points
# into the file that was edited. What changes:
#   - "#version 430" becomes "#version 300 es" with high precision for floats, ints and samplers;
#   - the uniforms' explicit locations stay: WebGL 2 has none, and the web build's GL layer
#     (emscripten's, built with GL_EXPLICIT_UNIFORM_LOCATION) takes them out and keeps the numbers;
#   - the global `time`, which GLSL ES cannot initialise from a uniform, is declared without a
#     value and set first thing in main().
# The frame-size line, `const vec2 R = vec2(1920, 1080);`, is kept as it is: the pipeline puts the
# frame's size into it at run time, on the web as on the desktop.
# A source that lacks one of these fails the build, rather than giving a text that no browser
# compiles.
file(READ ${SOURCE} text)

function(require pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${SOURCE}: ${what}; cannot convert it to GLSL ES")
  endif()
endfunction()

require("^#version 430\n" "the first line is not '#version 430'")
string(REGEX REPLACE "^#version 430\n"
       "#version 300 es\nprecision highp float; precision highp int; precision highp sampler2D;\n#line 2\n" text "${text}")

set(time_pattern "\nfloat time = ([^;\n]+);")
require("${time_pattern}" "no line 'float time = ...;'")
string(REGEX MATCH "${time_pattern}" declaration "${text}")
set(time_value "${CMAKE_MATCH_1}")
string(REPLACE "${declaration}" "\nfloat time;" text "${text}")

set(main_pattern "\nvoid main\\(\\) {")
require("${main_pattern}" "no line 'void main() {'")
string(REGEX REPLACE "${main_pattern}" "\nvoid main() { time = ${time_value};" text "${text}")

file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
