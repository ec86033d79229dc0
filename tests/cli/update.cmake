# tessalune-update against loopback servers (the engine's test servers and helpers).
if(TARGET engine_test_support AND TARGET tessalune-update)
    include(GoogleTest)
    add_executable(update_tool_test ${CMAKE_CURRENT_LIST_DIR}/update/UpdateToolTest.cpp)
    target_link_libraries(update_tool_test PRIVATE engine_test_support)
    target_compile_definitions(update_tool_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>")
    add_dependencies(update_tool_test tessalune-update)
    gtest_discover_tests(update_tool_test
        PROPERTIES TIMEOUT 120 LABELS "cli;selfupdate"
        DISCOVERY_TIMEOUT 30
        DISCOVERY_MODE PRE_TEST)
endif()
