# The replay library's tests link it.
foreach(test replay_test session_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE vendra_session vendra_bot)
  endif()
endforeach()
# The recorded games through the runner's own replay and scenario code.
if(TARGET replay_fixtures_test)
  target_link_libraries(replay_fixtures_test PRIVATE vendra_sim)
endif()
