# The host's own tests: the key table, the tick schedule, the event routing
# into a real game, the data folder search. They link the host library, so
# they live apart from the core's one-binary-per-file tests. A core-only
# build has no host.
if(NOT TARGET vendra_host)
  return()
endif()
file(GLOB HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/*_test.cpp)
add_executable(vendra_host_test ${HOST_TEST_SOURCES})
target_link_libraries(vendra_host_test PRIVATE vendra_host vendra_test_support GTest::gtest
                                               GTest::gtest_main GTest::gmock)
target_compile_definitions(vendra_host_test PRIVATE
  VENDRA_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/vendra/Data")
gtest_discover_tests(vendra_host_test TEST_PREFIX host. WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                     DISCOVERY_TIMEOUT 60 PROPERTIES LABELS host)
