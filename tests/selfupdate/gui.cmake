# The update wizard driven with QtTest against the HTTP test server.
add_executable(update_wizard_test
    ${CMAKE_CURRENT_LIST_DIR}/gui/UpdateWizardTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui/WizardTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/TestServers.cpp)
set_target_properties(update_wizard_test PROPERTIES AUTOMOC ON)
target_include_directories(update_wizard_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine
                           ${CMAKE_CURRENT_LIST_DIR}/gui)
target_compile_definitions(update_wizard_test PRIVATE
    TESSALUNE_TEST_SERVERS_DIR="${CMAKE_CURRENT_LIST_DIR}/servers")
target_link_libraries(update_wizard_test PRIVATE selfupdate_gui Qt6::Test Qt6::Widgets)
tessalune_add_version_record(update_wizard_test VERSION 1.2.3.4)
add_test(NAME update_wizard_test COMMAND update_wizard_test)
set_tests_properties(update_wizard_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;http_proxy=;HTTP_PROXY=;https_proxy=;all_proxy="
    TIMEOUT 180 LABELS selfupdate)

# Not a test: saves a picture of every wizard page (scripts/wizard-screenshots.sh).
add_executable(update_wizard_screenshots
    ${CMAKE_CURRENT_LIST_DIR}/gui/WizardScreenshots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/TestServers.cpp)
target_include_directories(update_wizard_screenshots PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine)
target_compile_definitions(update_wizard_screenshots PRIVATE
    TESSALUNE_TEST_SERVERS_DIR="${CMAKE_CURRENT_LIST_DIR}/servers")
target_link_libraries(update_wizard_screenshots PRIVATE selfupdate_gui Qt6::Widgets)
