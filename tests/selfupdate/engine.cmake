# Tests of the update engine against real servers on loopback (tests/selfupdate/servers).
include(GoogleTest)

add_library(engine_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/engine/EngineHarness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/LogMatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/TestServers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/TestMain.cpp)
target_include_directories(engine_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/engine)
target_link_libraries(engine_test_support PUBLIC selfupdate GTest::gtest Qt6::Widgets)
target_compile_definitions(engine_test_support PRIVATE
    TESSALUNE_TEST_SERVERS_DIR="${CMAKE_CURRENT_LIST_DIR}/servers")

# tessalune_engine_gtest(<name> <sources...>)
function(tessalune_engine_gtest name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE engine_test_support)
    gtest_discover_tests(${name}
        PROPERTIES TIMEOUT 120 LABELS selfupdate
        DISCOVERY_TIMEOUT 30
        DISCOVERY_MODE PRE_TEST)
endfunction()

tessalune_engine_gtest(engine_text_test ${CMAKE_CURRENT_LIST_DIR}/engine/UrlTextTest.cpp)
tessalune_engine_gtest(engine_http_test ${CMAKE_CURRENT_LIST_DIR}/engine/HttpTransferTest.cpp)
tessalune_engine_gtest(engine_ftp_test ${CMAKE_CURRENT_LIST_DIR}/engine/FtpTransferTest.cpp)
tessalune_engine_gtest(engine_local_test ${CMAKE_CURRENT_LIST_DIR}/engine/LocalCopyTest.cpp)
tessalune_engine_gtest(engine_connection_test
    ${CMAKE_CURRENT_LIST_DIR}/engine/ConnectionTest.cpp)
tessalune_engine_gtest(engine_version_check_test
    ${CMAKE_CURRENT_LIST_DIR}/engine/VersionCheckTest.cpp)
tessalune_add_version_record(engine_version_check_test VERSION 1.2.3.4)
tessalune_engine_gtest(engine_state_test ${CMAKE_CURRENT_LIST_DIR}/engine/UpdateStateTest.cpp)
tessalune_engine_gtest(engine_transport_test ${CMAKE_CURRENT_LIST_DIR}/engine/TransportTest.cpp)
tessalune_engine_gtest(engine_hostile_test ${CMAKE_CURRENT_LIST_DIR}/engine/HostileServerTest.cpp)

# The login and progress windows, driven with QtTest.
add_executable(engine_windows_test ${CMAKE_CURRENT_LIST_DIR}/engine/EngineWindowsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/EngineHarness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/LogMatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engine/TestServers.cpp)
set_target_properties(engine_windows_test PROPERTIES AUTOMOC ON)
target_include_directories(engine_windows_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine)
target_compile_definitions(engine_windows_test PRIVATE
    TESSALUNE_TEST_SERVERS_DIR="${CMAKE_CURRENT_LIST_DIR}/servers")
target_link_libraries(engine_windows_test PRIVATE selfupdate_gui Qt6::Test Qt6::Widgets)
add_test(NAME engine_windows_test COMMAND engine_windows_test)
set_tests_properties(engine_windows_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;http_proxy=;HTTP_PROXY=;https_proxy=;all_proxy="
    TIMEOUT 120 LABELS selfupdate)

# Signed releases: the control file's signature, replays and tampering.
tessalune_engine_gtest(engine_signed_release_test ${CMAKE_CURRENT_LIST_DIR}/engine/SignedReleaseTest.cpp)
target_link_libraries(engine_signed_release_test PRIVATE selfupdate_signing)
tessalune_add_version_record(engine_signed_release_test VERSION 1.0.0.0)

# Downloading the file list, placing files, instructions and the hand-over to upd.
tessalune_engine_gtest(engine_file_updates_test
    ${CMAKE_CURRENT_LIST_DIR}/engine/FileUpdatesTest.cpp)
tessalune_engine_gtest(engine_actions_test ${CMAKE_CURRENT_LIST_DIR}/engine/ActionsTest.cpp)
# Cancel() from any thread during a threaded update (also the ThreadSanitizer check).
tessalune_engine_gtest(engine_cancel_test ${CMAKE_CURRENT_LIST_DIR}/engine/CancelTest.cpp)
# The update's conductor: a whole run as one value per way it ends, its steps, a full disk.
tessalune_engine_gtest(engine_sequence_test ${CMAKE_CURRENT_LIST_DIR}/engine/SequenceTest.cpp)
target_link_libraries(engine_sequence_test PRIVATE selfupdate_signing Qt6::Core)
tessalune_add_version_record(engine_sequence_test VERSION 1.0.0.0)
