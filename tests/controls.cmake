# The controls beside the keyboard and the mouse: the pads' mapping and pause
# (session), the desktop's game controllers through SDL's virtual ones (host),
# and in a real window under Xvfb pause by key and by focus, and the picture
# filling a 1920 x 1080 screen (window).
if(TARGET session_controls_test)
  target_link_libraries(session_controls_test PRIVATE vendra_session)
endif()
if(NOT TARGET vendra)
  return()
endif()
foreach(script pause fill_screen)
  add_test(NAME window.${script}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/${script}.sh $<TARGET_FILE:vendra>
                   ${PROJECT_SOURCE_DIR} $<TARGET_FILE:vendra-sim>
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.${script} PROPERTIES LABELS window TIMEOUT 120
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endforeach()
