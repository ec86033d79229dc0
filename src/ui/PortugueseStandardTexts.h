// Qt's own texts that a person sees (the standard buttons Yes/No/Cancel, the edit menus of
// text fields and selectable labels) in the program's Portuguese.
#pragma once

#include <QString>

namespace ui {

// The Portuguese text of one of Qt's texts in its translation context, or an empty string
// when the program has none (Qt then shows its own).
QString PortugueseStandardText(const char* context, const char* source);

// Installs the translation on the application once, with Portuguese (Portugal) as the default
// locale for the dates the program shows; later calls do nothing.
void InstallPortugueseStandardTexts();

} // namespace ui
