# The real program under a private Xvfb: the menu end to end, what it does
# when it cannot start, ending it, fullscreen (under openbox, which only
# that test needs), recording a session and replaying one. They need the built `vendra` and the pictures in Data/;
# ASan builds skip them (label `window`). A core-only build has no window.
# They take turns (RESOURCE_LOCK window): each times what a player sees, and
# two at once on a busy machine make each other late.
if(NOT TARGET vendra)
  return()
endif()
foreach(script menu_e2e start_errors exit_codes fullscreen replay)
  add_test(NAME window.${script}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/${script}.sh $<TARGET_FILE:vendra>
                   ${PROJECT_SOURCE_DIR}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.${script} PROPERTIES LABELS window TIMEOUT 60 RESOURCE_LOCK window
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endforeach()
# The menu again on a display without shared memory, as a remote one is:
# SDL's window surface then sends the pixels over the connection.
add_test(NAME window.menu_e2e_without_shared_memory
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/menu_e2e.sh $<TARGET_FILE:vendra>
                 ${PROJECT_SOURCE_DIR}
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(window.menu_e2e_without_shared_memory PROPERTIES LABELS window TIMEOUT 60
                     RESOURCE_LOCK window ENVIRONMENT "PYTHON=${Python3_EXECUTABLE};XVFB_OPTIONS=-extension MIT-SHM")
# Recordings made in the window are checked by replaying them headless.
add_test(NAME window.record
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/record.sh $<TARGET_FILE:vendra>
                 ${PROJECT_SOURCE_DIR} $<TARGET_FILE:vendra-sim>
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(window.record PROPERTIES LABELS window TIMEOUT 120 RESOURCE_LOCK window
                     ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
