# The menus, the settings and the player's own keys on a Play over the null
# ports: every device, Restart and Quit to menu, a remapped key, the
# settings kept.
if(TARGET vendra_play)
  add_executable(play_menus_test ${CMAKE_CURRENT_SOURCE_DIR}/play/menus_test.cpp)
  target_link_libraries(play_menus_test PRIVATE vendra_play vendra_test_support GTest::gtest
                                                GTest::gtest_main)
  gtest_discover_tests(play_menus_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "play;menus")
endif()
