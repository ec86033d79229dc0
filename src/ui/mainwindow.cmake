# The main window: pure page logic (tessalune_uilogic, no widgets) and the window with its
# fields, message box, sounds, glyphs and visual style (tessalune_ui).
set(_ui ${CMAKE_CURRENT_LIST_DIR})
set(_res ${CMAKE_SOURCE_DIR}/resources)

add_library(tessalune_uilogic STATIC
    ${_ui}/EditMask.cpp
    ${_ui}/FieldCounters.cpp
    ${_ui}/Hint.cpp
    ${_ui}/PageCommands.cpp
    ${_ui}/PageDescriptions.cpp
    ${_ui}/PasteIntoGroup.cpp
    ${_ui}/WaveData.cpp)
target_link_libraries(tessalune_uilogic PUBLIC Qt6::Core checkdigit)

qt_add_resources(_ui_resources
    ${_res}/sounds/sounds.qrc
    ${_res}/glyphs/glyphs.qrc
    ${_res}/icons/icons.qrc)

add_library(tessalune_ui STATIC
    ${_ui}/EarlyStartupAnswer.cpp
    ${_ui}/Fonts.cpp
    ${_ui}/Glyphs.cpp
    ${_ui}/ListCheckEntry.cpp
    ${_ui}/MBoxDlg.cpp
    ${_ui}/MainMenuCommands.cpp
    ${_ui}/MainMenuPages.cpp
    ${_ui}/MaskEdit.cpp
    ${_ui}/PageLeaveGuard.cpp
    ${_ui}/PageWidgets.cpp
    ${_ui}/PasteGroup.cpp
    ${_ui}/PasteLineEdit.cpp
    ${_ui}/PortugueseStandardTexts.cpp
    ${_ui}/StandardBoxes.cpp
    ${_ui}/StartupUpdateCheck.cpp
    ${_ui}/StyleManager.cpp
    ${_ui}/UiResources.cpp
    ${_ui}/UpdateCheckWindow.cpp
    ${_ui}/UpdateEntry.cpp
    ${_ui}/UpdateNotice.cpp
    ${_ui}/WaveList.cpp
    ${_ui}/uDlgMainMenu.cpp
    ${_ui_resources})
set_target_properties(tessalune_ui PROPERTIES AUTOMOC ON)
target_link_libraries(tessalune_ui PUBLIC tessalune_uilogic tessalune_content settingsstore formscaler
                      selfupdate_gui Qt6::Widgets PRIVATE ${CMAKE_DL_LIBS})

# The audio output, a module loaded on the first sound (WaveList), beside the executables:
# the program neither links nor loads the audio stack before a sound is needed.
add_library(tessalune_sound MODULE ${_ui}/sound/AudioSinkOutput.cpp)
set_target_properties(tessalune_sound PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/bin)
target_link_libraries(tessalune_sound PRIVATE Qt6::Multimedia)
add_dependencies(tessalune_ui tessalune_sound)
