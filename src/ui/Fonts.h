// The window font: Tahoma where it is installed, a close sans-serif otherwise.
#pragma once

#include <QFont>

namespace ui {

QFont UiFont(int pointSize = 8, bool bold = false);

} // namespace ui
