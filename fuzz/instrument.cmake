# The fuzzing build: every library instrumented for libFuzzer's coverage and
# checked by AddressSanitizer and UndefinedBehaviorSanitizer; the harnesses
# link libFuzzer itself (fuzz/CMakeLists.txt). Needs clang.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VENDRA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(VENDRA_SANITIZE)
  message(FATAL_ERROR "VENDRA_FUZZ brings its own sanitizers; leave VENDRA_SANITIZE off")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -gline-tables-only)
add_link_options(-fsanitize=address,undefined)
