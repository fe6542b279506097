# The browser build's tests (label web), registered in the browser build:
# every scenario and replay fixture through the desktop's and the browser's
# vendra-sim, and the page in headless Chromium. The desktop build
# (VENDRA_NATIVE_BUILD) gives the runner, the pack tool and the stand-in
# pictures.
# Debian's Python (see tests/CMakeLists.txt): PATH is left out of the search.
set(CMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH FALSE)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
unset(CMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH)
find_program(NODE node REQUIRED)
set(VENDRA_NATIVE_SIM ${VENDRA_NATIVE_BUILD}/vendra-sim)
set(FAKE_PICTURES ${VENDRA_NATIVE_BUILD}/tests/vendra-fake-pictures)

set(WEB_DIR ${PROJECT_SOURCE_DIR}/tests/web)
set(SCENARIOS ${PROJECT_SOURCE_DIR}/tests/scenarios)
set(COMPARE ${Python3_EXECUTABLE} ${WEB_DIR}/compare_sim.py)
set(WEB_PICTURES ${PROJECT_BINARY_DIR}/sim-pictures)
set(WASM_SIM ${PROJECT_BINARY_DIR}/vendra-sim.js)

# The stand-in pictures are 24-bit BMP files: both runners read them as they
# are, no pack needed.
add_test(NAME web.sim.pictures COMMAND ${FAKE_PICTURES} ${WEB_PICTURES})
set_tests_properties(web.sim.pictures PROPERTIES FIXTURES_SETUP web_pictures LABELS web)

file(GLOB WEB_SCENARIOS CONFIGURE_DEPENDS ${SCENARIOS}/*.json ${SCENARIOS}/long/*.json)
foreach(scenario ${WEB_SCENARIOS})
  get_filename_component(file_name ${scenario} NAME)
  if(file_name MATCHES "\\.expected\\.json$" OR file_name STREQUAL "errors.json")
    continue()
  endif()
  string(REGEX REPLACE "\\.json$" "" name ${file_name})
  if(scenario MATCHES "/long/")
    set(name long.${name})
  endif()
  add_test(NAME web.sim.${name}
           COMMAND ${COMPARE} scenario ${VENDRA_NATIVE_SIM} ${WASM_SIM} ${WEB_PICTURES} ${scenario})
  set_tests_properties(web.sim.${name} PROPERTIES FIXTURES_REQUIRED web_pictures LABELS web)
endforeach()

file(GLOB WEB_REPLAYS CONFIGURE_DEPENDS ${SCENARIOS}/*.replay)
foreach(replay ${WEB_REPLAYS})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME web.sim.${name}
           COMMAND ${COMPARE} replay ${VENDRA_NATIVE_SIM} ${WASM_SIM} ${WEB_PICTURES} ${replay})
  set_tests_properties(web.sim.${name} PROPERTIES FIXTURES_REQUIRED web_pictures LABELS web)
endforeach()

# The row copies that only the browser build makes with vector moves, held
# to the pixel rule in WebAssembly.
add_executable(gfx_copies_check ${WEB_DIR}/gfx_copies_check.cpp)
target_link_libraries(gfx_copies_check PRIVATE vendra_gfx)
target_link_options(gfx_copies_check PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1
                    -sALLOW_MEMORY_GROWTH=1)
add_test(NAME web.gfx.copies COMMAND ${NODE} --no-experimental-fetch $<TARGET_FILE:gfx_copies_check>)
set_tests_properties(web.gfx.copies PROPERTIES LABELS web)

# The recorded games of tests/replays on the game's own pictures: the same
# output and the same events in both runners.
file(GLOB RECORDED_GAMES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/replays/*.replay)
foreach(replay ${RECORDED_GAMES})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME web.sim.recorded.${name}
           COMMAND ${COMPARE} recorded ${VENDRA_NATIVE_SIM} ${WASM_SIM} ${PROJECT_BINARY_DIR}/Data
                   ${replay})
  set_tests_properties(web.sim.recorded.${name} PROPERTIES LABELS web TIMEOUT 300)
endforeach()
# A replay file of the largest size allowed is read in memory that does not
# grow with it.
add_test(NAME web.sim.large_replay_small_memory
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/replays/large_file.py
                 ${NODE} --no-experimental-fetch ${WASM_SIM} --data ${PROJECT_BINARY_DIR}/Data)
set_tests_properties(web.sim.large_replay_small_memory PROPERTIES LABELS web TIMEOUT 300)

set(SIM_ERRORS ${SCENARIOS}/errors.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SIM_ERRORS})
file(READ ${SIM_ERRORS} errors)
string(JSON count LENGTH "${errors}" cases)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${errors}" cases ${i})
  add_test(NAME web.sim.error.${name}
           COMMAND ${COMPARE} error ${VENDRA_NATIVE_SIM} ${WASM_SIM} ${WEB_PICTURES} ${SIM_ERRORS} ${name})
  set_tests_properties(web.sim.error.${name} PROPERTIES FIXTURES_REQUIRED web_pictures LABELS web)
endforeach()

# The page in headless Chromium (Debian's), driven by playwright-core from
# tests/web/node_modules (`make web-test-deps` installs it from the lock file).
foreach(check menu play exit errors same-as-sim clock replay replay-stop replay-bad keep keep-any-time keep-refused keep-junk)
  add_test(NAME web.page.${check}
           COMMAND ${NODE} ${WEB_DIR}/page_test.js ${PROJECT_BINARY_DIR} ${check} ${VENDRA_NATIVE_SIM}
                   ${VENDRA_PACK_TOOL} ${VENDRA_NATIVE_BUILD}/vendra-autoplay)
  set_tests_properties(web.page.${check} PROPERTIES LABELS web TIMEOUT 120 RUN_SERIAL TRUE)
endforeach()
# The board in the page: the page served by a real vendra-board (the
# desktop build's) on a loopback port.
add_test(NAME web.page.board
         COMMAND ${NODE} ${WEB_DIR}/page_board_test.js ${PROJECT_BINARY_DIR} ${VENDRA_NATIVE_BUILD}/vendra-board
                 ${PROJECT_SOURCE_DIR}/Data)
set_tests_properties(web.page.board PROPERTIES LABELS "web;board_client" TIMEOUT 240 RUN_SERIAL TRUE)
# The board's entries of the page's menus: the day's challenge from the menu
# screen, leaving the board from the options.
add_test(NAME web.page.board.menus
         COMMAND ${NODE} ${WEB_DIR}/page_board_menus_test.js ${PROJECT_BINARY_DIR}
                 ${VENDRA_NATIVE_BUILD}/vendra-board ${PROJECT_SOURCE_DIR}/Data)
set_tests_properties(web.page.board.menus PROPERTIES LABELS "web;board_client" TIMEOUT 240 RUN_SERIAL TRUE)
# The page's touch controls on a phone, pads, pause and scaling.
foreach(check touch pads pause words)
  add_test(NAME web.page.controls.${check}
           COMMAND ${NODE} ${WEB_DIR}/page_controls_test.js ${PROJECT_BINARY_DIR} ${check})
  set_tests_properties(web.page.controls.${check} PROPERTIES LABELS web TIMEOUT 120 RUN_SERIAL TRUE)
endforeach()
# The menus in the page: the pause menu by the mouse and by touch, the
# player's own keys and the settings kept across a reload.
foreach(check pause touch keys)
  add_test(NAME web.page.menus.${check}
           COMMAND ${NODE} ${WEB_DIR}/page_menus_test.js ${PROJECT_BINARY_DIR} ${check})
  set_tests_properties(web.page.menus.${check} PROPERTIES LABELS "web;menus" TIMEOUT 120 RUN_SERIAL TRUE)
endforeach()
# The page's layout on every screen: nothing of the page's on the picture.
foreach(check screens sweep sound)
  add_test(NAME web.page.layout.${check}
           COMMAND ${NODE} ${WEB_DIR}/page_layout_test.js ${PROJECT_BINARY_DIR} ${check})
  set_tests_properties(web.page.layout.${check} PROPERTIES LABELS web TIMEOUT 180 RUN_SERIAL TRUE)
endforeach()
# The page installed (its manifest and icons) and offline (its service
# worker): kept after one visit, played with the server gone, a new version
# announced and run whole (page_offline_test.js).
foreach(check manifest offline update)
  add_test(NAME web.page.offline.${check}
           COMMAND ${NODE} ${WEB_DIR}/page_offline_test.js ${PROJECT_BINARY_DIR} ${check} ${CMAKE_COMMAND}
                   ${VENDRA_PACK_TOOL})
  set_tests_properties(web.page.offline.${check} PROPERTIES LABELS web TIMEOUT 180 RUN_SERIAL TRUE)
endforeach()
# The recorded games kept as fixtures, once there are any, replayed in the page.
file(GLOB REPLAY_FIXTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/replays/*.replay)
if(REPLAY_FIXTURES)
  add_test(NAME web.page.replay-fixtures
           COMMAND ${NODE} ${WEB_DIR}/page_test.js ${PROJECT_BINARY_DIR} replay-fixtures ${VENDRA_NATIVE_SIM}
                   ${VENDRA_PACK_TOOL} ${VENDRA_NATIVE_BUILD}/vendra-autoplay
                   ${PROJECT_SOURCE_DIR}/tests/replays)
  set_tests_properties(web.page.replay-fixtures PROPERTIES LABELS web TIMEOUT 300 RUN_SERIAL TRUE)
endif()
# The page's sound (sound_test.js): the first click unlocks it, a recorded
# game starts the table's sounds in order, M with its notice and the choice
# kept, sound blocked or a file missing harming nothing. The cues a replay
# must start come from the desktop build's vendra-sound-timing.
foreach(check replay mute blocked)
  add_test(NAME web.page.sound-${check}
           COMMAND ${NODE} ${WEB_DIR}/sound_test.js ${PROJECT_BINARY_DIR} ${check}
                   ${VENDRA_NATIVE_BUILD}/tests/vendra-sound-timing ${PROJECT_SOURCE_DIR}/tests/replays)
  set_tests_properties(web.page.sound-${check} PROPERTIES LABELS web TIMEOUT 120 RUN_SERIAL TRUE)
endforeach()
# The page against a fake board of the test's own that fails every way
# (500, no answer, junk, endless, cut off) and a page hidden while paused.
add_test(NAME web.page.board.faults
         COMMAND ${NODE} ${WEB_DIR}/page_board_faults_test.js ${PROJECT_BINARY_DIR})
set_tests_properties(web.page.board.faults PROPERTIES LABELS "web;board_client" TIMEOUT 180 RUN_SERIAL TRUE)
