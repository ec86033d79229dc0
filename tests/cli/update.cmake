# tessalune-update against loopback servers (the engine's test servers and helpers).
if(TARGET engine_test_support AND TARGET tessalune-update)
    include(GoogleTest)
    add_executable(update_tool_test ${CMAKE_CURRENT_LIST_DIR}/update/UpdateToolTest.cpp)
    target_link_libraries(update_tool_test PRIVATE engine_test_support ssh_test_server)
    target_compile_definitions(update_tool_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>")
    add_dependencies(update_tool_test tessalune-update)

    add_executable(signed_check_tool_test ${CMAKE_CURRENT_LIST_DIR}/update/SignedCheckTest.cpp)
    target_link_libraries(signed_check_tool_test PRIVATE engine_test_support selfupdate_signing)
    target_compile_definitions(signed_check_tool_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>")
    add_dependencies(signed_check_tool_test tessalune-update)
    gtest_discover_tests(signed_check_tool_test
        PROPERTIES TIMEOUT 120 LABELS "cli;selfupdate" DISCOVERY_MODE PRE_TEST)
    gtest_discover_tests(update_tool_test
        PROPERTIES TIMEOUT 120 LABELS "cli;selfupdate"
        DISCOVERY_TIMEOUT 30
        DISCOVERY_MODE PRE_TEST)

    # apply on a small program in version 1 (tests/selfupdate/e2e) updated to version 2.
    add_executable(apply_tool_test ${CMAKE_CURRENT_LIST_DIR}/update/ApplyToolTest.cpp)
    target_link_libraries(apply_tool_test PRIVATE engine_test_support)
    target_compile_definitions(apply_tool_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>"
        TESSALUNE_DEMO_V1="$<TARGET_FILE:update_demo_v1>"
        TESSALUNE_DEMO_V2="$<TARGET_FILE:update_demo_v2>"
        TESSALUNE_DEMO_V2_FAILS="$<TARGET_FILE:update_demo_v2_fails>"
        TESSALUNE_DEMO_V2_HANGS="$<TARGET_FILE:update_demo_v2_hangs>")
    add_dependencies(apply_tool_test tessalune-update upd update_demo_v1 update_demo_v2
        update_demo_v2_fails update_demo_v2_hangs)
    gtest_discover_tests(apply_tool_test
        PROPERTIES TIMEOUT 120 LABELS "cli;selfupdate"
        DISCOVERY_TIMEOUT 30
        DISCOVERY_MODE PRE_TEST)

    # publish and apply together: what a release delivers, and what an installed key lets in.
    add_executable(published_release_test
        ${CMAKE_CURRENT_LIST_DIR}/update/PublishedReleaseTest.cpp)
    target_link_libraries(published_release_test PRIVATE engine_test_support selfupdate_signing)
    target_compile_definitions(published_release_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>"
        TESSALUNE_DEMO_V1="$<TARGET_FILE:update_demo_v1>"
        TESSALUNE_DEMO_V2="$<TARGET_FILE:update_demo_v2>")
    add_dependencies(published_release_test tessalune-update upd update_demo_v1 update_demo_v2)
    gtest_discover_tests(published_release_test
        PROPERTIES TIMEOUT 120 LABELS "cli;selfupdate"
        DISCOVERY_TIMEOUT 30
        DISCOVERY_MODE PRE_TEST)
endif()

if(TARGET tessalune-update)
    add_executable(keygen_tool_test ${CMAKE_CURRENT_LIST_DIR}/update/KeygenTest.cpp)
    target_link_libraries(keygen_tool_test PRIVATE Qt6::Core GTest::gtest GTest::gtest_main)
    target_compile_definitions(keygen_tool_test PRIVATE
        TESSALUNE_UPDATE_TOOL="$<TARGET_FILE:tessalune-update>")
    add_dependencies(keygen_tool_test tessalune-update)
    gtest_discover_tests(keygen_tool_test PROPERTIES LABELS "cli" DISCOVERY_MODE PRE_TEST)
endif()

# The command line links the engine without its windows.
if(TARGET tessalune-update)
    add_test(NAME update_tool_links_no_gui_libraries
        COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/update/linked_libraries_test.sh
                $<TARGET_FILE:tessalune-update>)
    set_tests_properties(update_tool_links_no_gui_libraries PROPERTIES
        TIMEOUT 30 LABELS "cli;selfupdate")
endif()
