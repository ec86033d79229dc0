/*
 * Loads the list checker module beside the executable on first use, opens its window under the
 * main window, and sends a value chosen there back into its page. Open does the dlopen and symbol
 * lookup, and Entry caches that result, failure included, for the run. OpenListChecker shows a
 * window already present or makes one through the module's entry, handing it a callback into
 * ShowNumberInPage, which selects the tab titled like the identifier and fills the Verificar
 * fields with the value's parts.
 */
#include "ui/ListCheckEntry.h"

#include "checkdigit/Identifier.h"
#include "ui/PageDescriptions.h"
#include "ui/lists/ListCheckModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

#include <dlfcn.h>

namespace ui {

namespace {

struct LoadedEntry {
    lists::NewListCheckWindow newWindow = nullptr;
    QString failure; // why there is no entry
};

LoadedEntry Open() {
    LoadedEntry loaded;
    // Beside the running executable, wherever it was started from; never closed, since the
    // window it makes lives as long as the main window.
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QLatin1String(lists::kListCheckModuleFile);
    // RTLD_LOCAL keeps the module's symbols out of global lookup; RTLD_LAZY resolves its functions
    // on first call.
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        // dlerror can return null; the fallback keeps the message from being empty.
        loaded.failure = QString::fromLocal8Bit(why != nullptr ? why : "dlopen");
        return loaded;
    }
    loaded.newWindow =
        reinterpret_cast<lists::NewListCheckWindow>(::dlsym(module, lists::kListCheckEntrySymbol));
    // A file that loads but lacks the entry symbol is reported as not this program's module.
    if (loaded.newWindow == nullptr)
        loaded.failure = QString::fromLatin1(lists::kListCheckModuleFile) +
                         QStringLiteral(" não é o módulo deste programa");
    return loaded;
}

const LoadedEntry& Entry() {
    // A static local: a failed load is not retried for the rest of the run.
    static const LoadedEntry loaded = Open();
    return loaded;
}

} // namespace

void ShowNumberInPage(QWidget* mainWindow, QTabWidget* pages, const QString& type,
                      const QString& value) {
    const checkdigit::Identifier* identifier = checkdigit::FindIdentifier(type.toStdString());
    // Unknown types are ignored without a message.
    if (identifier == nullptr)
        return;
    const QString title = QString::fromUtf8(identifier->title.data(),
                                            static_cast<qsizetype>(identifier->title.size()));
    for (int tab = 0; tab < pages->count(); ++tab) {
        // There is no break, so when several tabs carry the title the last one ends up selected.
        if (pages->tabText(tab) == title)
            pages->setCurrentIndex(tab);
    }
    // The Verificar group's fields are in the order of the value's parts.
    const std::vector<std::string> parts = checkdigit::ValueParts(*identifier, value.toStdString());
    // part advances for each field piece, found or not, so a missing widget does not shift later
    // parts onto the wrong field.
    std::size_t part = 0;
    for (const Piece& piece : PageOf(identifier->type).lower.pieces) {
        if (!IsField(piece))
            continue;
        auto* field = mainWindow->findChild<QLineEdit*>(QString::fromLatin1(piece.name));
        if (field != nullptr) {
            // Fields beyond the value's parts are emptied.
            field->setText(part < parts.size() ? QString::fromStdString(parts[part]) : QString());
            if (part == 0)
                field->setFocus();
        }
        ++part;
    }
    mainWindow->raise();
    mainWindow->activateWindow();
}

void OpenListChecker(QWidget* mainWindow, QTabWidget* pages) {
    // A window already among the main window's children under this name is shown again; only
    // otherwise is the module asked to make one.
    auto* window = mainWindow->findChild<QWidget*>(QStringLiteral("frmListCheck"));
    if (window == nullptr) {
        const LoadedEntry& entry = Entry();
        if (entry.newWindow == nullptr) {
            QMessageBox::warning(mainWindow, QStringLiteral("Verificar lista"),
                                 QStringLiteral("Não foi possível abrir o verificador de "
                                                "listas:\n%1")
                                     .arg(entry.failure));
            return;
        }
        // The callback holds the two widget pointers by value and routes each double-clicked value
        // to ShowNumberInPage.
        window = entry.newWindow(mainWindow,
                                 [mainWindow, pages](const QString& type, const QString& value) {
                                     ShowNumberInPage(mainWindow, pages, type, value);
                                 });
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
