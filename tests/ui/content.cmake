# Tests of the content, links and dialogs
# (QtTest on real widgets, offscreen).

# One QtTest executable per behaviour, each registered with ctest and run offscreen.
function(tessalune_content_qtest name)
    add_executable(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE tessalune_content Qt6::Test)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

tessalune_content_qtest(tst_content_resources content/ContentResourcesTest.cpp)
target_link_libraries(tst_content_resources PRIVATE checkdigit)
tessalune_content_qtest(tst_formula_links content/FormulaLinksTest.cpp)
tessalune_content_qtest(tst_information_dialog content/InformationDialogTest.cpp)
tessalune_content_qtest(tst_about_box content/AboutBoxTest.cpp)

# The about dialog read through the version record of an executable that carries one.
if(COMMAND tessalune_add_version_record)
    tessalune_content_qtest(tst_about_version content/AboutVersionTest.cpp)
    tessalune_add_version_record(tst_about_version VERSION 2.10.3.1400)
endif()

# The specimen pictures as drawn: no stamp covers a text or leaves its card.
add_test(NAME draw_pictures_stamps_clear COMMAND tessalune-draw-pictures --check)
set_tests_properties(draw_pictures_stamps_clear PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Not a test: renders the content and the dialogs to PNG (scripts/content-screenshots.sh).
add_executable(tessalune-content-shots content/ContentScreenshots.cpp)
target_link_libraries(tessalune-content-shots PRIVATE tessalune_content)
if(COMMAND tessalune_add_version_record)
    tessalune_add_version_record(tessalune-content-shots)
endif()
