# The explanatory content: the RTF reader, the compiled-in texts and pictures, their
# loaders, the link handling of the formula panes, and the information and about dialogs.

option(TESSALUNE_FUZZ "Build the libFuzzer target of the RTF reader (clang only)" OFF)

# The reader has no Qt in it, so the fuzzer and the plain unit tests can use it alone.
add_library(tessalune_rtf STATIC
    content/CodePages.cpp
    content/RtfReader.cpp
)
target_include_directories(tessalune_rtf PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/content)
target_compile_features(tessalune_rtf PUBLIC cxx_std_20)

if(TESSALUNE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(tessalune-fuzz-rtf
        content/fuzz/FuzzRtfReader.cpp
        content/CodePages.cpp
        content/RtfReader.cpp
    )
    target_include_directories(tessalune-fuzz-rtf PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/content)
    target_compile_options(tessalune-fuzz-rtf PRIVATE
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tessalune-fuzz-rtf PRIVATE -fsanitize=fuzzer,address,undefined)
endif()

if(NOT TARGET Qt6::Widgets)
    return()
endif()

qt_add_resources(tessalune_content_rcc ${CMAKE_SOURCE_DIR}/resources/content.qrc)

add_library(tessalune_content STATIC
    content/ContentResources.cpp
    content/ContentPages.cpp
    content/FormulaLinks.cpp
    content/WebAddresses.cpp
    content/VersionLine.cpp
    content/uDlgInformation.cpp
    content/uDlgAbout.cpp
    ${tessalune_content_rcc}
)
set_target_properties(tessalune_content PROPERTIES AUTOMOC ON)
target_include_directories(tessalune_content PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/content)
target_link_libraries(tessalune_content PUBLIC tessalune_rtf Qt6::Widgets settingsstore versionrecord)

# Draws the side panel's specimen pictures; scripts/draw-pictures.sh runs it.
add_executable(tessalune-draw-pictures content/tools/DrawPictures.cpp)
target_link_libraries(tessalune-draw-pictures PRIVATE Qt6::Widgets)
