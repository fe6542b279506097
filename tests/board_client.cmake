# The board's client: the platform-free part (src/board_client) as
# GoogleTest tables over a fake transport; the desktop's transport
# against a small board of the test's own on a loopback port.
if(TARGET vendra_board_client)
  foreach(name api link panel)
    add_executable(board_client_${name}_test ${CMAKE_CURRENT_SOURCE_DIR}/board_client/${name}_test.cpp)
    target_link_libraries(board_client_${name}_test PRIVATE vendra_board_client vendra_test_support GTest::gtest
                                                            GTest::gtest_main)
    gtest_discover_tests(board_client_${name}_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS board_client)
  endforeach()
endif()
if(TARGET vendra_board_http)
  add_executable(board_client_http_transport_test ${CMAKE_CURRENT_SOURCE_DIR}/board_client/http_transport_test.cpp)
  target_link_libraries(board_client_http_transport_test PRIVATE vendra_board_http GTest::gtest GTest::gtest_main)
  gtest_discover_tests(board_client_http_transport_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60 PROPERTIES LABELS board_client)
endif()
