/*
 * Runs a self-test of the program offscreen. It first checks that every compiled-in resource
 * decodes and that the settings read, then builds the main window and waits for it to become
 * active. On each calculation page it types keys into the fields, clicks the command button and
 * compares the labels or result box with the expected text, and afterwards it opens each menu
 * dialog. A ModalCloser timer rejects each modal dialog as soon as it shows and records its name
 * and text, so every action returns and the step reads what appeared through Take(). Short nested
 * event loops between actions let timers and deferred updates run. The first failing step prints
 * to stderr and yields 1; success prints "autoteste: ok" and yields 0.
 */
#include "app/SelfTest.h"

#include "app/Startup.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "settings/ReadOnlySettings.h"
#include "settings/SettingsDC.h"
#include "ui/MBoxDlg.h"
#include "ui/UiResources.h"
#include "ui/WaveData.h"
#include "ui/content/ContentResources.h"
#include "ui/uDlgMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <utility>
#include <vector>

namespace app {
namespace {

// Length of each nested loop in RunUntilIdle; at the closer's 5 ms interval the closer gets about
// four chances inside one such loop.
constexpr int kIdleMs = 20;
constexpr int kCloserIntervalMs = 5;
// The window must be active for the fields to take the focus; offscreen this is at once.
constexpr int kActivationWaitMs = 2000;

// A modal window that opened during a step: its name and what it said.
struct Box {
    QString name;
    QString text;
};

// Closes every modal window as soon as it is up and notes it, so the steps can open the
// program's dialogs and result boxes as a person would and read what they showed.
class ModalCloser {
public:
    // The timer starts at once but fires only while some event loop spins; RunSteps creates the
    // closer before the main window so boxes raised at start-up are caught too.
    ModalCloser() {
        timer_.setInterval(kCloserIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { CloseModal(); });
        timer_.start();
    }

    // Hands over the boxes noted since the last call and empties the list, so each step judges
    // only the boxes its own action raised.
    std::vector<Box> Take() { return std::exchange(boxes_, {}); }

private:
    // Only QDialog modals are handled; a hidden one is skipped so a dialog still reported as
    // active modal after rejection is not noted twice.
    void CloseModal() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        QString text;
        // The text comes from a QMessageBox's text, else from a child label named lblMessage, else
        // stays empty.
        if (const auto* box = qobject_cast<QMessageBox*>(dialog)) {
            text = box->text();
        } else if (const auto* message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))) {
            text = message->text();
        }
        boxes_.push_back({dialog->objectName(), text});
        dialog->reject();
    }

    QTimer timer_;
    std::vector<Box> boxes_;
};

// Lets the event loop go idle once: the window recomputes its commands' states then.
void RunUntilIdle() {
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// An error box means something escaped a handler: the step failed.
QString ErrorBoxIn(const std::vector<Box>& boxes) {
    // A box with an empty object name also counts as an error box.
    for (const Box& box : boxes) {
        if (box.name == QLatin1String("StandardErrorBox") || box.name.isEmpty()) {
            return QStringLiteral("caixa de erro: ") + box.text;
        }
    }
    return {};
}

// Empty result means the resource passed; otherwise a short reason. Unreadable and zero-length
// files fail; sounds, rich text and images must decode; any other suffix passes once it has bytes.
QString CheckResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("não se lê");
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        return QStringLiteral("vazio");
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("wav")) {
        return ui::ParseWave(bytes) ? QString() : QStringLiteral("som ilegível");
    }
    if (suffix == QLatin1String("rtf")) {
        return content::RtfDocumentToHtml(bytes).isEmpty() ? QStringLiteral("texto ilegível")
                                                           : QString();
    }
    // The suffix is compared in lower case against Qt's readable image formats, and the image is
    // decoded from the bytes already read.
    if (QImageReader::supportedImageFormats().contains(suffix.toLatin1())) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        return reader.read().isNull() ? QStringLiteral("imagem ilegível: ") + reader.errorString()
                                      : QString();
    }
    return {};
}

// Every compiled-in resource of the program (not Qt's own) reads and decodes.
QString CheckResources() {
    // Both resource sets are registered first; without that ":/" lists none of the program's files
    // and the step fails with "nenhum recurso".
    ui::InitUiResources();
    content::ReadRichTextResource(QStringLiteral("INFORMATION")); // registers the content
    int count = 0;
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(QLatin1String(":/qt-project.org"))) {
            continue;
        }
        ++count;
        if (const QString problem = CheckResource(path); !problem.isEmpty()) {
            return path + QStringLiteral(": ") + problem;
        }
    }
    // Finding no resource at all is a failure.
    return count > 0 ? QString() : QStringLiteral("nenhum recurso");
}

// Both settings groups are read from the plain path; any exception's message becomes the failure
// text.
QString CheckSettings(const std::filesystem::path& folder) {
    const settings::SettingsPaths paths = settings::PathsBeside(folder);
    try {
        settings::MainSettings main;
        settings::ReadMainSettings(paths.plain, main);
        settings::InfoSettings info;
        settings::ReadInfoSettings(paths.plain, info);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Focuses the field, then sends a press and a release per character. Digits map to Qt::Key_0 plus
// their value ('7' gives Key_7); letters map from their upper case ('z' gives Key_A + 25, Key_Z)
// while the event text stays as typed; anything else uses its Unicode value (space gives 0x20,
// Key_Space).
void Type(QWidget* field, const QString& keys) {
    field->setFocus(Qt::OtherFocusReason);
    for (const QChar c : keys) {
        const int key = c.isDigit()    ? Qt::Key_0 + c.digitValue()
                        : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                       : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// One calculation of a page: what is typed where, the button pressed, and what must show
// (a label's text, or the result box's when the name is "MBoxDlg").
struct PageCheck {
    const char* tab;
    std::vector<std::pair<const char*, QString>> typed;
    const char* button;
    std::vector<std::pair<const char*, QString>> shown;
};

// Built once on first call. Tab captions are matched without '&', and each typed pair names a
// widget and the keys sent to it.
const std::vector<PageCheck>& PageChecks() {
    static const std::vector<PageCheck> checks = {
        {"BI",
         {{"meNumberCalcBI", "12345678"}},
         "sbCalcBI",
         {{"lblDCBI", "DC = 9"}, {"lblTodoBI", "BI com DC: 12345678 [9]"}}},
        {"CC",
         {{"meNumberCheckCC", "99990000"}, {"meLetrasCheckCC", "5ZZ7"}},
         "sbCheckCC",
         {{"MBoxDlg", "O número está correcto."}}},
        {"IBAN",
         {{"meNumberCheckIBAN1", "ES91"}, {"edtNumberCheckIBAN2", "21000418450200051332"}},
         "sbCheckIBAN",
         {{"MBoxDlg", "O número está correcto."}}},
        {"NIF",
         {{"meNumberCalcNIF", "12345678"}},
         "sbCalcNIF",
         {{"lblDCNIF", "DC = 9"}, {"lblTodoNIF", "NIF com DC: 123456789"}}},
        {"NISS",
         {{"meNumberCalcNISS", "1234567890"}},
         "sbCalcNISS",
         {{"lblDCNISS", "DC = 2"}, {"lblTodoNISS", "NISS com DC: 12345678902"}}},
        {"NUIPC",
         {{"meNumberCalcNUIPC", "123456"}, {"meYearCalcNUIPC", "23"}},
         "sbCalcNUIPC",
         {{"lblDCNUIPC", "DC = 2"}, {"lblTodoNUIPC", "Número com DC: 123456/23.2"}}},
    };
    return checks;
}

// Compares captions with the '&' mnemonic markers removed, so "&NIF" matches "NIF"; -1 when no tab
// matches.
int TabOf(QTabWidget* tabs, const char* caption) {
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).remove(QLatin1Char('&')) == QLatin1String(caption)) {
            return i;
        }
    }
    return -1;
}

// For "MBoxDlg" the last box noted in the step is used; a missing label gives a placeholder text,
// so the comparison fails with a readable message.
QString Shown(QWidget* window, const char* name, const std::vector<Box>& boxes) {
    if (std::strcmp(name, "MBoxDlg") == 0) {
        return boxes.empty() ? QStringLiteral("(nenhuma caixa)") : boxes.back().text;
    }
    const auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("(sem %1)").arg(QLatin1String(name));
}

// Switches to the page as a click on its tab would, so a page built on its first showing is
// built, then types, presses the command button and compares what the page shows.
QString RunPage(QWidget* window, ModalCloser& closer, const PageCheck& check) {
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    const int index = tabs ? TabOf(tabs, check.tab) : -1;
    if (index < 0) {
        return QStringLiteral("separador em falta");
    }
    // Idling after the switch lets the page be built and shown before its fields are searched;
    // fields must be visible to take the typing.
    tabs->setCurrentIndex(index);
    RunUntilIdle();
    for (const auto& [name, keys] : check.typed) {
        auto* field = window->findChild<QWidget*>(QLatin1String(name));
        if (!field || !field->isVisible()) {
            return QStringLiteral("campo %1 em falta").arg(QLatin1String(name));
        }
        Type(field, keys);
    }
    // Idling after typing lets the window recompute the button's enabled state before it is
    // checked.
    RunUntilIdle();
    auto* button = window->findChild<QToolButton*>(QLatin1String(check.button));
    if (!button || !button->isEnabled()) {
        return QStringLiteral("botão %1 indisponível").arg(QLatin1String(check.button));
    }
    button->click();
    RunUntilIdle();
    // Boxes are taken right after the click, and error boxes are judged before any expected text.
    const std::vector<Box> boxes = closer.Take();
    if (const QString error = ErrorBoxIn(boxes); !error.isEmpty()) {
        return error;
    }
    for (const auto& [name, expected] : check.shown) {
        const QString seen = Shown(window, name, boxes);
        if (seen != expected) {
            return QStringLiteral("%1 mostra \"%2\" em vez de \"%3\"")
                .arg(QLatin1String(name), seen, expected);
        }
    }
    return {};
}

// The menu commands that open the dialogs (information, about, the update check, which is
// offline and answers with its box); each must open exactly its own window.
QString OpenDialogs(QWidget* window, ModalCloser& closer) {
    // Each command must raise exactly one box, whose object name matches.
    const std::pair<const char*, const char*> items[] = {
        {"Info1", "dlgInformation"}, {"About1", "AboutBox"}, {"updates", "MBoxDlg"}};
    for (const auto& [item, dialog] : items) {
        auto* action = window->findChild<QAction*>(QLatin1String(item));
        if (!action) {
            return QStringLiteral("comando %1 em falta").arg(QLatin1String(item));
        }
        action->trigger();
        RunUntilIdle();
        const std::vector<Box> boxes = closer.Take();
        if (const QString error = ErrorBoxIn(boxes); !error.isEmpty()) {
            return error;
        }
        if (boxes.size() != 1 || boxes.front().name != QLatin1String(dialog)) {
            return QStringLiteral("%1 não abriu %2")
                .arg(QLatin1String(item), QLatin1String(dialog));
        }
    }
    return {};
}

// Polls every 5 ms for the window to become active and gives up after 2000 ms; the result reflects
// the state when the loop ends.
bool WaitUntilActive(QWidget* window) {
    window->activateWindow();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (QApplication::activeWindow() == window) {
            loop.quit();
        }
    });
    poll.start(kCloserIntervalMs);
    QTimer::singleShot(kActivationWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return QApplication::activeWindow() == window;
}

// Returns 1 so callers can return its result as the exit code.
int Fail(const QString& step, const QString& why) {
    QTextStream(stderr) << "autoteste: falhou: " << step << ": " << why << '\n';
    return 1;
}

// The steps in the order of a start; the first failure ends the test.
int RunSteps(const std::filesystem::path& folder) {
    if (const QString problem = CheckResources(); !problem.isEmpty()) {
        return Fail(QStringLiteral("recursos"), problem);
    }
    if (const QString problem = CheckSettings(folder); !problem.isEmpty()) {
        return Fail(QStringLiteral("definições"), problem);
    }
    ModalCloser closer;
    Startup::PrepareApplication();
    const Startup startup(folder);
    std::unique_ptr<ui::TdlgMainMenu> window = startup.CreateMainWindow();
    // The result boxes stay silent: the test opens no audio output.
    if (auto* box = window->findChild<ui::MBoxDlg*>(QStringLiteral("MBoxDlg"))) {
        box->setPlaySound(false);
    }
    window->show();
    if (!WaitUntilActive(window.get())) {
        return Fail(QStringLiteral("janela principal"), QStringLiteral("não ficou activa"));
    }
    RunUntilIdle();
    if (const QString error = ErrorBoxIn(closer.Take()); !error.isEmpty()) {
        return Fail(QStringLiteral("janela principal"), error);
    }
    for (const PageCheck& check : PageChecks()) {
        if (const QString problem = RunPage(window.get(), closer, check); !problem.isEmpty()) {
            return Fail(QStringLiteral("página ") + QLatin1String(check.tab), problem);
        }
    }
    if (const QString problem = OpenDialogs(window.get(), closer); !problem.isEmpty()) {
        return Fail(QStringLiteral("diálogos"), problem);
    }
    // The window is destroyed here, while the QApplication in RunSelfTest still exists.
    window.reset();
    QTextStream(stdout) << "autoteste: ok\n";
    return 0;
}

} // namespace

// Only the exact form "program --self-test", with no further arguments, selects the test.
bool IsSelfTestCommand(int argc, char** argv) {
    return argc == 2 && std::strcmp(argv[1], "--self-test") == 0;
}

// The platform variable is set before the QApplication exists, since the platform is chosen at
// construction. An exception escaping any step becomes an "excepção" failure with exit code 1.
int RunSelfTest(int argc, char** argv, const std::filesystem::path& folder) {
    // Nothing is shown, whatever display the caller has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const settings::ReadOnlySettings readOnly;
    const selfupdate::OfflineProgramUpdates offline;
    try {
        return RunSteps(folder);
    } catch (const std::exception& error) {
        return Fail(QStringLiteral("excepção"), QString::fromUtf8(error.what()));
    }
}

} // namespace app
