# The pictures in Data/: every rule a program can check, and that the
# generator in tools/art/ still makes them byte for byte.
add_test(NAME art.pictures_follow_the_rules
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/art/check.py ${PROJECT_SOURCE_DIR}/Data)
add_test(NAME art.generator_reproduces_data
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/art/check.py --reproducible
                 ${PROJECT_SOURCE_DIR}/Data)
set_tests_properties(art.pictures_follow_the_rules PROPERTIES LABELS art)
set_tests_properties(art.generator_reproduces_data PROPERTIES LABELS "art;long")
