#include "ui/ListCheckEntry.h"

#include "checkdigit/Identifier.h"
#include "ui/lists/ListCheckWindow.h"

#include <QLineEdit>
#include <QTabWidget>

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
    auto* window = mainWindow->findChild<lists::ListCheckWindow*>(QStringLiteral("frmListCheck"));
    if (window == nullptr) {
        window = new lists::ListCheckWindow(mainWindow);
        QObject::connect(window, &lists::ListCheckWindow::OpenNumberRequested, mainWindow,
                         [mainWindow, pages](const QString& type, const QString& value) {
                             ShowNumberInPage(mainWindow, pages, type, value);
                         });
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ui
