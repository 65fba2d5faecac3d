# Settings of the web build, made with Debian's emscripten (the `web` preset). Included from the
# top CMakeLists.txt before any target; the backends themselves are chosen there.
#
# The page is a static folder, KYLA_WEB_SITE (build-web/ beside the sources): index.html, kyla.js,
# kyla.wasm and the soundtrack. The CMake build tree is kept apart from it, so that the folder can
# be copied to a web host as it stands.
set(KYLA_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "The web page's static folder")
# The host build, whose kyla-capture the browser tests compare the page's frames with.
set(KYLA_HOST_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build of the same sources")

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
