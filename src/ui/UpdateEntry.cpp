#include "ui/UpdateEntry.h"

#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/UpdateWizard.h"
#include "selfupdate/gui/UpdateWizardForm.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"
#include "selfupdate/gui/WindowPerson.h"
#include "ui/StartupUpdateCheck.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

constexpr int kFreeRetryMs = 250;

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

void UpdateEntry::RunWizard() {
    wizard_->Execute(true);
}

void UpdateEntry::StartupCheck(int waitMs) {
    startupCheck_ = new StartupUpdateCheck(configure_);
    startupCheck_->Start();
    const std::optional<bool> answer = startupCheck_->WaitForAnswer(waitMs);
    if (answer) {
        if (*answer)
            RunWizard();
        return;
    }
    connect(startupCheck_, &StartupUpdateCheck::Answered, this, &UpdateEntry::LateAnswer);
}

// A user who has asked from the menu meanwhile has had the answer already.
void UpdateEntry::LateAnswer(bool newVersion) {
    if (newVersion && !menuChecked_)
        OpenWizardWhenFree();
}

// The wizard waits for the window to be up and for any modal box (the information dialog,
// a result message) to close.
void UpdateEntry::OpenWizardWhenFree() {
    if (menuChecked_)
        return;
    const bool busy = !window_ || !window_->isVisible() || QApplication::activeModalWidget() ||
                      wizard_->WizardForm();
    if (busy) {
        if (window_)
            QTimer::singleShot(kFreeRetryMs, this, &UpdateEntry::OpenWizardWhenFree);
        return;
    }
    RunWizard();
}

bool UpdateEntry::MenuCheck() {
    menuChecked_ = true;
    if (!engine_->NewVersionAvailable(false))
        return false;
    RunWizard();
    return true;
}

} // namespace ui
