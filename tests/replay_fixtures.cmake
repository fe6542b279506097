# Recorded games under replays/: each is replayed headless and must match
# every checksum, run to its end and show what its name says; each also runs
# as a scenario and must end in the same state. And vendra-autoplay, which
# makes them. A new .replay file is picked up at the next build.
set(REPLAY_CHECK ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/replays/check.py)
set(REPLAY_DATA ${PROJECT_SOURCE_DIR}/Data)

file(GLOB REPLAY_FIXTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/replays/*.replay)
foreach(fixture ${REPLAY_FIXTURES})
  get_filename_component(name ${fixture} NAME_WLE)
  add_test(NAME replay.${name}
           COMMAND ${REPLAY_CHECK} replay $<TARGET_FILE:vendra-sim> ${REPLAY_DATA} ${fixture})
  add_test(NAME replay.${name}.as_scenario
           COMMAND ${REPLAY_CHECK} equivalence $<TARGET_FILE:vendra-sim> ${REPLAY_DATA} ${fixture})
  set_tests_properties(replay.${name} replay.${name}.as_scenario PROPERTIES LABELS replay
                       TIMEOUT 300)
endforeach()

add_test(NAME replay.autoplay
         COMMAND ${REPLAY_CHECK} autoplay $<TARGET_FILE:vendra-autoplay> $<TARGET_FILE:vendra-sim>
                 ${REPLAY_DATA})
set_tests_properties(replay.autoplay PROPERTIES LABELS "replay;long" TIMEOUT 300)
