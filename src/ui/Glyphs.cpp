/*
 * Builds icons from PNG resources; a command glyph strip is cut into two squares, the enabled
 * image first and the disabled one beside it.
 */
#include "ui/Glyphs.h"

#include "ui/UiResources.h"
#include "ui/content/ImageResource.h"

#include <QPixmap>

namespace ui {

QIcon GlyphIcon(const QString& name) {
    // Resources are registered before any is read.
    InitUiResources();
    const QPixmap strip = QPixmap::fromImage(
        content::ReadImageResource(QStringLiteral(":/glyphs/%1.png").arg(name), "PNG"));
    // Each square's side is the strip's height: a 32-pixel-high strip gives squares starting at x
    // 0 and x 32.
    const int side = strip.height();
    QIcon icon;
    icon.addPixmap(strip.copy(0, 0, side, side), QIcon::Normal);
    icon.addPixmap(strip.copy(side, 0, side, side), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon() {
    InitUiResources();
    return QIcon(QPixmap::fromImage(
        content::ReadImageResource(QStringLiteral(":/icons/tessalune.png"), "PNG")));
}

} // namespace ui
