# The explanatory content: the compiled-in texts and pictures, their
# loaders, the link handling of the formula panes, and the information and about dialogs.

if(NOT TARGET Qt6::Widgets)
    return()
endif()

qt_add_resources(tessalune_content_rcc ${CMAKE_SOURCE_DIR}/resources/content.qrc)

add_library(tessalune_content STATIC
    content/ContentResources.cpp
    content/ContentPages.cpp
    content/ImageResource.cpp
    content/PictureLabel.cpp
    content/FormulaLinks.cpp
    content/WebAddresses.cpp
    content/VersionLine.cpp
    content/uDlgInformation.cpp
    content/uDlgAbout.cpp
    ${tessalune_content_rcc}
)
set_target_properties(tessalune_content PROPERTIES AUTOMOC ON)
target_link_libraries(tessalune_content PUBLIC tessalune_rtf Qt6::Widgets settingsstore versionrecord
                      formscaler)

# Draws the side panel's specimen pictures; scripts/draw-pictures.sh runs it.
add_executable(tessalune-draw-pictures content/tools/DrawPictures.cpp)
target_link_libraries(tessalune-draw-pictures PRIVATE Qt6::Widgets)
