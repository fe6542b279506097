# Every program ends every fault with its documented exit code and a message,
# out of memory included. Not under the sanitizers, whose shadow memory no
# data limit allows. A core-only build has no game program: the script then
# checks vendra-sim and vendra-soak alone.
if(NOT VENDRA_SANITIZE)
  if(TARGET vendra)
    set(ROBUSTNESS_GAME $<TARGET_FILE:vendra>)
  else()
    set(ROBUSTNESS_GAME -)
  endif()
  add_test(NAME robustness.exit_codes
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/robustness/exit_codes.sh ${ROBUSTNESS_GAME}
                   $<TARGET_FILE:vendra-sim> $<TARGET_FILE:vendra-soak> ${PROJECT_SOURCE_DIR})
  set_tests_properties(robustness.exit_codes PROPERTIES LABELS "robustness;long" TIMEOUT 120)
endif()
