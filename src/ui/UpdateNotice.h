// The notice of a new version that the start-up check found after the window was up: a
// strip in the main window that never takes the focus or the keys, so a person typing numbers
// goes on typing. It offers "Actualizar", "Agora não" and "Ignorar esta versão".
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace ui {

// "Está disponível a versão 1.0.1." (or, without a version, "uma nova versão"); an
// installation its user cannot write says so in the same notice instead of offering to update.
QString UpdateNoticeText(const QString& version, bool canUpdate);

class UpdateNotice : public QFrame {
    Q_OBJECT
public:
    UpdateNotice(const QString& version, bool canUpdate, QWidget* window);

    QLabel* Message = nullptr;
    QPushButton* UpdateButton = nullptr; // absent when the installation cannot be updated
    QPushButton* LaterButton = nullptr;
    QPushButton* SkipButton = nullptr;

signals:
    void UpdateChosen();
    void SkipChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceInWindow();
};

} // namespace ui
