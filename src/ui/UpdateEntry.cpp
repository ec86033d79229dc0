#include "ui/UpdateEntry.h"

#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/PortugueseTexts.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"
#include "selfupdate/gui/UpdateWizard.h"
#include "selfupdate/gui/UpdateWizardForm.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"
#include "selfupdate/gui/WindowPerson.h"
#include "settings/SettingsDC.h"
#include "ui/StartupUpdateCheck.h"
#include "ui/UpdateCheckWindow.h"
#include "ui/UpdateNotice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

void ConfigureWizard(selfupdate::TUpdateWizard& wizard, selfupdate::TUpdateEngine* engine,
                     selfupdate::TUpdateWizardPortuguese* language) {
    wizard.UpdateEngine = engine;
    wizard.Caption = kWizardCaption;
    wizard.Language = language;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    wizard.Font = font;
    wizard.BillBoardHeight = 220;
}

bool ConfirmRestart(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, kRestartCaption, kRestartQuestion, QMessageBox::NoButton,
                    parent && parent->isVisible() ? parent : nullptr);
    box.setObjectName(QStringLiteral("RestartConfirmation"));
    QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

UpdateEntry::UpdateEntry(QWidget* window, Configure configure)
    : QObject(window), window_(window), configure_(std::move(configure)),
      person_(std::make_unique<selfupdate::TWindowPerson>()),
      engine_(std::make_unique<selfupdate::TUpdateEngine>()) {
    setObjectName(QStringLiteral("UpdateEntry"));
    engine_->setObjectName(QStringLiteral("UpdateEngine"));
    configure_(*engine_);
    person_->TranslateError = &selfupdate::PortugueseUpdateError;
    person_->TranslateText = &selfupdate::PortugueseUpdateText;
    engine_->SetPersonInterface(person_.get());
    engine_->OnAppRestart = [this](QObject*, bool& allow) { allow = ConfirmRestart(window_); };
    portuguese_ = new selfupdate::TUpdateWizardPortuguese(this);
    portuguese_->setObjectName(QStringLiteral("UpdateWizardPortuguese"));
    wizard_ = new selfupdate::TUpdateWizard(window);
    wizard_->setObjectName(QStringLiteral("UpdateWizard"));
    ConfigureWizard(*wizard_, engine_.get(), portuguese_);
}

UpdateEntry::~UpdateEntry() {
    delete startupCheck_;
}

QString RollbackText(const QString& release) {
    return QStringLiteral("A versão %1 não conseguiu arrancar neste computador e foi retirada: "
                          "voltou a ser usada a versão anterior do programa.")
        .arg(release);
}

// The state names the refused release for good (the engine does not offer it again); a key of
// the window's own beside it says the person has been told.
void UpdateEntry::TellAboutRollback() {
    const QString toldKey = QStringLiteral("RefusedReleaseTold");
    selfupdate::UpdateState state(selfupdate::OwnStateEntry(engine_->LastURLEntry));
    const QString refused = state.read(QLatin1String(selfupdate::kRefusedReleaseKey));
    if (refused.isEmpty() || state.read(toldKey) == refused)
        return;
    state.write(toldKey, refused);
    QMessageBox box(QMessageBox::Information, kRollbackCaption, RollbackText(refused),
                    QMessageBox::Ok, window_ && window_->isVisible() ? window_.data() : nullptr);
    box.setObjectName(QStringLiteral("RollbackBox"));
    box.exec();
}

UpdateNotice* UpdateEntry::Notice() const {
    return notice_.data();
}

void UpdateEntry::RunWizard() {
    wizard_->Execute(true);
}

void UpdateEntry::StartupCheck(int waitMs) {
    startupCheck_ = new StartupUpdateCheck(configure_);
    startupCheck_->Start();
    const std::optional<bool> answer = startupCheck_->WaitForAnswer(waitMs);
    if (answer) {
        // A folder the person cannot write takes no update: the notice says so once the
        // window shows, instead of a wizard that could only end in a refusal.
        if (*answer && !engine_->CanWriteProgramFolder())
            ShowNotice(startupCheck_->NewVersion());
        else if (*answer)
            RunWizard();
        return;
    }
    connect(startupCheck_, &StartupUpdateCheck::Answered, this, &UpdateEntry::LateAnswer);
}

// A user who has asked from the menu meanwhile has had the answer already. The window is up
// and may be in use: the answer waits in a notice instead of taking the focus.
void UpdateEntry::LateAnswer(bool newVersion) {
    if (!newVersion || menuChecked_)
        return;
    const QString release = startupCheck_->ReleaseKey();
    if (!release.isEmpty() && release == SkippedVersion())
        return;
    ShowNotice(startupCheck_->NewVersion());
}

void UpdateEntry::ShowNotice(const QString& version) {
    if (!window_)
        return;
    delete notice_.data();
    notice_ = new UpdateNotice(version, engine_->CanWriteProgramFolder(), window_);
    connect(notice_, &UpdateNotice::UpdateChosen, this, [this] {
        menuChecked_ = true;
        RunWizard();
    });
    connect(notice_, &UpdateNotice::SkipChosen, this,
            [this] { SkipVersion(startupCheck_ ? startupCheck_->ReleaseKey() : QString()); });
    notice_->show();
}

QString UpdateEntry::SkippedVersion() const {
    if (settingsFile_.empty())
        return {};
    try {
        return QString::fromStdString(settings::ReadSkippedVersion(settingsFile_));
    } catch (const std::exception&) {
        return {}; // unreadable settings: the version is offered
    }
}

void UpdateEntry::SkipVersion(const QString& release) {
    if (settingsFile_.empty() || release.isEmpty())
        return;
    try {
        settings::WriteSkippedVersion(settingsFile_, release.toStdString());
    } catch (const std::exception&) {
        // Not remembered: the version is offered again at the next start.
    }
}

// The check runs on the engine's worker while this thread keeps the checking window alive:
// its "Cancelar" and Escape stop the transfer, and the engine's deadline bounds the wait. The
// engine's error boxes are held back (a status handler is set) so that the person reads one
// Portuguese answer.
MenuAnswer UpdateEntry::MenuCheck() {
    if (checking_)
        return MenuAnswer::busy;
    checking_ = true;
    menuChecked_ = true;
    if (notice_)
        notice_->hide();
    lastFailure_.clear();

    // The conductor says whether the control file was read; the system error's own words
    // come from its report.
    selfupdate::UpdateSequence sequence(*engine_);
    bool controlFileFound = false;
    connect(&sequence, &selfupdate::UpdateSequence::StepFinished,
            [&](const selfupdate::StepOutcome& step) {
                if (step.step == selfupdate::UpdateStep::ControlFile && step.succeeded())
                    controlFileFound = true;
            });
    QString failure;
    const QString systemError = selfupdate::StatusMessage(selfupdate::StatusId::SystemError, {});
    auto previousStatus =
        std::exchange(engine_->OnStatus, [&](QObject*, const QString& text, int, int) {
            if (!systemError.isEmpty() && text.startsWith(systemError.trimmed()))
                failure = text.mid(systemError.size());
        });
    UpdateCheckWindow progress(window_ && window_->isVisible() ? window_.data() : nullptr);
    connect(&progress, &QDialog::rejected, engine_.get(), [this] { engine_->Cancel(); });
    progress.show();

    selfupdate::UpdateOutcome checked;
    std::exception_ptr error;
    try {
        checked = sequence.Check(false);
    } catch (...) {
        error = std::current_exception();
    }
    progress.hide();
    engine_->OnStatus = std::move(previousStatus);
    checking_ = false;
    if (error)
        std::rethrow_exception(error);
    if (checked.result == selfupdate::UpdateResult::Cancelled)
        return MenuAnswer::cancelled;
    if (checked.succeeded()) {
        RunWizard();
        return MenuAnswer::newVersion;
    }
    if (!controlFileFound) {
        lastFailure_ =
            failure.isEmpty() ? QString() : selfupdate::PortugueseUpdateError(failure.trimmed());
        return MenuAnswer::failed;
    }
    return MenuAnswer::noNewVersion;
}

} // namespace ui
