// The information dialog: what check digits are and which identifiers the program handles.
// Created for each showing; its creation reads the dialog's position and the state of
// "Não mostrar no início do programa" from the settings file, its destruction writes them.
#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>

class QCheckBox;
class QPushButton;
class QTextBrowser;

// Shows an error that ended a creation or destruction step (the settings file could not be
// written); by default the application's standard error box.
using ErrorReporter = std::function<void(const QString& message)>;

// When the dialog's controls are made: with the dialog, or on its first showing (at start-up,
// where the dialog usually only reads and writes its settings and is never shown).
enum class InformationControls { withDialog, whenShown };

class TdlgInformation : public QDialog {
    Q_OBJECT
public:
    explicit TdlgInformation(std::filesystem::path settingsFile, QWidget* parent = nullptr,
                             ErrorReporter reportError = {},
                             InformationControls controls = InformationControls::withDialog);
    ~TdlgInformation() override;

    // At start-up the dialog is shown only while its box is not ticked.
    bool ShowAtStartUp() const;

    // Null until the controls are made (InformationControls).
    QTextBrowser* reInfo = nullptr;
    QCheckBox* cbVisible = nullptr; // ticked: do not show this dialog at start-up
    QPushButton* sbClose = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MakeControls();
    void BuildLayout();
    bool Checked() const;
    void SetChecked(bool checked);
    void FormCreate();
    void FormDestroy();
    void sbCloseClick();
    void Report(const QString& message) const;

    std::filesystem::path settingsFile_;
    ErrorReporter reportError_;
    bool textLoaded_ = false;
    bool checked_ = false; // the box's state while there are no controls yet
};

// The menu command "Informação ...": a new dialog, shown modally and destroyed when it
// closes, also when showing it fails.
void ExecInformationDialog(const std::filesystem::path& settingsFile, QWidget* parent = nullptr,
                           ErrorReporter reportError = {});
