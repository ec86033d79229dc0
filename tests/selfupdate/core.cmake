# Tests of selfupdate_core: control file, prefixes, versions, checksums, dates, status lines,
# update log and system lines. Real files in temporary folders.
add_executable(selfupdate_core_tests
    ${CMAKE_CURRENT_LIST_DIR}/core/ChecksumsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ControlFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/PrefixesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/StatusMessagesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/SystemInfoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/UpdateDateTimeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/UpdateLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/VersionTextTest.cpp
)
target_include_directories(selfupdate_core_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/core)
target_link_libraries(selfupdate_core_tests PRIVATE selfupdate_core GTest::gtest GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(selfupdate_core_tests DISCOVERY_MODE PRE_TEST)

# libFuzzer targets for the hostile-input parsers: clang only, -DTESSALUNE_FUZZ=ON. The
# library is rebuilt with coverage and sanitizers so the fuzzer sees inside it.
option(TESSALUNE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TESSALUNE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    get_target_property(core_sources selfupdate_core SOURCES)
    add_library(selfupdate_core_fuzz STATIC ${core_sources})
    target_include_directories(selfupdate_core_fuzz PUBLIC
        ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(selfupdate_core_fuzz PUBLIC Qt6::Core)
    target_compile_options(selfupdate_core_fuzz PUBLIC
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    foreach(target controlfile version date prefix)
        add_executable(tessalune-fuzz-${target}
            ${CMAKE_CURRENT_LIST_DIR}/core/fuzz/fuzz_${target}.cpp)
        target_link_libraries(tessalune-fuzz-${target} PRIVATE selfupdate_core_fuzz)
        target_link_options(tessalune-fuzz-${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    endforeach()
endif()

# The local update state shared by processes (check/).
add_executable(selfupdate_check_tests ${CMAKE_CURRENT_LIST_DIR}/check/UpdateStateLockTest.cpp)
target_link_libraries(selfupdate_check_tests PRIVATE selfupdate GTest::gtest GTest::gtest_main)
gtest_discover_tests(selfupdate_check_tests DISCOVERY_MODE PRE_TEST)

# Publisher signatures and release digests.
add_executable(selfupdate_signing_tests
    ${CMAKE_CURRENT_LIST_DIR}/check/ReleaseSignatureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check/ReleaseVerificationTest.cpp)
target_link_libraries(selfupdate_signing_tests PRIVATE selfupdate_signing GTest::gtest GTest::gtest_main)
gtest_discover_tests(selfupdate_signing_tests DISCOVERY_MODE PRE_TEST)
