# The replay library's tests link it.
foreach(test replay_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE vendra_replay)
  endif()
endforeach()
