# The core stands alone: a program that links only the game core and runs it
# through its seams, and checks that neither it nor vendra-sim links a
# platform library (readelf -d: the libraries each asks for at run time).
add_executable(core_alone ${CMAKE_CURRENT_SOURCE_DIR}/core/core_alone.cpp)
target_link_libraries(core_alone PRIVATE vendra_game)
# Every library on its link line becomes a NEEDED entry, used or not, so the
# check below also sees a platform library the core merely asks to link.
target_link_options(core_alone PRIVATE LINKER:--no-as-needed)
add_test(NAME core.runs_alone COMMAND core_alone)

# The C++ runtime and C library; the sanitizer build adds its runtimes.
set(CORE_RUNTIME libstdc++,libm,libgcc_s,libc)
if(VENDRA_SANITIZE)
  string(APPEND CORE_RUNTIME ,libasan,libubsan)
endif()
set(CHECK_LINKS ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF})
add_test(NAME core.links_no_platform_library
         COMMAND ${CHECK_LINKS} -DFILE=$<TARGET_FILE:core_alone> -DALLOWED=${CORE_RUNTIME}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/core/check_links.cmake)
# vendra-sim adds SDL2 for its BMP reader, and nothing else.
add_test(NAME core.sim_links_only_the_picture_reader
         COMMAND ${CHECK_LINKS} -DFILE=$<TARGET_FILE:vendra-sim>
                 -DALLOWED=${CORE_RUNTIME},libSDL2-2.0
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/core/check_links.cmake)
set_tests_properties(core.runs_alone core.links_no_platform_library
                     core.sim_links_only_the_picture_reader PROPERTIES LABELS core)
# The window's program asks for SDL2 and X11 at start and nothing more:
# the board's libcurl (and the thirty-odd libraries under it) is opened
# only when a board is used.
if(TARGET vendra)
  add_test(NAME core.vendra_links_no_board_library
           COMMAND ${CHECK_LINKS} -DFILE=$<TARGET_FILE:vendra>
                   -DALLOWED=${CORE_RUNTIME},libSDL2-2.0,libX11
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/core/check_links.cmake)
  set_tests_properties(core.vendra_links_no_board_library PROPERTIES LABELS core)
endif()
