# Every program ends every fault with its documented exit code and a message:
# here out of memory, at the start and while reading a scenario. Not under
# the sanitizers, whose shadow memory no data limit allows.
if(NOT VENDRA_SANITIZE)
  add_test(NAME robustness.out_of_memory
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/robustness/out_of_memory.sh
                   $<TARGET_FILE:vendra> $<TARGET_FILE:vendra-sim> ${PROJECT_SOURCE_DIR})
  set_tests_properties(robustness.out_of_memory PROPERTIES LABELS robustness TIMEOUT 120)
endif()
