# Turns the demo's GLSL 4.30 fragment sources into GLSL ES 3.00 for WebGL 2 at build time, through
# kyla-glsl-es (tools/glsl_es: the same conversion as the page's editor makes at run time):
# glsl_es(OUTPUT_DIR SOURCES...) writes OUTPUT_DIR/<name> for each source and returns the list of
# written files in KYLA_GLSL_ES_OUTPUTS.
function(glsl_es output_dir)
  file(MAKE_DIRECTORY ${output_dir})
  set(outputs "")
  foreach(source IN LISTS ARGN)
    get_filename_component(name ${source} NAME)
    set(output ${output_dir}/${name})
    add_custom_command(
      OUTPUT ${output}
      COMMAND kyla-glsl-es ${source} ${output}
      DEPENDS ${source} kyla-glsl-es
      COMMENT "Converting ${name} to GLSL ES 3.00"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  set(KYLA_GLSL_ES_OUTPUTS ${outputs} PARENT_SCOPE)
endfunction()
