# Kept games: the platform-free part (src/keep) as GoogleTest tables, and
# keeping in the real window under Xvfb with a private data folder.
if(TARGET vendra_keep)
  add_executable(keep_test ${CMAKE_CURRENT_SOURCE_DIR}/keep/keep_test.cpp)
  target_link_libraries(keep_test PRIVATE vendra_keep vendra_play vendra_test_support
                                          GTest::gtest GTest::gtest_main)
  gtest_discover_tests(keep_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS keep)
endif()
if(TARGET vendra)
  add_test(NAME window.keep
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/keep.sh $<TARGET_FILE:vendra>
                   ${PROJECT_SOURCE_DIR} $<TARGET_FILE:vendra-sim> $<TARGET_FILE:vendra-autoplay>
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.keep PROPERTIES LABELS "window;keep" TIMEOUT 180 RESOURCE_LOCK window
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endif()
