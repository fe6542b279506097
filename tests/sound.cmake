# The sound effects in Data/: every rule a program can check, and that the
# generator in tools/sound/ still makes them byte for byte.
add_test(NAME sound.effects_follow_the_rules
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/sound/check.py ${PROJECT_SOURCE_DIR}/Data)
add_test(NAME sound.generator_reproduces_data
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/sound/check.py --reproducible
                 ${PROJECT_SOURCE_DIR}/Data)
set_tests_properties(sound.effects_follow_the_rules sound.generator_reproduces_data PROPERTIES LABELS sound)

# The mixer's tests link the mixer (sound_mixer_test.cpp, label sound).
target_link_libraries(sound_mixer_test PRIVATE vendra_mixer)
target_link_libraries(sound_cues_test PRIVATE vendra_sound)

# The window's sound under SDL's disk audio driver (label window): a replayed
# game's sounds each in time, silence with --mute, and a game without any
# usable driver playing on.
if(TARGET vendra)
  add_executable(vendra-sound-timing ${CMAKE_CURRENT_SOURCE_DIR}/window/sound_timing.cpp)
  target_link_libraries(vendra-sound-timing PRIVATE vendra_host)
  set_target_properties(vendra-sound-timing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME window.sound
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/sound.sh $<TARGET_FILE:vendra>
                   ${PROJECT_SOURCE_DIR} $<TARGET_FILE:vendra-sound-timing>
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.sound PROPERTIES LABELS window TIMEOUT 120 RUN_SERIAL TRUE
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endif()
