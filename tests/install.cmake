# Installing the game: into a DESTDIR with the validators of the desktop and
# the installed program started from elsewhere (needs Xvfb); and the Debian
# package with lintian, which takes longer. Label `install`: not run in the
# sanitizer build.
add_test(NAME install.destdir
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/destdir.sh ${PROJECT_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR})
add_test(NAME install.deb COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/deb.sh ${PROJECT_BINARY_DIR})
set_tests_properties(install.destdir PROPERTIES LABELS "install;window" TIMEOUT 120)
set_tests_properties(install.deb PROPERTIES LABELS install TIMEOUT 300)
