# The Windows build, cross-built with the mingw-w64 toolchain (cmake/mingw-w64-x86_64.cmake; the
# `windows` preset): the demo in a Win32 window with WGL, the soundtrack through DirectShow, and
# the release archive. Programs built here run on this machine under wine.
#
# Included from the top CMakeLists.txt before any target: the settings, the backends and what the
# common list needs to know. kyla_platform_targets() adds the rest there, after the common targets.

# One kyla.exe that needs no runtime DLLs beside it.
add_link_options(-static)
# The math constants (M_PI) that glibc's headers give C++ code by default.
add_compile_definitions(_USE_MATH_DEFINES)

# GL 1.1 comes from the system's opengl32; later entry points are looked up at run time. On Linux
# OpenGL::OpenGL is the GLVND library.
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
set_target_properties(OpenGL::OpenGL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)

# Programs built here run on this machine under wine: test programs, and tools that the build
# itself runs (the soundtrack generator, the test tone for the release archive).
find_program(KYLA_WINE wine)
if(KYLA_WINE)
  set(KYLA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix for running the build's programs")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# The Win32 window with its WGL context, and the soundtrack's DirectShow graph.
add_library(kyla_platform STATIC src/platform/platform_win32.cpp src/platform/watch_win32.cpp)
target_link_libraries(kyla_platform PUBLIC OpenGL::OpenGL gdi32 user32 winmm)
add_library(kyla_media STATIC src/platform/media_dshow.cpp)
target_link_libraries(kyla_media PUBLIC ole32 strmiids)
# The sound decoder, for kyla-edit's waveform: WAV files, through the project's own WAV reader
# (DirectShow decodes to samples only through a graph of its own).
add_library(kyla_sound_decode STATIC src/platform/sound_decode_wav.cpp)
target_link_libraries(kyla_sound_decode PRIVATE kyla_wav)
# No FFT library or aubio for mingw in Debian: the shaders' sound textures and the strip's beat grid
# come from the music file that the Linux build's kyla-music-file writes beside the soundtrack.
include(cmake/MusicFile.cmake)
set(KYLA_MUSIC_FROM_FILE ON)
add_library(kyla_music STATIC src/music_analysis_file.cpp)
target_link_libraries(kyla_music PUBLIC kyla_core)
add_library(kyla_beats STATIC src/beat_grid_none.cpp)
target_link_libraries(kyla_beats PUBLIC kyla_core)

set(KYLA_DESKTOP ON)
set(KYLA_TEST_DIR tests)

# The release archive. The capture tool and the benchmarks render on Linux's headless backend.
macro(kyla_platform_targets)
  include(cmake/WindowsRelease.cmake)
endmacro()
