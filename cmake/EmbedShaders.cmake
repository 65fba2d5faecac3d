# Turns the GLSL sources into C++ data at build time: one byte array per file and the table
# `shaderSources` that points at them, in the order given.
set(KYLA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_shaders_run.cmake)

# shader_table_files(VAR HEADER FOLDER) sets VAR to the shader files that HEADER's shader table
# lists, in its order, each as FOLDER/<file>. A row is a line `  X(slot, "file", "program")`.
# The build configures again when the header changes.
function(shader_table_files var header folder)
  # Matched in the whole text: the rows end in a backslash, which a CMake list would take as
  # escaping the separator between lines.
  file(READ ${header} text)
  string(REGEX MATCHALL "\n *X\\(k[A-Za-z]+, \"[^\"]+\", \"[^\"]+\"\\)" rows "${text}")
  set(files "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n *X\\(k[A-Za-z]+, \"([^\"]+)\".*" "\\1" name "${row}")
    list(APPEND files ${folder}/${name})
  endforeach()
  if(NOT files)
    message(FATAL_ERROR "No shader table rows found in ${header}: each row is a line `  X(slot, \"file\", \"program\")`")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${var} ${files} PARENT_SCOPE)
endfunction()

function(embed_shaders output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DSOURCES=${ARGN}" -P ${KYLA_EMBED_SCRIPT}
    DEPENDS ${ARGN} ${KYLA_EMBED_SCRIPT}
    COMMENT "Embedding shader sources"
    VERBATIM)
endfunction()
