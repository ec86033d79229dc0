# Check-digit engine benchmarks (Google Benchmark); not part of ctest. The throughput
# comparison of tessalune-dc with python3-stdnum is checkdigit/nif_million.sh.
add_executable(checkdigit_bench checkdigit/engine_bench.cpp)
target_link_libraries(checkdigit_bench PRIVATE checkdigit benchmark::benchmark)
