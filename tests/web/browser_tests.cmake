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

add_test(NAME web.sim.pictures
         COMMAND sh -c "${FAKE_PICTURES} ${WEB_PICTURES} && ${Python3_EXECUTABLE} ${WEB_DIR}/compare_sim.py pictures ${VENDRA_PACK_TOOL} ${WEB_PICTURES}")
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
foreach(check menu play exit errors same-as-sim clock replay replay-stop replay-bad)
  add_test(NAME web.page.${check}
           COMMAND ${NODE} ${WEB_DIR}/page_test.js ${PROJECT_BINARY_DIR} ${check} ${VENDRA_NATIVE_SIM}
                   ${VENDRA_PACK_TOOL} ${VENDRA_NATIVE_BUILD}/vendra-autoplay)
  set_tests_properties(web.page.${check} PROPERTIES LABELS web TIMEOUT 120 RUN_SERIAL TRUE)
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
