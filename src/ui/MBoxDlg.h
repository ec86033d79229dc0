// The main window's message box: configured once, then executed for each message. It
// keeps its buttons, dialog type and sound index from one message to the next.
#pragma once

#include <QObject>
#include <QString>

class QDialog;

namespace ui {

class WaveList;

enum class DialogType { warning, error, information, confirmation, custom };

enum BoxButton { mbYes = 1, mbNo = 2, mbOK = 4 };

class MBoxDlg : public QObject {
    Q_OBJECT
public:
    MBoxDlg(WaveList* sounds, QObject* parent = nullptr);

    void setButtons(int buttons) { buttons_ = buttons; }
    int buttons() const { return buttons_; }
    void setDialogType(DialogType type) { dialogType_ = type; }
    DialogType dialogType() const { return dialogType_; }
    void setPlaySound(bool on) { playSound_ = on; }
    // Negative indices are ignored, so the previous sound stays selected.
    void setWaveIndex(int index);
    int waveIndex() const { return waveIndex_; }

    // Shows the modal box, starting the selected sound first; returns when it is closed.
    void Execute(const QString& caption, const QString& text);

    static QString TypeName(DialogType type);

private:
    void build(QDialog& box, const QString& text) const;

    WaveList* sounds_;
    int buttons_ = mbYes | mbNo | mbOK;
    DialogType dialogType_ = DialogType::information;
    bool playSound_ = true;
    int waveIndex_ = 0;
};

} // namespace ui
