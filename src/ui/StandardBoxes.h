// The application's standard boxes: the error box for errors that escape an event
// handler, and the run helper that routes such errors to it.
#pragma once

#include <QString>
#include <functional>

namespace ui {

// A modal error box titled with the application's name, one OK button.
void ShowStandardError(const QString& text);

// Runs a handler; an error that escapes it is shown in the standard error box and ends
// the handler, and the program goes on.
void RunHandler(const std::function<void()>& handler);

} // namespace ui
