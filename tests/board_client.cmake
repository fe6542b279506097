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
if(TARGET vendra_board_play)
  add_executable(board_client_screen_test ${CMAKE_CURRENT_SOURCE_DIR}/board_client/screen_test.cpp)
  target_link_libraries(board_client_screen_test PRIVATE vendra_board_play vendra_test_support GTest::gtest
                                                         GTest::gtest_main)
  gtest_discover_tests(board_client_screen_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS board_client)
  add_executable(board_client_play_test ${CMAKE_CURRENT_SOURCE_DIR}/board_client/board_play_test.cpp)
  target_link_libraries(board_client_play_test PRIVATE vendra_board_play vendra_bot vendra_test_support
                                                       GTest::gtest GTest::gtest_main)
  gtest_discover_tests(board_client_play_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS board_client)
endif()
if(TARGET vendra_board_http)
  add_executable(board_client_http_transport_test ${CMAKE_CURRENT_SOURCE_DIR}/board_client/http_transport_test.cpp)
  target_link_libraries(board_client_http_transport_test PRIVATE vendra_board_http GTest::gtest GTest::gtest_main)
  gtest_discover_tests(board_client_http_transport_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60 PROPERTIES LABELS board_client)
endif()
# Against a real vendra-board (the board's own target), started by the test
# on a loopback port with a SQLite database of its own.
if(TARGET vendra_board_http AND TARGET vendra_play)
  add_executable(board_client_live_test ${CMAKE_CURRENT_SOURCE_DIR}/board_client/live_board_test.cpp)
  target_link_libraries(board_client_live_test PRIVATE vendra_board_http vendra_play vendra_bot vendra_test_support
                                                       GTest::gtest GTest::gtest_main)
  target_compile_definitions(board_client_live_test PRIVATE VENDRA_VERSION="${PROJECT_VERSION}")
  if(TARGET vendra-board)
    gtest_discover_tests(board_client_live_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS board_client ENVIRONMENT VENDRA_BOARD=$<TARGET_FILE:vendra-board>)
  endif()
endif()
# The board in the real window under Xvfb, against a real vendra-board.
if(TARGET vendra AND TARGET vendra-board)
  add_test(NAME window.board
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/board.sh $<TARGET_FILE:vendra> ${PROJECT_SOURCE_DIR}
                   $<TARGET_FILE:vendra-sim> $<TARGET_FILE:vendra-board>
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.board PROPERTIES LABELS "window;board_client" TIMEOUT 240 RESOURCE_LOCK window
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endif()
# The real window with a board that holds every request and answers nothing.
if(TARGET vendra)
  add_test(NAME window.board.hang
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/board_hang.sh $<TARGET_FILE:vendra> ${PROJECT_SOURCE_DIR}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.board.hang PROPERTIES LABELS "window;board_client" TIMEOUT 120 RESOURCE_LOCK window
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endif()
