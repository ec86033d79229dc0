// The update wizard component: creates, configures and runs the wizard's window modally for
// one update, bound to an update engine and a text set.
#pragma once

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QWidget;

namespace selfupdate {

class TUpdateEngine;
class TUpdateWizardForm;
class TUpdateWizardLanguage;

enum TWizardBorderStyle { bsNone, bsSingle, bsDialog };
enum TWizardPosition { poDesigned, poScreenCenter, poOwnerFormCenter };

class TUpdateWizard : public QObject {
    Q_OBJECT

public:
    // The window runs over owner's window when owner is a widget.
    explicit TUpdateWizard(QObject* owner = nullptr);
    ~TUpdateWizard() override;

    // Cleared when the engine or the text set is destroyed.
    QPointer<TUpdateEngine> UpdateEngine;
    QPointer<TUpdateWizardLanguage> Language;
    QString Caption;
    QFont Font;
    TWizardPosition Position = poScreenCenter;
    TWizardBorderStyle BorderStyle = bsDialog;
    bool AutoStart = false;
    bool AutoRun = false;
    QPixmap BillBoard;
    int BillBoardTop = 27;
    int BillBoardLeft = 9;
    int BillBoardWidth = 116;
    int BillBoardHeight = 201;
    bool BillBoardStretch = false;
    bool BillBoardCenter = false;

    // Runs the wizard modally; returns when its window has closed. With InitPath the
    // program's folder becomes the working folder first. Throws EngineError("No update engine
    // assigned") without an engine.
    void Execute(bool InitPath);
    // Closes the running window.
    void CloseWizard();
    // Puts the texts of language into the window.
    static void InitLanguage(TUpdateWizardForm* AWizard, const TUpdateWizardLanguage* ALanguage);

    // The running window (null when none) and the screen scale factor of the last run.
    TUpdateWizardForm* WizardForm() const { return FWizardForm; }
    double DPIScale() const { return FDPIScale; }

signals:
    // The window is up and about to run modally; for hosts and tests that follow it.
    void WizardShown(selfupdate::TUpdateWizardForm* form);

private:
    void PlaceBillboard(TUpdateWizardForm* form) const;
    void ApplyFont(TUpdateWizardForm* form) const;
    void ApplyBorder(TUpdateWizardForm* form) const;
    void ApplyPosition(TUpdateWizardForm* form) const;

    QPointer<TUpdateWizardForm> FWizardForm;
    double FDPIScale = 1.0;
};

// The screen scale factor of a window: its screen's pixels per inch over 96, 1 when unknown.
double ScreenScale(const QWidget* window);

// A font's height in pixels (point sizes at 96 pixels per inch) times scale, rounded to the
// nearest integer with halves to even.
int ScaledFontHeight(const QFont& font, double scale);

} // namespace selfupdate
