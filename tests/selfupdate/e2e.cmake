# End to end: a small program in version 1 updates itself from a loopback HTTP server to
# version 2, published with tessalune-update publish, through upd.
set(_e2e ${CMAKE_CURRENT_LIST_DIR}/e2e)
foreach(_v 1 2)
    add_executable(update_demo_v${_v} ${_e2e}/UpdateDemo.cpp)
    target_link_libraries(update_demo_v${_v} PRIVATE selfupdate)
    tessalune_add_version_record(update_demo_v${_v} VERSION ${_v}.0.0.1)
endforeach()
add_executable(update_end_to_end_test ${_e2e}/EndToEndTest.cpp)
target_link_libraries(update_end_to_end_test PRIVATE engine_test_support)
target_compile_definitions(update_end_to_end_test PRIVATE
    TESSALUNE_DEMO_V1="$<TARGET_FILE:update_demo_v1>"
    TESSALUNE_DEMO_V2="$<TARGET_FILE:update_demo_v2>"
    TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>")
add_dependencies(update_end_to_end_test update_demo_v1 update_demo_v2 tessalune-update)
gtest_discover_tests(update_end_to_end_test
    PROPERTIES TIMEOUT 180 LABELS selfupdate
    DISCOVERY_TIMEOUT 30
    DISCOVERY_MODE PRE_TEST)
