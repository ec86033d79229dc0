#include "ui/ListCheckEntry.h"

#include "checkdigit/Identifier.h"
#include "ui/lists/ListCheckModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

#include <dlfcn.h>

#include <array>

namespace ui {

namespace {

// The check fields of each page, in the order of the value's parts (checkdigit::ValueParts).
struct CheckFields {
    std::string_view type;
    std::string_view tab; // the page's tab caption
    std::array<const char*, 3> fields;
};

constexpr std::array<CheckFields, 6> PageFields{{
    {"bi", "BI", {"meNumberCheckBI", "meDCCheckBI", nullptr}},
    {"cc", "CC", {"meNumberCheckCC", "meLetrasCheckCC", nullptr}},
    {"iban", "IBAN", {"meNumberCheckIBAN1", "edtNumberCheckIBAN2", nullptr}},
    {"nif", "NIF", {"meNumberCheckNIF", nullptr, nullptr}},
    {"niss", "NISS", {"meNumberCheckNISS", "meDCCheckNISS", nullptr}},
    {"nuipc", "NUIPC", {"meNumberCheckNUIPC", "meYearCheckNUIPC", "meDCCheckNUIPC"}},
}};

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
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        loaded.failure = QString::fromLocal8Bit(why != nullptr ? why : "dlopen");
        return loaded;
    }
    loaded.newWindow =
        reinterpret_cast<lists::NewListCheckWindow>(::dlsym(module, lists::kListCheckEntrySymbol));
    if (loaded.newWindow == nullptr)
        loaded.failure = QString::fromLatin1(lists::kListCheckModuleFile) +
                         QStringLiteral(" não é o módulo deste programa");
    return loaded;
}

const LoadedEntry& Entry() {
    static const LoadedEntry loaded = Open();
    return loaded;
}

} // namespace

void ShowNumberInPage(QWidget* mainWindow, QTabWidget* pages, const QString& type,
                      const QString& value) {
    const std::string name = type.toStdString();
    const checkdigit::Identifier* identifier = checkdigit::FindIdentifier(name);
    if (identifier == nullptr)
        return;
    for (const CheckFields& page : PageFields) {
        if (page.type != name)
            continue;
        for (int tab = 0; tab < pages->count(); ++tab) {
            if (pages->tabText(tab) == QLatin1String(page.tab.data(), page.tab.size()))
                pages->setCurrentIndex(tab);
        }
        const std::vector<std::string> parts =
            checkdigit::ValueParts(*identifier, value.toStdString());
        for (std::size_t i = 0; i < page.fields.size() && page.fields[i] != nullptr; ++i) {
            auto* field = mainWindow->findChild<QLineEdit*>(QString::fromLatin1(page.fields[i]));
            if (field == nullptr)
                continue;
            field->setText(i < parts.size() ? QString::fromStdString(parts[i]) : QString());
            if (i == 0)
                field->setFocus();
        }
    }
    mainWindow->raise();
    mainWindow->activateWindow();
}

void OpenListChecker(QWidget* mainWindow, QTabWidget* pages) {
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
