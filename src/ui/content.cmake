# The explanatory content: the compiled-in texts and pictures, their
# loaders, the link handling of the formula panes, and the information and about dialogs.

if(NOT TARGET Qt6::Widgets)
    return()
endif()

qt_add_resources(tessalune_content_rcc ${CMAKE_SOURCE_DIR}/resources/content.qrc)

# The documents' HTML, made once at build time rather than at every start.
file(GLOB content_documents CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/content/*.rtf)
set(content_prepared_texts ${CMAKE_CURRENT_BINARY_DIR}/PreparedTexts.cpp)
set(content_prepare_arguments)
foreach(document IN LISTS content_documents)
    get_filename_component(document_name ${document} NAME_WE)
    list(APPEND content_prepare_arguments "${document_name}=${document}")
endforeach()
add_custom_command(OUTPUT ${content_prepared_texts}
    COMMAND tessalune-prepare-html ${content_prepared_texts} ${content_prepare_arguments}
    DEPENDS tessalune-prepare-html ${content_documents}
    COMMENT "Preparing the HTML of the content's documents"
    VERBATIM)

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
    ${content_prepared_texts}
    ${tessalune_content_rcc}
)
set_target_properties(tessalune_content PROPERTIES AUTOMOC ON)
target_link_libraries(tessalune_content PUBLIC tessalune_rtf Qt6::Widgets settingsstore versionrecord
                      formscaler)

# Draws the side panel's specimen pictures; scripts/draw-pictures.sh runs it.
add_executable(tessalune-draw-pictures content/tools/DrawPictures.cpp)
target_link_libraries(tessalune-draw-pictures PRIVATE Qt6::Widgets)
