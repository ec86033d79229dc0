# Start-up and shutdown of the program on real settings folders (QtTest, offscreen).
add_executable(program_startup_test ${CMAKE_CURRENT_LIST_DIR}/program/StartupTest.cpp)
set_target_properties(program_startup_test PROPERTIES AUTOMOC ON)
target_link_libraries(program_startup_test PRIVATE tessalune_startup tessalune_uitestsupport)
add_test(NAME program_startup_test COMMAND program_startup_test)
set_tests_properties(program_startup_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
