#include "ui/Glyphs.h"

#include "ui/UiResources.h"

#include <QPixmap>

namespace ui {

QIcon GlyphIcon(const QString& name) {
    InitUiResources();
    const QPixmap strip(QStringLiteral(":/glyphs/%1.png").arg(name));
    const int side = strip.height();
    QIcon icon;
    icon.addPixmap(strip.copy(0, 0, side, side), QIcon::Normal);
    icon.addPixmap(strip.copy(side, 0, side, side), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon() {
    InitUiResources();
    return QIcon(QStringLiteral(":/icons/tessalune.png"));
}

} // namespace ui
