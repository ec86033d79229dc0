// Helpers of the wizard's tests: a control file written from a few lines, a wizard window
// bound to an engine on a private temporary folder, and a catcher that answers the plain
// message boxes the wizard raises (noting their text and the page they came over).
#pragma once

#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/UpdateWizardForm.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace wizardtest {

struct CaughtMessage {
    QString text;
    QString page; // objectName of the wizard page showing when the box came up
};

// Presses "Ok" on every QMessageBox that becomes the active modal window.
class MessageCatcher : public QObject {
public:
    explicit MessageCatcher(selfupdate::TUpdateWizardForm* form);
    QList<CaughtMessage> messages;

private:
    void look();
    QPointer<selfupdate::TUpdateWizardForm> form_;
    QTimer timer_;
};

// An engine with its temporary folder in a private directory, bound to a wizard window that
// shows the English texts.
class WizardRig {
public:
    explicit WizardRig(std::unique_ptr<selfupdate::TUpdateEngine> engine = nullptr);
    ~WizardRig();

    selfupdate::TUpdateEngine& engine() { return *engine_; }
    selfupdate::TUpdateWizardForm& form() { return *form_; }
    QString tempDir() const { return dir_.path() + QStringLiteral("/tmp/"); }
    QString dir() const { return dir_.path(); }
    // Shows the window (not modally: the test drives it).
    void show();
    QString page() const;
    bool closed() const { return !form_->isVisible(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<selfupdate::TUpdateEngine> engine_;
    std::unique_ptr<selfupdate::TUpdateWizardForm> form_;
};

} // namespace wizardtest
