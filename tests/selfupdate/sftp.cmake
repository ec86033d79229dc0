# Tests of the SFTP transport against a real OpenSSH server on loopback (support/SshServer),
# which they start themselves; they need root and skip otherwise.
include(GoogleTest)

add_library(ssh_test_server STATIC ${CMAKE_SOURCE_DIR}/tests/support/SshServer.cpp)
target_link_libraries(ssh_test_server PUBLIC Qt6::Core)
target_compile_definitions(ssh_test_server PRIVATE
    TESSALUNE_TEST_SERVERS_DIR="${CMAKE_CURRENT_LIST_DIR}/servers")

add_executable(selfupdate_sftp_tests
    ${CMAKE_CURRENT_LIST_DIR}/sftp/SftpPathsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sftp/SftpSessionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sftp/SftpTestSupport.cpp)
target_link_libraries(selfupdate_sftp_tests PRIVATE
    selfupdate_sftp engine_test_support ssh_test_server)
gtest_discover_tests(selfupdate_sftp_tests
    PROPERTIES TIMEOUT 120 LABELS selfupdate
    DISCOVERY_TIMEOUT 30
    DISCOVERY_MODE PRE_TEST)

# The engine over SFTP against the same server.
tessalune_engine_gtest(engine_sftp_test ${CMAKE_CURRENT_LIST_DIR}/engine/SftpTransferTest.cpp)
target_link_libraries(engine_sftp_test PRIVATE ssh_test_server)
