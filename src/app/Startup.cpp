#include "app/Startup.h"

#include "placing/ReplacingFile.h"
#include "selfupdate/apply/FolderAccess.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "settings/ReadOnlySettings.h"
#include "ui/EarlyStartupAnswer.h"
#include "ui/Glyphs.h"
#include "ui/StandardBoxes.h"
#include "ui/StyleManager.h"
#include "ui/content/uDlgInformation.h"
#include "ui/uDlgMainMenu.h"
#include "updater/InterruptedAtStart.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <system_error>
#include <thread>

namespace app {

Startup::Startup(std::filesystem::path folder)
    : folder_(std::move(folder)), paths_(settings::PathsBeside(folder_)) {}

bool Startup::RestoreSettings() const {
    try {
        if (settings::RestorePlainSettings(paths_)) {
            return true;
        }
    } catch (const std::exception& error) {
        // An unreadable controlo.ini is kept for a later run; this one uses what
        // controlo.dat holds, or the defaults.
        ui::ShowStandardError(QString::fromUtf8(error.what()));
        return true;
    }
    // A program that keeps no settings would say this at every start.
    if (settings::SettingsAreReadOnly()) {
        return false;
    }
    QMessageBox warning(QMessageBox::Warning, kMissingSettingsCaption,
                        QString(kMissingSettingsText).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                        QMessageBox::Ok);
    warning.setObjectName(QStringLiteral("MissingSettingsBox"));
    warning.exec();
    return false;
}

void Startup::PrepareApplication() {
    // The application name is the title used by the standard boxes.
    QCoreApplication::setApplicationName(kApplicationTitle);
    QApplication::setWindowIcon(ui::ProgramIcon());
    ui::TrySetStyle(ui::kCyanDusk, true);
}

std::unique_ptr<ui::TdlgMainMenu> Startup::CreateMainWindow() const {
    // Its controls are made only if it is shown: at most starts it only reads and writes its
    // settings.
    auto information = std::make_unique<TdlgInformation>(
        paths_.plain, nullptr, &ui::ShowStandardError, InformationControls::whenShown);
    return std::make_unique<ui::TdlgMainMenu>(folder_, std::move(information));
}

namespace {

// Runs `then` once, from the event loop, after the window's first exposure has been handled:
// housekeeping then neither delays the window's first painting nor competes with it and the
// display server for the processor.
class FirstExposure : public QObject {
public:
    FirstExposure(QWindow* window, std::function<void()> then)
        : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(then_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

void AfterFirstExposure(QWidget& window, std::function<void()> then) {
    if (QWindow* handle = window.windowHandle())
        new FirstExposure(handle, std::move(then));
    else
        QTimer::singleShot(0, &window, std::move(then));
}

// The calling thread at the lowest priority: what it does can wait for the person's work.
void GiveWayToTheWindow() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

} // namespace

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return self.parent_path();
    }
    return QCoreApplication::applicationDirPath().toStdString();
}

int TellUpdateRunning() {
    QCoreApplication::setApplicationName(kApplicationTitle);
    QTextStream(stderr) << kUpdateRunningText << '\n';
    QMessageBox box(QMessageBox::Information, kApplicationTitle, kUpdateRunningText,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("UpdateRunningBox"));
    box.exec();
    return kExitUpdateRunning;
}

int RunProgram(const std::filesystem::path& folder) {
    // Installed where the person cannot write (by another user, or on a read-only medium):
    // the settings are read as they are and never written, rather than failing at every step.
    std::optional<settings::ReadOnlySettings> readOnly;
    if (!selfupdate::apply::FolderAcceptsNewFiles(QString::fromStdString(folder.string())))
        readOnly.emplace();
    const Startup startup(folder);
    startup.RestoreSettings();
    try {
        Startup::PrepareApplication();
        // Outlives the window: a box shown while the window closes runs an event loop too.
        std::optional<std::jthread> besideTheLoop;
        std::unique_ptr<ui::TdlgMainMenu> window = startup.CreateMainWindow();
        // An update taken at start-up has ended the program before its window showed.
        if (!selfupdate::TUpdateEngine::ApplicationTerminated()) {
            window->show();
            // The settings decrypted at start-up reach the disk beside the event loop, not
            // before the window; so does the removal of what killed updates left.
            AfterFirstExposure(*window, [&besideTheLoop, plain = startup.paths().plain,
                                         program = QString::fromStdString(folder.string())] {
                besideTheLoop.emplace([plain, program] {
                    GiveWayToTheWindow();
                    placing::SyncToDisk(plain);
                    updater::RemoveWhatKilledUpdatesLeft(program);
                });
            });
            QApplication::exec();
        }
        window.reset();
    } catch (...) {
        // Whatever escapes the run ends the program quietly.
    }
    // A check started with the program whose answer nobody took ends with the run.
    ui::TakeEarlyStartupAnswer();
    return 0;
}

} // namespace app
