# Run with -P: checks SOURCE, a shader converted for WebGL 2, with the reference compiler VALIDATOR
# as GLSL ES 3.00, in the form in which WebGL 2 receives it: the uniforms' location qualifiers and
# the samplers' bindings, which GLSL ES 3.00 lacks, taken out as the web build's GL layer takes them
# out. With CONVERT (kyla-glsl-es) and ORIGINAL, SOURCE is first written from ORIGINAL as the
# page converts a text at run time.
if(CONVERT)
  execute_process(COMMAND ${CONVERT} ${ORIGINAL} ${SOURCE} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ORIGINAL} could not be converted")
  endif()
endif()
file(READ ${SOURCE} text)
string(REGEX REPLACE "layout\\([ ]*location[ ]*=[ ]*[0-9]+[ ]*\\)[ ]*(uniform )" "\\1" text "${text}")
string(REGEX REPLACE "layout\\([^)\n]*binding[ ]*=[ ]*[0-9]+[^)\n]*\\)[ ]*(uniform )" "\\1" text "${text}")
get_filename_component(name ${SOURCE} NAME)
set(received ${CMAKE_CURRENT_BINARY_DIR}/received-${name})
file(WRITE ${received} "${text}")
execute_process(COMMAND ${VALIDATOR} -S frag ${received} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} is not valid GLSL ES 3.00 as WebGL 2 receives it")
endif()
