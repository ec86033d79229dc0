# The list checker window driven with QtTest on the offscreen platform, on real files (the
# XLSX copy read back by Debian's python3-openpyxl).
add_executable(listwindow_test ${CMAKE_CURRENT_LIST_DIR}/lists/ListCheckWindowTest.cpp)
set_target_properties(listwindow_test PROPERTIES AUTOMOC ON)
target_link_libraries(listwindow_test PRIVATE tessalune_listwindow Qt6::Test)
add_test(NAME listwindow_test COMMAND listwindow_test)
set_tests_properties(listwindow_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                     TIMEOUT 300)

# The main window's menu entry and the way back from a double-clicked value into a page.
add_executable(listwindow_entry_test ${CMAKE_CURRENT_LIST_DIR}/lists/ListEntryTest.cpp)
set_target_properties(listwindow_entry_test PROPERTIES AUTOMOC ON)
target_link_libraries(listwindow_entry_test PRIVATE tessalune_uitestsupport)
# The window comes from the module beside the test, as it does beside the program.
add_dependencies(listwindow_entry_test tessalune_listcheck)
add_test(NAME listwindow_entry_test COMMAND listwindow_entry_test)
set_tests_properties(listwindow_entry_test PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;TESSALUNE_UPDATE_URL=http://127.0.0.1:9/wuTestWU/TestWU.INF"
    TIMEOUT 300)
