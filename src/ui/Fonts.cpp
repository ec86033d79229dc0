/*
 * Chooses one font family for the whole run, the first installed of a preferred list or else the
 * system's general font, and builds every window font from it.
 */
#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {

namespace {

QString Family() {
    const QStringList installed = QFontDatabase::families();
    // The list is tried in order and the match ignores case.
    for (const char* wanted : {"Tahoma", "DejaVu Sans", "Liberation Sans"}) {
        const QString family = QString::fromLatin1(wanted);
        if (installed.contains(family, Qt::CaseInsensitive)) {
            return family;
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QFont UiFont(int pointSize, bool bold) {
    // Looked up once per run; fonts installed later are not seen.
    static const QString family = Family();
    QFont font(family, pointSize);
    font.setBold(bold);
    return font;
}

} // namespace ui
