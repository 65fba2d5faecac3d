# kyla-edit as a user starts it: its help, a wrong argument, the one line it gives when the
# shader folder is not beside the working directory (no display is offered, so that run ends at the
# display; the line comes before it), and live-editing sessions in a window under Xvfb.
if(TARGET kyla-edit)
  add_test(NAME edit_help COMMAND kyla-edit --help)
  set_tests_properties(edit_help PROPERTIES LABELS system
    PASS_REGULAR_EXPRESSION "usage: kyla-edit.*--window WIDTHxHEIGHT.*--scale.*auto.*--no-watch.*Ctrl\\+S.*L .*loop.*\\[ \\].*F .*1920x1080.*Tab.*overlay.*Escape")

  add_test(NAME edit_unknown_argument COMMAND kyla-edit --bogus)
  set_tests_properties(edit_unknown_argument PROPERTIES LABELS system PASS_REGULAR_EXPRESSION "unknown argument '--bogus' \\(try --help\\)")

  add_test(NAME edit_bad_window_size COMMAND kyla-edit --window 960by540)
  set_tests_properties(edit_bad_window_size PROPERTIES LABELS system
    PASS_REGULAR_EXPRESSION "kyla-edit: --window: '960by540' is not WIDTHxHEIGHT, such as 960x540 \\(try --help\\)")

  # A scale off the ladder: one line and status 2, before any display is asked for.
  foreach(scale IN ITEMS 1/5 0 x)
    string(REPLACE "/" "_" scale_name "${scale}")
    add_test(NAME edit_bad_scale_${scale_name}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kyla-edit> "-DARGS=--scale;${scale}"
              "-DEXPECTED=^kyla-edit: --scale: '${scale}' is not one of 1, 1/2, 1/3, 1/4, 1/6, 1/8, auto \\(try --help\\)"
              -P ${CMAKE_CURRENT_SOURCE_DIR}/options/expect_bad_option.cmake)
    set_tests_properties(edit_bad_scale_${scale_name} PROPERTIES LABELS system)
  endforeach()

  add_test(NAME edit_bad_shader_folder
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kyla-edit> "-DARGS=--shaders;no-such-folder"
            "-DEXPECTED=^kyla-edit: --shaders: 'no-such-folder' is not a folder"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/options/expect_bad_option.cmake)
  set_tests_properties(edit_bad_shader_folder PROPERTIES LABELS system)

  set(edit_away ${CMAKE_CURRENT_BINARY_DIR}/edit-away/work)
  file(MAKE_DIRECTORY ${edit_away})
  add_test(NAME edit_reports_missing_shader_folder COMMAND kyla-edit WORKING_DIRECTORY ${edit_away})
  set_tests_properties(edit_reports_missing_shader_folder PROPERTIES LABELS system TIMEOUT 60
    ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
    PASS_REGULAR_EXPRESSION "kyla-edit: no shader folder at '\\.\\./src/shaders/' from '[^']*edit-away/work'.*running the embedded shaders")

  # Live editing under a private Xvfb: reload on save with no key pressed, a broken save reported
  # on standard error with the picture kept, the overlay and the letterboxed window.
  add_test(NAME edit_live_reload
           COMMAND ${KYLA_WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/edit-live.sh $<TARGET_FILE:kyla-edit>
                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/brimvale-tarnel.wav)
  set_tests_properties(edit_live_reload PROPERTIES LABELS system TIMEOUT 600)

  # The timeline strip under a private Xvfb: the waveform and the marks, a click that seeks, a
  # Shift-drag that sets the loop (on the beats without Alt), and the frame above the strip
  # untouched by it. The marks are looked for where the timeline's table puts them.
  add_executable(timeline-marks ${CMAKE_CURRENT_SOURCE_DIR}/timeline_marks.cpp)
  target_link_libraries(timeline-marks PRIVATE kyla_edit kyla_waveform kyla_fake_sound_decode kyla_options kyla_core
                                               kyla_fake_platform kyla_fake_media kyla_warnings)
  add_test(NAME edit_timeline_strip
           COMMAND ${KYLA_WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/edit-strip.sh $<TARGET_FILE:kyla-edit>
                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/brimvale-tarnel.wav $<TARGET_FILE:timeline-marks>)
  set_tests_properties(edit_timeline_strip PROPERTIES LABELS system TIMEOUT 600)

  # The render scale under Xvfb: a scaled frame with a sharp overlay, [ and ], and F's full-size
  # still against kyla-capture's.
  add_test(NAME edit_render_scale
           COMMAND ${KYLA_WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/edit-scale.sh $<TARGET_FILE:kyla-edit>
                   $<TARGET_FILE:kyla-capture> ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/brimvale-tarnel.wav)
  set_tests_properties(edit_render_scale PROPERTIES LABELS system TIMEOUT 600)
endif()
