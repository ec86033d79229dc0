// The command buttons' glyphs: each picture holds the enabled image and, beside it, the
// disabled one.
#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// "calc" or "check".
QIcon GlyphIcon(const QString& name);
QIcon ProgramIcon();

} // namespace ui
