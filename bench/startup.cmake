# Start-up benchmark (startup/startup.sh): a bare Qt window as the yardstick, a watcher that
# times the first mapped window and reads the idle memory, and the tests' settings seeder.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB IMPORTED_TARGET xcb)
if(NOT XCB_FOUND OR NOT TARGET Qt6::Widgets)
    return()
endif()
add_executable(startup_bare_window startup/BareWindow.cpp)
target_link_libraries(startup_bare_window PRIVATE Qt6::Widgets)
add_executable(startup_map_watch startup/MapWatch.cpp)
target_link_libraries(startup_map_watch PRIVATE PkgConfig::XCB)
add_executable(startup_seed_settings ${CMAKE_SOURCE_DIR}/tests/support/SeedSettings.cpp)
target_link_libraries(startup_seed_settings PRIVATE settingsstore)
