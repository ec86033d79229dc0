# List benchmarks: check-file against check and against python (lists/check_file_bench.sh), and
# the list checker window on a million rows (lists_window_bench, offscreen).
if(TARGET tessalune_listwindow)
    add_executable(lists_window_bench lists/WindowBench.cpp)
    target_link_libraries(lists_window_bench PRIVATE tessalune_listwindow)
endif()
