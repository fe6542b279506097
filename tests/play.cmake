# Play over the null ports, in-process: the picture and its layers, the cues
# and the kept games as every front end gets them.
add_executable(play_test ${CMAKE_CURRENT_SOURCE_DIR}/play/play_test.cpp)
target_link_libraries(play_test PRIVATE vendra_play vendra_test_support GTest::gtest
                                        GTest::gtest_main)
gtest_discover_tests(play_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS play)
