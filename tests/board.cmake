# vendra-board: the API's table of cases and real games from vendra-autoplay,
# and the faults (killed during a stream of games; on PostgreSQL three
# servers, one killed), once on SQLite and once on a PostgreSQL the test
# starts in a cluster of its own (Debian's postgresql, run by an
# unprivileged user). A machine without PostgreSQL fails them: they do not
# skip.
if(TARGET vendra-board)
  add_executable(board_test ${CMAKE_CURRENT_SOURCE_DIR}/board/board_test.cpp)
  target_link_libraries(board_test PRIVATE vendra_board GTest::gtest GTest::gtest_main)
  gtest_discover_tests(board_test WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS board)
  foreach(engine sqlite postgresql)
    add_test(NAME board.api_${engine}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/board/api_test.py
                     --engine ${engine} $<TARGET_FILE:vendra-board> $<TARGET_FILE:vendra-autoplay>
                     $<TARGET_FILE:vendra-sim> ${PROJECT_SOURCE_DIR}/Data
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(board.api_${engine} PROPERTIES LABELS board TIMEOUT 300
                         FAIL_REGULAR_EXPRESSION "[1-9][0-9]* failed")
    add_test(NAME board.faults_${engine}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/board/fault_test.py
                     --engine ${engine} $<TARGET_FILE:vendra-board> $<TARGET_FILE:vendra-autoplay>
                     $<TARGET_FILE:vendra-sim> ${PROJECT_SOURCE_DIR}/Data
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    # At least 200 clients at once, each a session, a game and boards.
    add_test(NAME board.load_${engine}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/board/load_test.py
                     --engine ${engine} --clients 200 --rounds 1 --seconds 120
                     $<TARGET_FILE:vendra-board> $<TARGET_FILE:vendra-autoplay>
                     $<TARGET_FILE:vendra-sim> ${PROJECT_SOURCE_DIR}/Data
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(board.load_${engine} PROPERTIES LABELS board TIMEOUT 300
                         FAIL_REGULAR_EXPRESSION "[1-9][0-9]* failed")
    set_tests_properties(board.faults_${engine} PROPERTIES LABELS "board;long" TIMEOUT 300
                         FAIL_REGULAR_EXPRESSION "[1-9][0-9]* failed")
  endforeach()
endif()
