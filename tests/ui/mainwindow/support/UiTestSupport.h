// Helpers for driving the real main window in tests: waiting for the event loop to go
// idle, and catching the modal boxes it opens so their content can be checked.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

namespace uitest {

// Lets the event loop run until it is about to wait for input, as after a user action.
void RunUntilIdle();

// Types text into a widget key by key; characters beyond ASCII arrive as a keyboard
// layout would deliver them, as key events carrying the character.
void TypeText(QWidget* widget, const QString& text);

// What a caught modal box showed.
struct CaughtBox {
    QString objectName;
    QString title;
    QString text;       // carriage returns already shown as line breaks
    QString dialogType; // "information", "warning", ... or the message box icon's name
    QStringList buttons;
    QString defaultButton;
    QString focusedButton;
    int sound = -1; // the sound the main window's box asked for, -1 when unknown
    QPoint position;
};

enum class CloseBy { clickOk, pressEnter, pressEscape };

// While alive, every modal box that opens is recorded and closed.
class ModalCatcher : public QObject {
    Q_OBJECT
public:
    explicit ModalCatcher(CloseBy how = CloseBy::clickOk,
                          std::function<int()> currentSound = nullptr);
    ~ModalCatcher() override;

    const std::vector<CaughtBox>& boxes() const { return boxes_; }
    // Whether the last caught box was closed by the chosen key or click.
    bool lastClosed() const { return lastClosed_; }

private:
    void poll();

    CloseBy how_;
    std::function<int()> currentSound_;
    QTimer* timer_;
    std::vector<CaughtBox> boxes_;
    bool lastClosed_ = false;
};

} // namespace uitest
