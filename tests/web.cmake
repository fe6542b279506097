# The desktop build's share of the browser build's tests: the picture pack
# (pack_test.cpp, with the core's tests) and the page's key table and clock,
# checked against the desktop host's (the rest run in build-web, label web).
if(TARGET pack_test)
  target_link_libraries(pack_test PRIVATE vendra_pack)
endif()
if(NOT TARGET vendra_host)  # a core-only build has no host to compare with
  return()
endif()
add_executable(vendra_web_keys_test ${CMAKE_CURRENT_SOURCE_DIR}/web/keys_test.cpp)
target_link_libraries(vendra_web_keys_test PRIVATE vendra_web_parts vendra_host GTest::gtest
                                                   GTest::gtest_main)
gtest_discover_tests(vendra_web_keys_test TEST_PREFIX web. WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                     DISCOVERY_TIMEOUT 60 PROPERTIES LABELS host)
