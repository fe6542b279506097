# The recorded games under replays/ are checked in-process, one
# parametrised test over the folder (replay_fixtures_test.cpp: every
# checksum, the end, what each name says, the same with pixels, the same as
# a scenario). Here vendra-autoplay, which makes them, and the runner's
# replay through its command line once.
set(REPLAY_CHECK ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/replays/check.py)
set(REPLAY_DATA ${PROJECT_SOURCE_DIR}/Data)

add_test(NAME replay.autoplay
         COMMAND ${REPLAY_CHECK} autoplay $<TARGET_FILE:vendra-autoplay> $<TARGET_FILE:vendra-sim>
                 ${REPLAY_DATA})
set_tests_properties(replay.autoplay PROPERTIES LABELS "replay;long" TIMEOUT 300)
