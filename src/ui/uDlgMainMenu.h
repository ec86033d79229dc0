// The main window: six pages of identifier fields and commands on the left, the picture
// and notes of the active page on the right, menus above and hints below.
#pragma once

#include "ui/FieldCounters.h"
#include "ui/ResultMessage.h"

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QToolButton;
class TdlgInformation;

namespace scaling {
class TFormScaler;
}

namespace ui {

class MaskEdit;
class MBoxDlg;
class UpdateEntry;
class WaveList;

class TdlgMainMenu : public QMainWindow {
    Q_OBJECT
public:
    // `settingsFolder` holds controlo.dat while the program runs.
    explicit TdlgMainMenu(const std::filesystem::path& settingsFolder, QWidget* parent = nullptr);
    // At start-up the window's creation shows the information dialog created before it
    // (unless its box is ticked) and then destroys it.
    TdlgMainMenu(const std::filesystem::path& settingsFolder,
                 std::unique_ptr<TdlgInformation> startupInformation, QWidget* parent = nullptr);
    ~TdlgMainMenu() override;

    // One modal box with a single "OK" button; returns when the user has closed it.
    void ShowResultMessage(MessageKind kind, MessageSound sound, const QString& caption,
                           const QString& text);
    void ShowResultMessage(const ResultMessage& message);

    const FieldCounters& Counters() const { return counters_; }
    MBoxDlg* MBox() const { return MBoxDlg_; }
    WaveList* Sounds() const { return WaveList_; }
    // The update engine, the wizard and the start-up check.
    UpdateEntry* Updates() const { return Updates_; }

    // Recomputes the enabled state of every page command; runs whenever the event loop
    // is about to wait for input.
    void ApplicationIdle();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Window handlers.
    void FormCreate(std::unique_ptr<TdlgInformation> startupInformation);
    void ShowStartupInformation(std::unique_ptr<TdlgInformation> information);
    std::array<QTextEdit*, 6> FormulaPanes() const;
    void FormDestroy();
    void FormShow();
    bool FormKeyPress(QKeyEvent* event);
    void PageControlChange(int index);
    void FocusFirstField(int index);
    void ApplicationEventsHint(const QString& hint);

    // Frame.
    void PlaceFormScaler();
    void FormScalerExitResize(double sx, double sy);
    void BuildActions();
    void BuildMenus();
    void BuildFrame();
    void BuildStatusBar();
    void BuildPages();
    void BuildPageBI(QGroupBox* upper, QGroupBox* lower);
    void BuildPageCC(QGroupBox* upper, QGroupBox* lower);
    void BuildPageIBAN(QGroupBox* upper, QGroupBox* lower);
    void BuildPageNIF(QGroupBox* upper, QGroupBox* lower);
    void BuildPageNISS(QGroupBox* upper, QGroupBox* lower);
    void BuildPageNUIPC(QGroupBox* upper, QGroupBox* lower);
    void ConnectFields();
    QAction* MakeAction(const char* name, const QString& caption, const QString& hint);
    // Runs a page command: its update handler once more, then, if enabled, its execute
    // handler, with escaping errors shown in the standard error box.
    void RunCommand(QAction* action, void (TdlgMainMenu::*updateHandler)(),
                    void (TdlgMainMenu::*executeHandler)());

    // Menu commands.
    void ActionExitExecute();
    void ActionInfoExecute();
    void ActionUpdatesExecute();
    void ActionAcercaExecute();

    // Field change handlers: each recomputes its own counter.
    void meNumberCalcBIChange();
    void meNumberCheckBIChange();
    void meDCCheckBIChange();
    void meNumberCheckCCChange();
    void meLetrasCheckCCChange();
    void meNumberCheckIBAN1Change();
    void meNumberCalcNIFChange();
    void meNumberCheckNIFChange();
    void meNumberCalcNISSChange();
    void meNumberCheckNISSChange();
    void meDCCheckNISSChange();
    void meNumberCalcNUIPCChange();
    void meYearCalcNUIPCChange();
    void meNumberCheckNUIPCChange();
    void meYearCheckNUIPCChange();
    void meDCCheckNUIPCChange();

    // Key handlers of the Calcular inputs.
    void meNumberCalcBIKeyPress(QChar key);
    void meNumberCalcNIFKeyPress(QChar key);
    void meNumberCalcNISSKeyPress(QChar key);
    void meNumberCalcNUIPCKeyPress(QChar key);

    // Page commands.
    void ActionCalcBIUpdate();
    void ActionCheckBIUpdate();
    void ActionCheckCCUpdate();
    void ActionCheckIBANUpdate();
    void ActionCalcNIFUpdate();
    void ActionCheckNIFUpdate();
    void ActionCalcNISSUpdate();
    void ActionCheckNISSUpdate();
    void ActionCalcNUIPCUpdate();
    void ActionCheckNUIPCUpdate();
    void ActionCalcBIExecute();
    void ActionCheckBIExecute();
    void ActionCheckCCExecute();
    void ActionCheckIBANExecute();
    void ActionCalcNIFExecute();
    void ActionCheckNIFExecute();
    void ActionCalcNISSExecute();
    void ActionCheckNISSExecute();
    void ActionCalcNUIPCExecute();
    void ActionCheckNUIPCExecute();

    std::filesystem::path settingsFolder_;
    FieldCounters counters_;
    bool shownOnce_ = false;
    QString tabMetrics_; // the tab metrics the pages' sheet carries, empty when designed

    // Components.
    MBoxDlg* MBoxDlg_ = nullptr;
    WaveList* WaveList_ = nullptr;
    UpdateEntry* Updates_ = nullptr;
    scaling::TFormScaler* FormScaler = nullptr;

    // The action list and its actions.
    QObject* ActionManager_ = nullptr;
    QAction* ActionCalcBI = nullptr;
    QAction* ActionCheckBI = nullptr;
    QAction* ActionCheckCC = nullptr;
    QAction* ActionCheckIBAN = nullptr;
    QAction* ActionCalcNIF = nullptr;
    QAction* ActionCheckNIF = nullptr;
    QAction* ActionCalcNISS = nullptr;
    QAction* ActionCheckNISS = nullptr;
    QAction* ActionCalcNUIPC = nullptr;
    QAction* ActionCheckNUIPC = nullptr;
    QAction* ActionInfo = nullptr;
    QAction* ActionUpdates = nullptr;
    QAction* ActionAcerca = nullptr;
    QAction* ActionExit = nullptr;

    // Frame.
    QTabWidget* PageControl = nullptr;
    QLabel* imgRight = nullptr;
    QTextBrowser* reNotes = nullptr;
    QLabel* statusPanel0_ = nullptr;
    QTextBrowser* formulaPanes_[6] = {};

    // Fields and result labels.
    MaskEdit* meNumberCalcBI = nullptr;
    MaskEdit* meNumberCheckBI = nullptr;
    MaskEdit* meDCCheckBI = nullptr;
    QLabel* lblDCBI = nullptr;
    QLabel* lblTodoBI = nullptr;
    MaskEdit* meNumberCheckCC = nullptr;
    MaskEdit* meLetrasCheckCC = nullptr;
    MaskEdit* meNumberCheckIBAN1 = nullptr;
    QLineEdit* edtNumberCheckIBAN2 = nullptr;
    MaskEdit* meNumberCalcNIF = nullptr;
    MaskEdit* meNumberCheckNIF = nullptr;
    QLabel* lblDCNIF = nullptr;
    QLabel* lblTodoNIF = nullptr;
    MaskEdit* meNumberCalcNISS = nullptr;
    MaskEdit* meNumberCheckNISS = nullptr;
    MaskEdit* meDCCheckNISS = nullptr;
    QLabel* lblDCNISS = nullptr;
    QLabel* lblTodoNISS = nullptr;
    MaskEdit* meNumberCalcNUIPC = nullptr;
    MaskEdit* meYearCalcNUIPC = nullptr;
    MaskEdit* meNumberCheckNUIPC = nullptr;
    MaskEdit* meYearCheckNUIPC = nullptr;
    MaskEdit* meDCCheckNUIPC = nullptr;
    QLabel* lblDCNUIPC = nullptr;
    QLabel* lblTodoNUIPC = nullptr;
};

} // namespace ui
