# selfupdate_gui: the engine's windows (login prompt, progress window, message boxes) behind
# PersonInterface, and the update wizard. Only programs with windows link it.
set(_gui ${CMAKE_CURRENT_LIST_DIR})
add_library(selfupdate_gui STATIC
    ${_gui}/HtmlPageDialog.cpp
    ${_gui}/LoginForm.cpp
    ${_gui}/ProgressForm.cpp
    ${_gui}/WaitWindow.cpp
    ${_gui}/WindowPerson.cpp
    ${_gui}/HtmlPageDialog.h
    ${_gui}/UpdateWizard.cpp
    ${_gui}/UpdateWizardForm.cpp
    ${_gui}/UpdateWizardLanguage.cpp
    ${_gui}/WizardBillboard.cpp
    ${_gui}/WizardTexts.cpp
    ${_gui}/LoginForm.h
    ${_gui}/ProgressForm.h
    ${_gui}/WaitWindow.h
    ${_gui}/WindowPerson.h
    ${_gui}/UpdateWizard.h
    ${_gui}/UpdateWizardForm.h
    ${_gui}/UpdateWizardLanguage.h
    ${_gui}/WizardBillboard.h
    ${_gui}/WizardTexts.h
)
set_target_properties(selfupdate_gui PROPERTIES AUTOMOC ON)
target_link_libraries(selfupdate_gui PUBLIC selfupdate tessalune_rtf Qt6::Widgets)
