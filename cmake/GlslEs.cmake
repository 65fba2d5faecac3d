# Turns the demo's GLSL 4.30 fragment sources into GLSL ES 3.00 for WebGL 2 at build time:
# glsl_es(OUTPUT_DIR SOURCES...) writes OUTPUT_DIR/<name> for each source and returns the list of
# written files in KYLA_GLSL_ES_OUTPUTS.
set(KYLA_GLSL_ES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/glsl_es_run.cmake)

function(glsl_es output_dir)
  set(outputs "")
  foreach(source IN LISTS ARGN)
    get_filename_component(name ${source} NAME)
    set(output ${output_dir}/${name})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output} -P ${KYLA_GLSL_ES_SCRIPT}
      DEPENDS ${source} ${KYLA_GLSL_ES_SCRIPT}
      COMMENT "Converting ${name} to GLSL ES 3.00"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  set(KYLA_GLSL_ES_OUTPUTS ${outputs} PARENT_SCOPE)
endfunction()
