# Tests of webupdate_core: control file, prefixes, versions, checksums, dates, status lines,
# update log and system lines. Real files in temporary folders.
add_executable(webupdate_core_tests
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/ChecksumsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/ControlFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/PrefixesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/StatusMessagesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/SystemInfoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/UpdateDateTimeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/UpdateLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlfile/VersionTextTest.cpp
)
target_include_directories(webupdate_core_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/controlfile)
target_link_libraries(webupdate_core_tests PRIVATE webupdate_core GTest::gtest GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(webupdate_core_tests DISCOVERY_MODE PRE_TEST)

# libFuzzer targets for the hostile-input parsers: clang only, -DTESSALUNE_FUZZ=ON.
option(TESSALUNE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TESSALUNE_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    foreach(target controlfile version date prefix)
        add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/controlfile/fuzz/fuzz_${target}.cpp)
        target_link_libraries(fuzz_${target} PRIVATE webupdate_core)
        target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    endforeach()
endif()
