# The program's command line, run as a player would; needs no display.
add_test(NAME program.command_line
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/program/command_line.sh $<TARGET_FILE:vendra>
                 ${PROJECT_VERSION})
set_tests_properties(program.command_line PROPERTIES TIMEOUT 60)
