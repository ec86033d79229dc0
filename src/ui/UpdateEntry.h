// The main window's ways into an update: the check at start-up and the menu command
// "Actualização...". Owns the window's engine, its windows person, the wizard bound to it and
// the Portuguese text set the wizard shows.
#pragma once

#include "selfupdate/engine/ProgramUpdateConfig.h"

#include <QObject>
#include <QPointer>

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

// How long the window's creation waits for the start-up answer before it goes on; the check
// itself goes on in the background within the engine's overall deadline (CheckTimeOut).
inline constexpr int kStartupAnswerWaitMs = 2000;

inline const QString kNoNewVersionCaption = QStringLiteral("Informação");
inline const QString kNoNewVersionText =
    QStringLiteral("Não existe nova versão.\r\rO programa está actualizado.");
inline const QString kWizardCaption = QStringLiteral("Nova versão disponível");
// The question before the program ends for the updater, in the program's language (the
// engine's own is English).
inline const QString kRestartCaption = QStringLiteral("Confirmação");
inline const QString kRestartQuestion =
    QStringLiteral("Fechar o programa para actualizar os ficheiros executáveis?");

class UpdateEntry : public QObject {
    Q_OBJECT

public:
    using Configure = std::function<void(selfupdate::TUpdateEngine&)>;

    // window is the main window: the wizard runs over it.
    explicit UpdateEntry(QWidget* window,
                         Configure configure = selfupdate::ApplyProgramUpdateConfig);
    ~UpdateEntry() override;

    // NewVersionAvailable(false); waits up to waitMs for the answer and runs the wizard
    // (Execute(true)) at once on yes. Without an answer by then it returns, and a later yes
    // opens the wizard over the window once nothing modal is up (unless the user has asked
    // from the menu meanwhile).
    void StartupCheck(int waitMs = kStartupAnswerWaitMs);
    // NewVersionAvailable(false) and the wizard on yes; false when there is no new version.
    bool MenuCheck();

    selfupdate::TUpdateEngine* UpdateEngine() const { return engine_.get(); }
    selfupdate::TUpdateWizard* UpdateWizard() const { return wizard_; }
    selfupdate::TUpdateWizardPortuguese* UpdateWizardPortuguese() const { return portuguese_; }

private:
    void RunWizard();
    void LateAnswer(bool newVersion);
    void OpenWizardWhenFree();

    QPointer<QWidget> window_;
    Configure configure_;
    std::unique_ptr<selfupdate::TWindowPerson> person_;
    std::unique_ptr<selfupdate::TUpdateEngine> engine_;
    selfupdate::TUpdateWizard* wizard_ = nullptr;
    selfupdate::TUpdateWizardPortuguese* portuguese_ = nullptr;
    StartupUpdateCheck* startupCheck_ = nullptr;
    bool menuChecked_ = false; // the menu command has run the check since start-up
};

} // namespace ui
