/*
 * Builds the wizard tests' rig and message catcher. MessageCatcher polls every 10 ms for a modal
 * QMessageBox, records its text with the current page's object name and dismisses it. WizardRig
 * gives the engine a private tmp folder, 3-second time-outs and English texts before binding it to
 * the form.
 */
#include "WizardTestSupport.h"

#include "selfupdate/gui/UpdateWizard.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

namespace wizardtest {

MessageCatcher::MessageCatcher(selfupdate::TUpdateWizardForm* form) : form_(form) {
    connect(&timer_, &QTimer::timeout, this, &MessageCatcher::look);
    timer_.start(10);
}

void MessageCatcher::look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    const QString page =
        form_ ? form_->PageControl1->currentWidget()->objectName() : QStringLiteral("?");
    messages.append({box->text(), page});
    // A box without an Ok button is closed instead, so the test never blocks on it.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->close();
}

WizardRig::WizardRig(std::unique_ptr<selfupdate::TUpdateEngine> engine)
    : engine_(engine ? std::move(engine) : std::make_unique<selfupdate::TUpdateEngine>()),
      form_(std::make_unique<selfupdate::TUpdateWizardForm>()) {
    QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
    engine_->UseWinTempDir = false;
    engine_->TempDirectory = tempDir();
    engine_->TimeOut = 3000;
    engine_->ReceiveTimeOut = 3000;
    const selfupdate::TUpdateWizardLanguage english;
    selfupdate::TUpdateWizard::InitLanguage(form_.get(), &english);
    form_->SetUpdateEngine(engine_.get());
}

// The form goes first, while the engine it was bound to still exists.
WizardRig::~WizardRig() {
    form_.reset();
}

void WizardRig::show() {
    form_->show();
    QApplication::processEvents();
}

QString WizardRig::page() const {
    return form_->PageControl1->currentWidget()->objectName();
}

} // namespace wizardtest
