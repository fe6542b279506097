# The soak's own tests: its checks catch broken rules (soak_test), and its
# player gets far in a short run of the program. The long runs under the
# sanitizers are `make soak` and the step of `make test` after ctest.
if(TARGET soak_test)
  target_link_libraries(soak_test PRIVATE vendra_soak)
endif()
if(NOT VENDRA_SANITIZE)
  add_test(NAME soak.short_run
           COMMAND $<TARGET_FILE:vendra-soak> --ticks 30000 --seed 7 --data ${PROJECT_SOURCE_DIR}/Data)
  # The biased player clears levels: a run that never got past level 3
  # would leave most of play untested.
  set_tests_properties(soak.short_run PROPERTIES
    PASS_REGULAR_EXPRESSION "every check held.*highest reached ([4-9]|[1-9][0-9])"
    LABELS "soak;long" TIMEOUT 300)
endif()
if(TARGET soak_goal_test)
  target_link_libraries(soak_goal_test PRIVATE vendra_soak)
endif()
