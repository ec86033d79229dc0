#include "selfupdate/gui/WindowPerson.h"

#include "selfupdate/gui/LoginForm.h"
#include "selfupdate/gui/ProgressForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

namespace selfupdate {

namespace {

int ShowText(const QString& caption, const QStringList& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text.join(QLatin1Char('\n')), QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? 1 : 0;
}

} // namespace

TWindowPerson::~TWindowPerson() {
    delete progressForm_.data();
}

bool TWindowPerson::CanShowWindows() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool TWindowPerson::AskLogin(const QString& caption, QString& user, QString& password) {
    if (!CanShowWindows())
        return false; // no windows in this process: as if cancelled
    TLoginForm form;
    form.setWindowTitle(caption);
    form.Edit1->setText(user);
    form.Edit2->setText(password);
    if (form.exec() != QDialog::Accepted)
        return false;
    user = form.Edit1->text();
    password = form.Edit2->text();
    return true;
}

void TWindowPerson::ShowError(const QString& text) {
    if (CanShowWindows())
        QMessageBox::critical(nullptr, QString(), text, QMessageBox::Ok);
}

void TWindowPerson::ShowFileProgress(const QString& fileName, long position, long size) {
    if (progressForm_)
        progressForm_->ShowProgress(fileName, position, size);
}

bool TWindowPerson::AskYesNo(const QString& caption, const QString& question) {
    return CanShowWindows() &&
           QMessageBox::question(nullptr, caption, question) == QMessageBox::Yes;
}

int TWindowPerson::ShowWhatsNew(const QStringList& text) {
    return CanShowWindows() ? ShowText(QStringLiteral("What's new"), text) : 0;
}

int TWindowPerson::ShowLicence(const QStringList& text) {
    return CanShowWindows() ? ShowText(QString(), text) : 0;
}

TProgressForm* TWindowPerson::ProgressForm(bool create, double scale) {
    if (!progressForm_ && create && CanShowWindows())
        progressForm_ = new TProgressForm(nullptr, scale);
    return progressForm_.data();
}

} // namespace selfupdate
