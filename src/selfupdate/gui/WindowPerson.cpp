/*
 * Answers the engine's requests for user interaction with Qt message boxes and forms. Each
 * window-showing call first asks CanShowWindows and falls back to a neutral result (false, 0 or
 * nothing) when the process has no QApplication. Texts from the engine pass through TranslateText
 * or TranslateError before they are shown. The progress and wait windows are owned through
 * QPointer, so deleting them in any way clears the pointer, and the Free/End calls and the
 * destructor can delete without checking.
 */
#include "selfupdate/gui/WindowPerson.h"

#include "selfupdate/gui/HtmlPageDialog.h"
#include "selfupdate/gui/LoginForm.h"
#include "selfupdate/gui/ProgressForm.h"
#include "selfupdate/gui/WaitWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace selfupdate {

namespace {

// Returns 1 only when the box closes through its Ok button. Any other way of closing it gives 0.
int ShowText(const QString& caption, const QStringList& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text.join(QLatin1Char('\n')), QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? 1 : 0;
}

} // namespace

TWindowPerson::~TWindowPerson() {
    // Deleting a null pointer does nothing, so a window that was never created or is already gone
    // needs no check.
    delete progressForm_.data();
    delete waitWindow_.data();
}

bool TWindowPerson::CanShowWindows() const {
    // True only for a QApplication. A QCoreApplication, a QGuiApplication or no application object
    // at all all count as having no windows.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool TWindowPerson::AskLogin(const QString& caption, QString& user, QString& password) {
    if (!CanShowWindows())
        return false; // no windows in this process: as if cancelled
    TLoginForm form;
    form.setWindowTitle(TranslateText(caption));
    // The form's own labels and buttons are translated from the texts they already hold.
    for (QLabel* label : {form.Label1, form.Label2})
        label->setText(TranslateText(label->text()));
    for (QPushButton* button : {form.Button1, form.Button2})
        button->setText(TranslateText(button->text()));
    form.Edit1->setText(user);
    form.Edit2->setText(password);
    // On cancel, user and password keep the values the caller passed in.
    if (form.exec() != QDialog::Accepted)
        return false;
    user = form.Edit1->text();
    password = form.Edit2->text();
    return true;
}

void TWindowPerson::ShowError(const QString& text) {
    if (CanShowWindows())
        QMessageBox::critical(nullptr, QString(), TranslateError(text), QMessageBox::Ok);
}

// No CanShowWindows check is needed here: the progress form can only exist if windows could be
// shown when it was created.
void TWindowPerson::ShowFileProgress(const QString& fileName, long position, long size) {
    if (progressForm_)
        progressForm_->ShowProgress(fileName, position, size);
}

bool TWindowPerson::AskYesNo(const QString& caption, const QString& question) {
    return CanShowWindows() && QMessageBox::question(nullptr, TranslateText(caption),
                                                     TranslateText(question)) == QMessageBox::Yes;
}

int TWindowPerson::ShowWhatsNew(const QStringList& text) {
    return CanShowWindows() ? ShowText(TranslateText(QStringLiteral("What's new")), text) : 0;
}

int TWindowPerson::ShowLicence(const QStringList& text) {
    return CanShowWindows() ? ShowText(QString(), text) : 0;
}

// The engine's texts break lines with a carriage return.
void TWindowPerson::ShowMessage(const QString& caption, const QString& text) {
    if (!CanShowWindows())
        return;
    QString shown = TranslateText(text);
    // A "\r\n" pair becomes "\n\n", so a text that breaks lines that way shows an empty line at
    // each break.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Information, TranslateText(caption), shown, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

void TWindowPerson::ShowHtmlPage(const QString& caption, const QByteArray& html,
                                 const QString& address) {
    if (!CanShowWindows())
        return;
    THtmlPageDialog dialog(caption, html, address);
    dialog.exec();
}

bool TWindowPerson::OpenUrl(const QString& url) {
    return CanShowWindows() && QDesktopServices::openUrl(QUrl(url));
}

void TWindowPerson::CreateProgressWindow() {
    ProgressForm(true);
}

void TWindowPerson::ShowProgressWindow(bool visible) {
    if (progressForm_)
        progressForm_->setVisible(visible);
}

void TWindowPerson::FreeProgressWindow() {
    delete progressForm_.data();
}

void TWindowPerson::BeginWaitWindow(const QString& caption, const QString& message) {
    // Only one wait window exists at a time. A second call while one is open is ignored, and its
    // message is not shown.
    if (!CanShowWindows() || waitWindow_)
        return;
    waitWindow_ = new TWaitWindow(TranslateText(caption), TranslateText(message));
    waitWindow_->show();
}

void TWindowPerson::EndWaitWindow() {
    delete waitWindow_.data();
}

TProgressForm* TWindowPerson::ProgressForm(bool create, double scale) {
    // The scale only matters when the form is created. Later calls return the existing form
    // whatever scale they pass, and CreateProgressWindow always uses 1.0.
    if (!progressForm_ && create && CanShowWindows())
        progressForm_ = new TProgressForm(nullptr, scale);
    return progressForm_.data();
}

} // namespace selfupdate
