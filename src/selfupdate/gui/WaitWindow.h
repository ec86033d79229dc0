// The window shown while the engine waits for a program it started (ExecAndWait): 320 x 170,
// centred, no border icons, the caption given, a busy animation at (10, 10) and the status
// message 8 pixels below it.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace selfupdate {

class TWaitWindow : public QDialog {
    Q_OBJECT

public:
    TWaitWindow(const QString& caption, const QString& message, QWidget* parent = nullptr);

    QProgressBar* Animation = nullptr; // an endless bar: the program's progress is not known
    QLabel* StatusLabel = nullptr;
};

} // namespace selfupdate
