// The main window: six pages of identifier fields and commands on the left, the picture
// and notes of the active page on the right, menus above and hints below.
#pragma once

#include "ui/FieldCounters.h"
#include "ui/PageDescriptions.h"
#include "ui/ResultMessage.h"
#include "ui/content/ContentPages.h"

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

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

enum class GroupSide { upper, lower };

// A group box of a page as built: its description and the widgets its handlers use.
struct BuiltGroup {
    const PageGroup* description = nullptr;
    std::vector<const Piece*> pieces; // the group's fields, in order
    std::vector<QLineEdit*> fields;   // their widgets
    QLabel* resultDigit = nullptr;
    QLabel* resultNumber = nullptr;
    QAction* action = nullptr;
    // The command's update and execute handlers.
    std::function<void()> update;
    std::function<void()> execute;
};

struct BuiltPage {
    const PageDescription* description = nullptr;
    BuiltGroup upper;
    BuiltGroup lower;

    BuiltGroup& Side(GroupSide side) { return side == GroupSide::upper ? upper : lower; }
};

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
    std::array<QTextEdit*, content::kPageCount> FormulaPanes() const;
    void FormDestroy();
    void FormShow();
    bool FormKeyPress(QKeyEvent* event);
    void PageControlChange(int index);
    void FocusFirstField(int index);
    void ApplicationEventsHint(const QString& hint);

    // Frame.
    void PlaceFormScaler();
    void FormScalerExitResize(double sx, double sy);
    // Also starts pages_: a row per page description, holding its commands.
    void BuildActions();
    void BuildMenus();
    void BuildFrame();
    void BuildStatusBar();
    // Every page of pages_ from its description (PageDescriptions): outline, pieces, command
    // buttons, paste groups and tab order, with each field and command wired to its handlers.
    void BuildPages();
    void BuildGroup(QGroupBox* box, BuiltGroup& group);
    // The described handlers of one page, for wiring its fields and commands.
    struct DescribedHandlers;
    // nullptr for a page without described handlers.
    static const DescribedHandlers* HandlersOf(checkdigit::IdType type);
    void ConnectPage(BuiltPage& page);
    QAction* MakeAction(const char* name, const QString& caption, const QString& hint);
    // Runs a page command: its update handler once more, then, if enabled, its execute
    // handler, with escaping errors shown in the standard error box.
    void RunCommand(const BuiltGroup& command);

    // Menu commands.
    void ActionExitExecute();
    void ActionInfoExecute();
    void ActionUpdatesExecute();
    void ActionAcercaExecute();

    // The one handler of each kind, for every page: a field's counter, the clearing of a
    // Calcular result, a command's enabled state, and the two commands.
    void FieldChange(checkdigit::IdType type, GroupSide side, std::size_t field);
    void CalcKeyPress(checkdigit::IdType type, QChar key);
    void CommandUpdate(checkdigit::IdType type, GroupSide side);
    void CalcExecute(checkdigit::IdType type);
    void CheckExecute(checkdigit::IdType type);
    BuiltPage& PageOfType(checkdigit::IdType type);
    static QString FieldText(const QLineEdit* field);
    static std::vector<QString> FieldTexts(const BuiltGroup& group);

    using IdType = checkdigit::IdType;
    // The handlers by their described names, each forwarding to the one of its kind.
    void meNumberCalcBIChange() { FieldChange(IdType::bi, GroupSide::upper, 0); }
    void meNumberCheckBIChange() { FieldChange(IdType::bi, GroupSide::lower, 0); }
    void meDCCheckBIChange() { FieldChange(IdType::bi, GroupSide::lower, 1); }
    void meNumberCheckCCChange() { FieldChange(IdType::cc, GroupSide::lower, 0); }
    void meLetrasCheckCCChange() { FieldChange(IdType::cc, GroupSide::lower, 1); }
    void meNumberCheckIBAN1Change() { FieldChange(IdType::iban, GroupSide::lower, 0); }
    void meNumberCalcNIFChange() { FieldChange(IdType::nif, GroupSide::upper, 0); }
    void meNumberCheckNIFChange() { FieldChange(IdType::nif, GroupSide::lower, 0); }
    void meNumberCalcNISSChange() { FieldChange(IdType::niss, GroupSide::upper, 0); }
    void meNumberCheckNISSChange() { FieldChange(IdType::niss, GroupSide::lower, 0); }
    void meDCCheckNISSChange() { FieldChange(IdType::niss, GroupSide::lower, 1); }
    void meNumberCalcNUIPCChange() { FieldChange(IdType::nuipc, GroupSide::upper, 0); }
    void meYearCalcNUIPCChange() { FieldChange(IdType::nuipc, GroupSide::upper, 1); }
    void meNumberCheckNUIPCChange() { FieldChange(IdType::nuipc, GroupSide::lower, 0); }
    void meYearCheckNUIPCChange() { FieldChange(IdType::nuipc, GroupSide::lower, 1); }
    void meDCCheckNUIPCChange() { FieldChange(IdType::nuipc, GroupSide::lower, 2); }

    void meNumberCalcBIKeyPress(QChar key) { CalcKeyPress(IdType::bi, key); }
    void meNumberCalcNIFKeyPress(QChar key) { CalcKeyPress(IdType::nif, key); }
    void meNumberCalcNISSKeyPress(QChar key) { CalcKeyPress(IdType::niss, key); }
    // Serves both the NUIPC number and year.
    void meNumberCalcNUIPCKeyPress(QChar key) { CalcKeyPress(IdType::nuipc, key); }

    void ActionCalcBIUpdate() { CommandUpdate(IdType::bi, GroupSide::upper); }
    void ActionCheckBIUpdate() { CommandUpdate(IdType::bi, GroupSide::lower); }
    void ActionCheckCCUpdate() { CommandUpdate(IdType::cc, GroupSide::lower); }
    void ActionCheckIBANUpdate() { CommandUpdate(IdType::iban, GroupSide::lower); }
    void ActionCalcNIFUpdate() { CommandUpdate(IdType::nif, GroupSide::upper); }
    void ActionCheckNIFUpdate() { CommandUpdate(IdType::nif, GroupSide::lower); }
    void ActionCalcNISSUpdate() { CommandUpdate(IdType::niss, GroupSide::upper); }
    void ActionCheckNISSUpdate() { CommandUpdate(IdType::niss, GroupSide::lower); }
    void ActionCalcNUIPCUpdate() { CommandUpdate(IdType::nuipc, GroupSide::upper); }
    void ActionCheckNUIPCUpdate() { CommandUpdate(IdType::nuipc, GroupSide::lower); }
    void ActionCalcBIExecute() { CalcExecute(IdType::bi); }
    void ActionCheckBIExecute() { CheckExecute(IdType::bi); }
    void ActionCheckCCExecute() { CheckExecute(IdType::cc); }
    void ActionCheckIBANExecute() { CheckExecute(IdType::iban); }
    void ActionCalcNIFExecute() { CalcExecute(IdType::nif); }
    void ActionCheckNIFExecute() { CheckExecute(IdType::nif); }
    void ActionCalcNISSExecute() { CalcExecute(IdType::niss); }
    void ActionCheckNISSExecute() { CheckExecute(IdType::niss); }
    void ActionCalcNUIPCExecute() { CalcExecute(IdType::nuipc); }
    void ActionCheckNUIPCExecute() { CheckExecute(IdType::nuipc); }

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
    QAction* ActionInfo = nullptr;
    QAction* ActionUpdates = nullptr;
    QAction* ActionAcerca = nullptr;
    QAction* ActionExit = nullptr;

    // Frame.
    QTabWidget* PageControl = nullptr;
    QLabel* imgRight = nullptr;
    QTextBrowser* reNotes = nullptr;
    QLabel* statusPanel0_ = nullptr;
    std::array<QTextBrowser*, content::kPageCount> formulaPanes_{};

    // The pages as built, in the order of their tabs.
    std::vector<BuiltPage> pages_;
};

} // namespace ui
