# The Linux build: the demo in an SDL2 window with the soundtrack through GStreamer, off-screen EGL
# for the capture tool, the benchmarks and the GL tests, and the Debian package.
#
# Included from the top CMakeLists.txt before any target: the packages, the backends and what the
# common list needs to know. kyla_platform_targets() adds the rest there, after the common targets.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-audio-1.0)
pkg_check_modules(FFTW REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)

# The desktop window, the soundtrack's graph, and the window-less EGL context.
add_library(kyla_platform STATIC src/platform/platform_sdl.cpp src/platform/watch_inotify.cpp)
target_link_libraries(kyla_platform PUBLIC PkgConfig::SDL2 OpenGL::OpenGL)
add_library(kyla_media STATIC src/platform/media_gstreamer.cpp)
target_link_libraries(kyla_media PUBLIC PkgConfig::GST)
add_library(kyla_platform_headless STATIC src/platform/platform_headless.cpp src/platform/watch_inotify.cpp)
target_link_libraries(kyla_platform_headless PUBLIC OpenGL::EGL OpenGL::OpenGL)
# The sound decoder, for pictures of the sound (kyla-edit's waveform, the shaders' music analysis):
# every format that GStreamer plays.
add_library(kyla_sound_decode STATIC src/platform/sound_decode_gstreamer.cpp)
target_link_libraries(kyla_sound_decode PRIVATE PkgConfig::GST)
# The music analysis behind the shaders' sound textures: the spectrum from FFTW, the samples from
# the sound decoder; and kyla-edit's beat grid from aubio, apart, so that only kyla-edit needs it.
add_library(kyla_music STATIC src/music_analysis.cpp)
target_link_libraries(kyla_music PUBLIC kyla_core PRIVATE PkgConfig::FFTW kyla_sound_decode)
add_library(kyla_beats STATIC src/beat_grid.cpp)
target_link_libraries(kyla_beats PUBLIC kyla_core PRIVATE PkgConfig::AUBIO)

set(KYLA_DESKTOP ON)
set(KYLA_TEST_DIR tests)

# The tools that render on the headless backend, and the Debian package.
macro(kyla_platform_targets)
  add_subdirectory(tools/bench-info)
  add_subdirectory(tools/capture)
  add_subdirectory(tools/music-bench)
  add_subdirectory(tools/music-file)
  add_subdirectory(tools/scene-bench)
  add_subdirectory(tools/startup-bench)
  include(cmake/Package.cmake)
endmacro()
