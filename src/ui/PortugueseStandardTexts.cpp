/*
 * Gives Qt's own standard texts Portuguese wording through a QTranslator that looks each context
 * and source pair up in a fixed table. InstallPortugueseStandardTexts adds that translator once,
 * marked by an application property, and sets the default locale. PortugueseStandardText is the
 * lookup used by both the translator and callers. A pair missing from the table yields an empty
 * string.
 */
#include "ui/PortugueseStandardTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <QVariant>
#include <cstring>

namespace ui {

namespace {

// Plain C strings, compared byte by byte; portuguese is read as UTF-8.
struct StandardText {
    const char* context;
    const char* source;
    const char* portuguese;
};

// The contexts and source texts are those Qt passes to its translation; the edit menus of
// line edits and of selectable text share most of theirs.
constexpr StandardText kTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "&Yes", "&Sim"},
    {"QPlatformTheme", "Yes to &All", "Sim para &todos"},
    {"QPlatformTheme", "&No", "&Não"},
    {"QPlatformTheme", "N&o to All", "N&ão para todos"},
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QPlatformTheme", "Close", "Fechar"},
    {"QPlatformTheme", "Abort", "Abortar"},
    {"QPlatformTheme", "Retry", "Tentar de novo"},
    {"QPlatformTheme", "Ignore", "Ignorar"},
    {"QPlatformTheme", "Save", "Guardar"},
    {"QPlatformTheme", "Save All", "Guardar tudo"},
    {"QPlatformTheme", "Open", "Abrir"},
    {"QPlatformTheme", "Discard", "Descartar"},
    {"QPlatformTheme", "Don't Save", "Não guardar"},
    {"QPlatformTheme", "Apply", "Aplicar"},
    {"QPlatformTheme", "Reset", "Repor"},
    {"QPlatformTheme", "Restore Defaults", "Repor predefinições"},
    {"QPlatformTheme", "Help", "Ajuda"},
    {"QMessageBox", "Show Details...", "Mostrar detalhes..."},
    {"QMessageBox", "Hide Details...", "Esconder detalhes..."},
    {"QLineEdit", "&Undo", "&Anular"},
    {"QLineEdit", "&Redo", "&Refazer"},
    {"QLineEdit", "Cu&t", "Cor&tar"},
    {"QLineEdit", "&Copy", "&Copiar"},
    {"QLineEdit", "&Paste", "C&olar"},
    {"QLineEdit", "Delete", "Eliminar"},
    {"QLineEdit", "Select All", "Seleccionar tudo"},
    {"QWidgetTextControl", "&Undo", "&Anular"},
    {"QWidgetTextControl", "&Redo", "&Refazer"},
    {"QWidgetTextControl", "Cu&t", "Cor&tar"},
    {"QWidgetTextControl", "&Copy", "&Copiar"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiar o &endereço da ligação"},
    {"QWidgetTextControl", "&Paste", "C&olar"},
    {"QWidgetTextControl", "Delete", "Eliminar"},
    {"QWidgetTextControl", "Select All", "Seleccionar tudo"},
};

class PortugueseTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Never reports empty, although it loads no file: its texts come from kTexts.
    bool isEmpty() const override { return false; }
    // The disambiguation and the plural count are ignored, since the table keeps one text per
    // context and source.
    QString translate(const char* context, const char* source, const char*, int) const override {
        return PortugueseStandardText(context, source);
    }
};

} // namespace

QString PortugueseStandardText(const char* context, const char* source) {
    // Null pointers give an empty string, as does any pair absent from the table.
    if (!context || !source)
        return {};
    // A linear scan. Context and source must match exactly, mnemonic '&' included, so "&Undo" in
    // QLineEdit finds "&Anular" but "Undo" finds nothing.
    for (const StandardText& text : kTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0)
            return QString::fromUtf8(text.portuguese);
    }
    return {};
}

void InstallPortugueseStandardTexts() {
    QCoreApplication* app = QCoreApplication::instance();
    // The property marks an application that already has the translator, so a repeated call
    // neither adds a second translator nor sets the locale again. Without an application, nothing
    // is done.
    if (!app || app->property("tessalunePortugueseTexts").toBool())
        return;
    app->setProperty("tessalunePortugueseTexts", true);
    // Parented to the application, which deletes it with itself.
    QCoreApplication::installTranslator(new PortugueseTranslator(app));
    // Dates shown by the program (the wizard's version dates) are written the Portuguese way,
    // "31/12/99", whatever language the session is set to.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
}

} // namespace ui
