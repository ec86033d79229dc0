# tessalune-update publish on real release folders, read back with the engine's reader.
if(TARGET tessalune-update AND TARGET version_probe_stamped)
    include(GoogleTest)
    add_executable(publish_tool_test ${CMAKE_CURRENT_LIST_DIR}/publish/PublishTest.cpp)
    target_link_libraries(publish_tool_test PRIVATE
        selfupdate_core selfupdate_signing archive_test_files GTest::gtest GTest::gtest_main)
    target_compile_definitions(publish_tool_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>"
        TESSALUNE_STAMPED_PROGRAM="$<TARGET_FILE:version_probe_stamped>")
    add_dependencies(publish_tool_test tessalune-update version_probe_stamped)
    gtest_discover_tests(publish_tool_test DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT 120 LABELS cli)
endif()
