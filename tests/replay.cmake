# The replay library's tests link it.
foreach(test replay_test session_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE vendra_session vendra_bot)
  endif()
endforeach()
