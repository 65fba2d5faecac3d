# `release`: kyla-windows.zip, the form in which the demo is handed out. It unpacks to a folder
# kyla/ holding kyla.exe, kyla-edit.exe, the soundtrack "brimvale-tarnel.wav" beside them with its
# music analysis "brimvale-tarnel.music" (when the Linux build's kyla-music-file is there to make
# it), and kyla.txt.
set(KYLA_RELEASE_SOUNDTRACK "" CACHE FILEPATH
    "Soundtrack for the release archive; when empty, the demo's generated soundtrack")
if(NOT KYLA_RELEASE_SOUNDTRACK)
  set(KYLA_RELEASE_SOUNDTRACK ${KYLA_GENERATED_SOUNDTRACK})
endif()

set(stage ${CMAKE_BINARY_DIR}/release/kyla)
file(MAKE_DIRECTORY ${stage})
add_custom_command(OUTPUT ${stage}/brimvale-tarnel.wav
  COMMAND ${CMAKE_COMMAND} -E copy ${KYLA_RELEASE_SOUNDTRACK} ${stage}/brimvale-tarnel.wav
  DEPENDS ${KYLA_RELEASE_SOUNDTRACK}
  VERBATIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kyla.txt.in ${stage}/kyla.txt @ONLY NEWLINE_STYLE DOS)
# The shaders' music for the release's soundtrack, beside it (when the Linux build can make it).
kyla_music_file(release-music ${stage}/brimvale-tarnel.wav ${stage}/brimvale-tarnel.music
                ${stage}/brimvale-tarnel.wav)
set(release_files kyla/kyla.exe kyla/kyla-edit.exe kyla/brimvale-tarnel.wav kyla/kyla.txt)
set(release_music "")
if(KYLA_MUSIC_FILE_MADE)
  list(APPEND release_files kyla/brimvale-tarnel.music)
  set(release_music release-music)
endif()

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kyla-windows.zip
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kyla> ${stage}/kyla.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kyla-edit> ${stage}/kyla-edit.exe
  COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/kyla-windows.zip --format=zip ${release_files}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/release
  DEPENDS kyla kyla-edit ${stage}/brimvale-tarnel.wav ${stage}/kyla.txt ${release_music}
  COMMENT "Packing kyla-windows.zip"
  VERBATIM)
add_custom_target(release DEPENDS ${CMAKE_BINARY_DIR}/kyla-windows.zip)
