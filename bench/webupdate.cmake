# The engine's download against the curl command line: run bench/webupdate/download_bench.sh
# with the build folder after building webupdate_download_bench (not part of ctest).
add_executable(webupdate_download_bench ${CMAKE_CURRENT_LIST_DIR}/webupdate/DownloadBench.cpp)
target_link_libraries(webupdate_download_bench PRIVATE webupdate Qt6::Widgets)
