# selfupdate_gui: the engine's windows (login prompt, progress window, message boxes) behind
# PersonInterface. Only programs with windows link it.
set(_gui ${CMAKE_CURRENT_LIST_DIR})
add_library(selfupdate_gui STATIC
    ${_gui}/HtmlPageDialog.cpp
    ${_gui}/LoginForm.cpp
    ${_gui}/ProgressForm.cpp
    ${_gui}/WaitWindow.cpp
    ${_gui}/WindowPerson.cpp
    ${_gui}/HtmlPageDialog.h
    ${_gui}/LoginForm.h
    ${_gui}/ProgressForm.h
    ${_gui}/WaitWindow.h
    ${_gui}/WindowPerson.h
)
set_target_properties(selfupdate_gui PROPERTIES AUTOMOC ON)
target_link_libraries(selfupdate_gui PUBLIC selfupdate Qt6::Widgets)
