# vendra-sim's checks: scenario files and replay files under scenarios/ and
# the table of bad scenarios, command lines and replays in
# scenarios/errors.json, each run by scenarios/check.py on stand-in pictures;
# and the field table's own test.
set(SIM_CHECK ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/check.py)
set(SIM_PICTURES ${PROJECT_BINARY_DIR}/sim-pictures)
set(SIM_ERRORS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/errors.json)

# The stand-in pictures: the tests' own, one for each file of the catalogue.
add_executable(vendra-fake-pictures ${CMAKE_CURRENT_SOURCE_DIR}/support/fake_pictures_main.cpp)
target_link_libraries(vendra-fake-pictures PRIVATE vendra_test_support)
add_test(NAME sim.pictures COMMAND vendra-fake-pictures ${SIM_PICTURES})
set_tests_properties(sim.pictures PROPERTIES FIXTURES_SETUP sim_pictures LABELS sim)

file(GLOB SIM_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.json)
foreach(scenario ${SIM_SCENARIOS})
  get_filename_component(file_name ${scenario} NAME)
  if(file_name MATCHES "\\.expected\\.json$" OR scenario STREQUAL SIM_ERRORS)
    continue()
  endif()
  string(REGEX REPLACE "\\.json$" "" name ${file_name})
  add_test(NAME sim.${name}
           COMMAND ${SIM_CHECK} scenario $<TARGET_FILE:vendra-sim> ${SIM_PICTURES} ${scenario})
  set_tests_properties(sim.${name} PROPERTIES FIXTURES_REQUIRED sim_pictures LABELS sim)
endforeach()
# Replays of sessions recorded on the stand-in pictures: each file's
# "# expect:" comments say how its replay must end.
file(GLOB SIM_REPLAYS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.replay)
foreach(replay ${SIM_REPLAYS})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME sim.${name}
           COMMAND ${SIM_CHECK} replay $<TARGET_FILE:vendra-sim> ${SIM_PICTURES} ${replay})
  set_tests_properties(sim.${name} PROPERTIES FIXTURES_REQUIRED sim_pictures LABELS "sim;replay")
endforeach()

# The scenario on the committed pictures needs them.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/Data/bg_game.bmp)
  set_tests_properties(sim.real_pictures PROPERTIES DISABLED TRUE)
endif()

# One test per case of the error table.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SIM_ERRORS})
file(READ ${SIM_ERRORS} errors)
string(JSON count LENGTH "${errors}" cases)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${errors}" cases ${i})
  add_test(NAME sim.error.${name}
           COMMAND ${SIM_CHECK} error $<TARGET_FILE:vendra-sim> ${SIM_PICTURES} ${SIM_ERRORS} ${name})
  set_tests_properties(sim.error.${name} PROPERTIES FIXTURES_REQUIRED sim_pictures LABELS sim)
endforeach()

foreach(test sim_runner_test sim_scenario_text_test sim_options_test sim_pixels_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE vendra_sim)
  endif()
endforeach()
