# The engine's download against the curl command line: run bench/selfupdate/download_bench.sh
# with the build folder after building selfupdate_download_bench (not part of ctest).
add_executable(selfupdate_download_bench ${CMAKE_CURRENT_LIST_DIR}/selfupdate/DownloadBench.cpp)
target_link_libraries(selfupdate_download_bench PRIVATE selfupdate_gui Qt6::Widgets)
