# A whole update of 50 files / 100 MiB (download, placing, hand-over to upd) against curl's
# transfer of the same files: bench/selfupdate/update_bench.sh BUILD_DIR [RUNS], after building
# tessalune-update, upd, update_demo_v1 and update_demo_v2 (not part of ctest).
# The engine's download against the curl command line: run bench/selfupdate/download_bench.sh
# with the build folder after building selfupdate_download_bench (not part of ctest).
add_executable(selfupdate_download_bench ${CMAKE_CURRENT_LIST_DIR}/selfupdate/DownloadBench.cpp)
target_link_libraries(selfupdate_download_bench PRIVATE selfupdate_gui Qt6::Widgets)

# SFTP read throughput from a loopback OpenSSH server (needs root), the bare session against a
# download through the engine: build/bin/selfupdate_sftp_bench [MIB] [RUNS] [FOLDER] (not part
# of ctest).
if(TARGET ssh_test_server)
    add_executable(selfupdate_sftp_bench ${CMAKE_CURRENT_LIST_DIR}/selfupdate/SftpReadBench.cpp)
    target_link_libraries(selfupdate_sftp_bench PRIVATE selfupdate selfupdate_sftp ssh_test_server)
endif()

# The cost of verifying a signed release: build/bin/selfupdate_signing_bench [MIB].
add_executable(selfupdate_signing_bench ${CMAKE_CURRENT_LIST_DIR}/selfupdate/SigningBench.cpp)
target_link_libraries(selfupdate_signing_bench PRIVATE selfupdate_signing)
