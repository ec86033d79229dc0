# End to end: a small program in version 1 updates itself from a loopback HTTP server to
# version 2, published with tessalune-update publish, through upd.
set(_e2e ${CMAKE_CURRENT_LIST_DIR}/e2e)
# Version 2 comes in one build per answer to --self-test: update_demo_v2 passes it.
foreach(_demo v1:1:pass v2:2:pass v2_fails:2:fail v2_hangs:2:hang v2_crashes:2:crash)
    string(REPLACE ":" ";" _demo ${_demo})
    list(GET _demo 0 _name)
    list(GET _demo 1 _major)
    list(GET _demo 2 _self_test)
    add_executable(update_demo_${_name} ${_e2e}/UpdateDemo.cpp)
    target_link_libraries(update_demo_${_name} PRIVATE selfupdate updater_rules)
    target_compile_definitions(update_demo_${_name} PRIVATE DEMO_SELF_TEST="${_self_test}")
    tessalune_add_version_record(update_demo_${_name} VERSION ${_major}.0.0.1)
endforeach()
add_executable(update_end_to_end_test ${_e2e}/EndToEndTest.cpp)
target_link_libraries(update_end_to_end_test PRIVATE engine_test_support)
target_compile_definitions(update_end_to_end_test PRIVATE
    TESSALUNE_DEMO_V1="$<TARGET_FILE:update_demo_v1>"
    TESSALUNE_DEMO_V2="$<TARGET_FILE:update_demo_v2>"
    TESSALUNE_DEMO_V2_FAILS="$<TARGET_FILE:update_demo_v2_fails>"
    TESSALUNE_DEMO_V2_HANGS="$<TARGET_FILE:update_demo_v2_hangs>"
    TESSALUNE_DEMO_V2_CRASHES="$<TARGET_FILE:update_demo_v2_crashes>"
    TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>")
add_dependencies(update_end_to_end_test update_demo_v1 update_demo_v2 update_demo_v2_fails
    update_demo_v2_hangs update_demo_v2_crashes tessalune-update)
gtest_discover_tests(update_end_to_end_test
    PROPERTIES TIMEOUT 180 LABELS selfupdate
    DISCOVERY_TIMEOUT 30
    DISCOVERY_MODE PRE_TEST)
