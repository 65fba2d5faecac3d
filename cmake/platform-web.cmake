# The web build, made with Debian's emscripten (the `web` preset): the demo on a static page, in a
# WebGL 2 canvas with the soundtrack through Web Audio, and its tests in headless Chromium.
# Programs that the build runs itself run under node.
#
# Included from the top CMakeLists.txt before any target: the settings, the backends and what the
# common list needs to know. kyla_platform_targets() adds the rest there, after the common targets.
#
# The page is a static folder, KYLA_WEB_SITE (build-web/ beside the sources): index.html, kyla.js,
# kyla.wasm and the soundtrack. The CMake build tree is kept apart from it, so that the folder can
# be copied to a web host as it stands.
set(KYLA_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "The web page's static folder")
# The host build, whose kyla-capture the browser tests compare the page's frames with.
set(KYLA_HOST_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build of the same sources")
# The demo runs from the page's folder, with the soundtrack beside it.
set(KYLA_DEMO_DIR ${KYLA_WEB_SITE})

# The math constants (M_PI) that glibc's headers give C++ code by default.
add_compile_definitions(_USE_MATH_DEFINES)

# WebGL 2 through emscripten's GL layer, which the programs' link options ask for.
add_library(OpenGL::OpenGL INTERFACE IMPORTED)

# Programs that the build runs itself (the soundtrack generator) run under node, on this
# machine's files, start synchronously (node's own fetch cannot load a local .wasm) and take the
# memory they need.
function(kyla_node_tool target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                                        -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
endfunction()

# The page's canvas with WebGL 2, and the soundtrack through Web Audio.
add_library(kyla_platform STATIC src/platform/platform_web.cpp)
add_library(kyla_media STATIC src/platform/media_web.cpp)
# The shaders' music from the file that the Linux build writes beside the soundtrack, fetched.
include(cmake/MusicFile.cmake)
set(KYLA_MUSIC_FROM_FILE ON)
add_library(kyla_music STATIC src/music_analysis_web.cpp)
target_link_libraries(kyla_music PUBLIC kyla_core)

# The page runs a program of its own, and is tested in a browser.
set(KYLA_DESKTOP OFF)
set(KYLA_TEST_DIR tests/web)

# The page's program (the demo, or a test frame) and index.html.
macro(kyla_platform_targets)
  add_subdirectory(tools/web)
endmacro()
