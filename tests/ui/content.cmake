# Tests of the RTF reader (GoogleTest, no Qt) and of the content, links and dialogs
# (QtTest on real widgets, offscreen).

add_executable(tst_rtf_reader content/RtfReaderTest.cpp)
target_link_libraries(tst_rtf_reader PRIVATE tessalune_rtf GTest::gtest_main)
gtest_discover_tests(tst_rtf_reader)
