// The application-wide visual styles. "Cyan Dusk" colours windows, pages, group boxes,
// buttons and menus; input fields, rich-text panes and the status bar keep their own
// colours.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

inline const QString kCyanDusk = QStringLiteral("Cyan Dusk");

QStringList StyleNames();

// Applies a style to the running application. When it cannot be applied, the error
// dialog reports it (if asked for) and the application keeps its look.
bool TrySetStyle(const QString& name, bool showErrorDialog);

// Under "Cyan Dusk", a sheet for a tab bar whose window is shown at the form scale
// (sx, sy) below its designed size: the style's tab padding, margins and least width,
// which are pixels, shrunk with it so that tabs which fit the designed window still fit.
// Empty under any other style, and when the designed metrics still apply.
QString CyanDuskTabMetrics(double sx, double sy);

// The name of the style applied last, empty before any.
QString ActiveStyleName();

} // namespace ui
