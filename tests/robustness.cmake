# Every program ends every fault with its documented exit code and a message,
# out of memory included. Not under the sanitizers, whose shadow memory no
# data limit allows.
if(NOT VENDRA_SANITIZE)
  add_test(NAME robustness.exit_codes
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/robustness/exit_codes.sh
                   $<TARGET_FILE:vendra> $<TARGET_FILE:vendra-sim> $<TARGET_FILE:vendra-soak>
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(robustness.exit_codes PROPERTIES LABELS robustness TIMEOUT 120)
endif()
