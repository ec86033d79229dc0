/*
 * Helpers that drive the event loop and the keyboard and catch modal boxes for UI tests.
 * ModalCatcher polls on a zero-interval timer, which also fires inside the nested loop a modal box
 * runs, so every pass looks for the active modal widget. A box found is described, given the
 * current sound if a callback was supplied, recorded, and closed by click or key, and rejected if
 * that did not close it. Describe reads a QMessageBox's text and icon directly; other dialogs
 * supply a label named lblMessage and a dialogType property.
 */
#include "UiTestSupport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace uitest {

// aboutToBlock fires when the dispatcher has no pending work left and is about to wait, which
// quits the loop at that point.
void RunUntilIdle() {
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, &QEventLoop::quit);
    // Make sure the loop has something to do, so it reaches its waiting point once.
    QTimer::singleShot(0, &loop, [] {});
    loop.exec();
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // ASCII goes through QTest::keyClick; anything else is sent as a press and release with
        // Key_unknown carrying only the text, so "ç" reaches the widget as text.
        if (c.unicode() < 128) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

namespace {

QString IconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("error");
    case QMessageBox::Question:
        return QStringLiteral("confirmation");
    // NoIcon, like any unlisted value, is reported as "none".
    case QMessageBox::NoIcon:
        break;
    }
    return QStringLiteral("none");
}

CaughtBox Describe(QWidget* modal) {
    CaughtBox box;
    box.objectName = modal->objectName();
    box.title = modal->windowTitle();
    box.position = modal->pos();
    if (auto* message = qobject_cast<QMessageBox*>(modal)) {
        box.text = message->text();
        box.dialogType = IconName(message->icon());
    } else {
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("lblMessage"))) {
            box.text = label->text();
        }
        box.dialogType = modal->property("dialogType").toString();
    }
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
        // Hidden buttons are left out, so the list matches what the box shows.
        if (!button->isVisible()) {
            continue;
        }
        // The mnemonic marker is dropped, so "&Sim" is recorded as "Sim".
        const QString title = button->text().remove(QLatin1Char('&'));
        box.buttons << title;
        if (button->isDefault()) {
            box.defaultButton = title;
        }
        if (modal->focusWidget() == button) {
            box.focusedButton = title;
        }
    }
    return box;
}

} // namespace

ModalCatcher::ModalCatcher(CloseBy how, std::function<int()> currentSound)
    : how_(how), currentSound_(std::move(currentSound)), timer_(new QTimer(this)) {
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &ModalCatcher::poll);
    timer_->start();
}

ModalCatcher::~ModalCatcher() {
    timer_->stop();
}

void ModalCatcher::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // With no visible modal widget the poll does nothing and the timer simply fires again.
    if (!modal || !modal->isVisible()) {
        return;
    }
    // The window that says an update check is running is no box: it closes by itself.
    if (modal->objectName() == QLatin1String("UpdateCheckWindow")) {
        return;
    }
    CaughtBox box = Describe(modal);
    if (currentSound_) {
        box.sound = currentSound_();
    }
    boxes_.push_back(box);
    auto* dialog = qobject_cast<QDialog*>(modal);
    switch (how_) {
    case CloseBy::clickOk:
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->isVisible() &&
                button->text()
                        .remove(QLatin1Char('&'))
                        .compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        break;
    case CloseBy::pressEnter:
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
        break;
    case CloseBy::pressEscape:
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        break;
    }
    // Read right after the click or key and before the reject below, so it tells whether the
    // chosen action itself closed the box.
    lastClosed_ = !dialog || !dialog->isVisible();
    if (!lastClosed_ && dialog) {
        dialog->reject(); // never leave a test hanging on a box
    }
}

} // namespace uitest
