# The soundtrack's music analysis as a file beside it (src/music_file.h), for the builds whose
# programs cannot analyse it themselves (the web page; Windows, with no FFT library or aubio for
# mingw): the Linux build of the same sources (KYLA_HOST_BUILD) makes it with kyla-music-file, so
# that their sound textures hold the desktop's bytes.
#
# kyla_music_file(TARGET SOUNDTRACK MUSIC [DEPENDS...]) adds TARGET, built with all, which writes
# MUSIC at each build unless it already holds SOUNDTRACK's analysis, and sets KYLA_MUSIC_FILE_MADE.
# Without the host's program the build goes on without the file and says so: the programs then
# say it once at their start, and their sound textures stay silent.
set(KYLA_HOST_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build of the same sources")
set(KYLA_MUSIC_FILE_TOOL ${KYLA_HOST_BUILD}/kyla-music-file)

function(kyla_music_file target soundtrack music)
  if(NOT EXISTS ${KYLA_MUSIC_FILE_TOOL})
    message(WARNING "There is no ${KYLA_MUSIC_FILE_TOOL} (the default preset's kyla-music-file): "
                    "${music} is not made, and the shaders' sound textures stay silent")
    set(KYLA_MUSIC_FILE_MADE OFF PARENT_SCOPE)
    return()
  endif()
  add_custom_target(${target} ALL
    COMMAND ${KYLA_MUSIC_FILE_TOOL} ${soundtrack} ${music}
    DEPENDS ${ARGN}
    COMMENT "Writing the soundtrack's music analysis beside it"
    VERBATIM)
  set(KYLA_MUSIC_FILE_MADE ON PARENT_SCOPE)
endfunction()
