# Tests of selfupdate_apply on real archives: cabinets made with gcab or written by hand,
# ZIP archives made with libzip, LZ files from the test's own encoder.
# archive_test_files (tests/support) is shared with the updater's tests.
add_library(archive_test_files STATIC ${CMAKE_SOURCE_DIR}/tests/support/ArchiveFiles.cpp)
target_link_libraries(archive_test_files PUBLIC Qt6::Core PkgConfig::LIBZIP)

add_executable(selfupdate_apply_tests
    ${CMAKE_CURRENT_LIST_DIR}/apply/ArchivesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/apply/HandOverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/apply/LzFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/apply/PostDownloadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/apply/UpdateFolderTest.cpp
)
target_link_libraries(selfupdate_apply_tests PRIVATE
    selfupdate_apply archive_test_files GTest::gtest GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(selfupdate_apply_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS apply)
