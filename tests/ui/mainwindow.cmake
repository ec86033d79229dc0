# Tests of the main window: its window-free rules (GoogleTest) and the real window driven
# with QtTest on the offscreen platform.
set(_mw ${CMAKE_CURRENT_LIST_DIR}/mainwindow)

include(GoogleTest)
add_executable(ui_logic_test ${_mw}/UiLogicTest.cpp)
target_link_libraries(ui_logic_test PRIVATE tessalune_uilogic GTest::gtest_main)
target_compile_definitions(ui_logic_test PRIVATE
    TESSALUNE_SOUNDS_DIR="${CMAKE_SOURCE_DIR}/resources/sounds")
gtest_discover_tests(ui_logic_test)

add_executable(ui_paste_test ${_mw}/PasteIntoGroupTest.cpp)
target_link_libraries(ui_paste_test PRIVATE tessalune_uilogic GTest::gtest_main)
gtest_discover_tests(ui_paste_test)

add_library(tessalune_uitestsupport STATIC
    ${_mw}/support/NullSinkServer.cpp
    ${_mw}/support/UiTestSupport.cpp
    ${_mw}/support/WindowFixture.cpp)
set_target_properties(tessalune_uitestsupport PROPERTIES AUTOMOC ON)
target_include_directories(tessalune_uitestsupport PUBLIC ${_mw}/support
                           ${CMAKE_CURRENT_LIST_DIR}/support)
target_link_libraries(tessalune_uitestsupport PUBLIC tessalune_ui Qt6::Test)

# The window's start-up update check must never reach a real server: port 9 on loopback
# refuses the connection at once.
set(_no_update_server "TESSALUNE_UPDATE_URL=http://127.0.0.1:9/wuTestWU/TestWU.INF")
foreach(_test Pages Fields Frame MessageBox Content Sound Silent Clerk)
    set(_target mainwindow_${_test}_test)
    string(TOLOWER ${_target} _target)
    add_executable(${_target} ${_mw}/${_test}Test.cpp)
    set_target_properties(${_target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${_target} PRIVATE tessalune_uitestsupport)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${_no_update_server}" TIMEOUT 300)
endforeach()

# The update entry points against servers on loopback.
add_executable(mainwindow_update_entry_test ${_mw}/UpdateEntryTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/selfupdate/engine/TestServers.cpp)
set_target_properties(mainwindow_update_entry_test PROPERTIES AUTOMOC ON)
target_include_directories(mainwindow_update_entry_test PRIVATE
    ${CMAKE_SOURCE_DIR}/tests/selfupdate/engine)
target_compile_definitions(mainwindow_update_entry_test PRIVATE
    TESSALUNE_TEST_SERVERS_DIR="${CMAKE_SOURCE_DIR}/tests/selfupdate/servers")
target_link_libraries(mainwindow_update_entry_test PRIVATE tessalune_uitestsupport)
add_test(NAME mainwindow_update_entry_test COMMAND mainwindow_update_entry_test)
set_tests_properties(mainwindow_update_entry_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;http_proxy=;HTTP_PROXY=;all_proxy="
    TIMEOUT 120)

# Not a test: saves screenshots of every page on a display (scripts/screenshot.sh).
add_executable(mainwindow_screenshots ${_mw}/ScreenshotTour.cpp)
target_link_libraries(mainwindow_screenshots PRIVATE tessalune_uitestsupport tessalune_startup)
