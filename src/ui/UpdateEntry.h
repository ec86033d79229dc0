// The main window's ways into an update: the check at start-up and the menu command
// "Actualização...". Owns the window's engine, its windows person, the wizard bound to it and
// the Portuguese text set the wizard shows.
#pragma once

#include "selfupdate/engine/ProgramUpdateConfig.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace selfupdate {
class TUpdateEngine;
class TUpdateWizard;
class TUpdateWizardPortuguese;
class TWindowPerson;
} // namespace selfupdate

namespace ui {

class StartupUpdateCheck;
class UpdateNotice;

// How long the window's creation waits for the start-up answer before it goes on; the check
// itself goes on in the background within the engine's overall deadline (CheckTimeOut).
inline constexpr int kStartupAnswerWaitMs = 2000;

inline const QString kNoNewVersionCaption = QStringLiteral("Informação");
inline const QString kNoNewVersionText =
    QStringLiteral("Não existe nova versão.\r\rO programa está actualizado.");
inline const QString kCheckFailedCaption = QStringLiteral("Actualização");
inline const QString kCheckFailedText =
    QStringLiteral("Não foi possível verificar se existe uma nova versão.");
inline const QString kRollbackCaption = QStringLiteral("Actualização");
// The refused release, as the updater recorded it.
QString RollbackText(const QString& release);
inline const QString kWizardCaption = QStringLiteral("Actualização do programa");
// The question before the program ends for the updater, in the program's language (the
// engine's own is English).
inline const QString kRestartCaption = QStringLiteral("Confirmação");
inline const QString kRestartQuestion =
    QStringLiteral("Fechar o programa para actualizar os ficheiros executáveis?");

// What the menu's check found.
enum class MenuAnswer {
    newVersion,   // the wizard has run
    noNewVersion, // the server said so
    failed,       // the server could not be asked, or its answer was not usable
    cancelled,    // the person cancelled the check
    busy,         // a check was already running: nothing more was done
};

class UpdateEntry : public QObject {
    Q_OBJECT

public:
    using Configure = std::function<void(selfupdate::TUpdateEngine&)>;

    // window is the main window: the wizard runs over it, the notice shows in it.
    explicit UpdateEntry(QWidget* window,
                         Configure configure = selfupdate::ApplyProgramUpdateConfig);
    ~UpdateEntry() override;

    // Where the version the person chose to skip is kept (the settings file); without one
    // nothing is remembered.
    void SetSettingsFile(const std::filesystem::path& file) { settingsFile_ = file; }

    // NewVersionAvailable(false); waits up to waitMs for the answer and runs the wizard
    // (Execute(true)) at once on yes, before anything of the window shows. A yes that comes
    // later never takes the focus from the window: it shows the notice (UpdateNotice), unless
    // the version was skipped or the person has asked from the menu meanwhile.
    void StartupCheck(int waitMs = kStartupAnswerWaitMs);
    // Once after the updater has rolled a release back (it records the release as refused):
    // a box says which version could not start and that the previous one is back.
    void TellAboutRollback();

    // NewVersionAvailable(false) with the checking window up, and the wizard on yes.
    MenuAnswer MenuCheck();
    // Why the last menu check failed, in Portuguese.
    QString LastFailure() const { return lastFailure_; }

    selfupdate::TUpdateEngine* UpdateEngine() const { return engine_.get(); }
    selfupdate::TUpdateWizard* UpdateWizard() const { return wizard_; }
    selfupdate::TUpdateWizardPortuguese* UpdateWizardPortuguese() const { return portuguese_; }
    UpdateNotice* Notice() const;

private:
    void RunWizard();
    void LateAnswer(bool newVersion);
    void ShowNotice(const QString& version);
    void SkipVersion(const QString& release);
    QString SkippedVersion() const;

    QPointer<QWidget> window_;
    Configure configure_;
    std::unique_ptr<selfupdate::TWindowPerson> person_;
    std::unique_ptr<selfupdate::TUpdateEngine> engine_;
    selfupdate::TUpdateWizard* wizard_ = nullptr;
    selfupdate::TUpdateWizardPortuguese* portuguese_ = nullptr;
    StartupUpdateCheck* startupCheck_ = nullptr;
    QPointer<UpdateNotice> notice_;
    std::filesystem::path settingsFile_;
    QString lastFailure_;
    bool menuChecked_ = false; // the menu command has run the check since start-up
    bool checking_ = false;    // the menu's check is running
};

} // namespace ui
