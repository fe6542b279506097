# The game's trig functions against mpmath: a fixed sample spread over the
# game's range (drawn with a fixed seed) through a small driver program,
# and the constants in src/game/trig_tables.h regenerated. The table of
# hard cases is trig_test.cpp's.
add_executable(trig_driver ${CMAKE_CURRENT_SOURCE_DIR}/trig/driver.cpp)
target_link_libraries(trig_driver PRIVATE vendra_game)

add_test(NAME trig.seeded_sample_is_correctly_rounded
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/trig/check_sample.py
                 $<TARGET_FILE:trig_driver>)
add_test(NAME trig.tables_match_their_generator
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/trig/make_tables.py
                 --check ${PROJECT_SOURCE_DIR}/src/game/trig_tables.h)
set_tests_properties(trig.seeded_sample_is_correctly_rounded trig.tables_match_their_generator
                     PROPERTIES LABELS game)
