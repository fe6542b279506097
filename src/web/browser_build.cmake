# The browser build, included by the top-level CMakeLists.txt under
# emscripten: the same core as the desktop's, the picture pack, vendra-sim
# for node, the page and the web tests. Pictures come from a pack that the
# desktop build's vendra-pack makes (in VENDRA_NATIVE_BUILD, the desktop
# build folder, whose vendra-sim the tests compare with).

set(VENDRA_NATIVE_BUILD "" CACHE PATH "the desktop build folder (its vendra-pack, vendra-sim and stand-in pictures)")
if(NOT VENDRA_NATIVE_BUILD)
  message(FATAL_ERROR "the browser build needs VENDRA_NATIVE_BUILD, the desktop build folder with vendra-pack; `make web` passes it")
endif()
set(VENDRA_PACK_TOOL ${VENDRA_NATIVE_BUILD}/vendra-pack)

# The core throws and catches (bad pictures, errors shown in the page):
# WebAssembly's own exceptions, which cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The drawing loops vectorise as on the desktop (WebAssembly's 128-bit SIMD)
# and the row copies become single memory.copy instructions instead of a
# byte loop in the C library: both run on node 20 and current browsers.
add_compile_options(-msimd128 -mbulk-memory)
add_link_options(-msimd128 -mbulk-memory)

# Header-only libraries come from the build machine's Debian packages; only
# their own folder goes on the include path, never /usr/include, whose C
# headers are not emscripten's.
function(vendra_machine_headers target header)
  get_filename_component(folder ${header} DIRECTORY)
  if(NOT folder)
    set(folder ${header})  # a header of its own, beside the C headers
  endif()
  find_path(root NAMES ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_CACHE REQUIRED)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/machine-include)
  file(CREATE_LINK ${root}/${folder} ${PROJECT_BINARY_DIR}/machine-include/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/machine-include)
endfunction()
vendra_machine_headers(nlohmann_json::nlohmann_json nlohmann/json.hpp)
vendra_machine_headers(fmt::fmt-header-only fmt/format.h)
vendra_machine_headers(utf8cpp utf8cpp/utf8.h)
vendra_machine_headers(xxhash xxhash.h)
set_property(TARGET fmt::fmt-header-only PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)

add_subdirectory(src/gfx)
# LLVM 14's cost model judges the key-colour loop not worth vectorising for
# WebAssembly; it is (a tenth off a busy play tick), so the graphics layer
# asks for four lanes. Lane by lane the arithmetic is unchanged.
target_compile_options(vendra_gfx PRIVATE "SHELL:-mllvm -force-vector-width=4")
# Its short row copies are written out as vector moves, which cost half a
# memory.copy's call out of the module; clang would make the loops memcpy
# calls again.
target_compile_options(vendra_gfx PRIVATE "SHELL:-mllvm -disable-loop-idiom-memcpy")
add_subdirectory(src/game)
add_subdirectory(src/replay)
add_subdirectory(src/session)
add_subdirectory(src/keep)
add_subdirectory(src/menus)
add_subdirectory(src/sound)
add_subdirectory(src/play)
add_subdirectory(src/board_client)
add_subdirectory(src/pictures)  # the BMP writer and the loader's part without SDL2
add_subdirectory(src/pack)
add_subdirectory(src/sim)
add_subdirectory(src/web)
add_subdirectory(bench)

enable_testing()
include(tests/web/browser_tests.cmake)
