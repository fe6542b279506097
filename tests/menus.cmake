# Menus, settings and the player's own keys (src/menus), and the look of
# what we draw over the picture: GoogleTest tables over plain values, no
# window.
if(TARGET vendra_menus)
  foreach(name menus_settings_test menus_bindings_test menus_menu_test menus_look_test)
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/menus/${name}.cpp)
    target_link_libraries(${name} PRIVATE vendra_menus vendra_keep vendra_test_support
                                          GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS menus)
  endforeach()
endif()
if(TARGET vendra)
  add_test(NAME window.menus
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/window/menus.sh $<TARGET_FILE:vendra>
                   ${PROJECT_SOURCE_DIR}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(window.menus PROPERTIES LABELS "window;menus" TIMEOUT 180
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endif()
