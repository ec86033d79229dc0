#include "ui/uDlgMainMenu.h"

#include "ui/Fonts.h"
#include "ui/Glyphs.h"
#include "ui/Hint.h"
#include "ui/ListCheckEntry.h"
#include "ui/MBoxDlg.h"
#include "ui/MaskEdit.h"
#include "ui/PageLeaveGuard.h"
#include "ui/PageWidgets.h"
#include "ui/PortugueseStandardTexts.h"
#include "ui/StandardBoxes.h"
#include "ui/StyleManager.h"
#include "ui/UpdateEntry.h"
#include "ui/WaveList.h"

#include "scaling/FormScaler.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "settings/SettingsDC.h"
#include "settings/SettingsFiles.h"

#include "ui/content/ContentPages.h"
#include "ui/content/FormulaLinks.h"
#include "ui/content/PictureLabel.h"
#include "ui/content/WebAddresses.h"
#include "ui/content/uDlgAbout.h"
#include "ui/content/uDlgInformation.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

constexpr int kClientWidth = 668;
constexpr int kClientHeight = 621;
constexpr int kPageControlWidth = 363;
constexpr int kRightPanelMinWidth = 292;
constexpr int kStatusBarHeight = 19;
constexpr int kHintPanelWidth = 250;
constexpr int kAttributionWidth = 50;

const QString kAttribution = QStringLiteral("© Tessalune");

QWidget* FixedStrip(QWidget* parent, const char* name, int height) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QString::fromLatin1(name));
    strip->setFixedHeight(height);
    return strip;
}

// Mirrors a command action in a menu item of its own name, as menu items take their
// caption, shortcut, hint, state and command from the action they are bound to; the item's
// caption carries its mnemonic (`mnemonic` is the character after '&'), the action's does not.
QAction* BindMenuItem(QMenu* menu, const char* name, QAction* command, QChar mnemonic) {
    const auto withMnemonic = [mnemonic](QString caption) {
        const qsizetype at = caption.indexOf(mnemonic);
        return at < 0 ? caption : caption.insert(at, QLatin1Char('&'));
    };
    auto* item = menu->addAction(withMnemonic(command->text()));
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(command->shortcut());
    item->setStatusTip(command->statusTip());
    item->setEnabled(command->isEnabled());
    QObject::connect(command, &QAction::changed, item, [item, command, withMnemonic] {
        item->setText(withMnemonic(command->text()));
        item->setEnabled(command->isEnabled());
    });
    QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
    return item;
}

} // namespace

TdlgMainMenu::TdlgMainMenu(const std::filesystem::path& settingsFolder, QWidget* parent)
    : TdlgMainMenu(settingsFolder, nullptr, parent) {}

TdlgMainMenu::TdlgMainMenu(const std::filesystem::path& settingsFolder,
                           std::unique_ptr<TdlgInformation> startupInformation, QWidget* parent)
    : QMainWindow(parent), settingsFolder_(settingsFolder) {
    InstallPortugueseStandardTexts();
    setObjectName(QStringLiteral("dlgMainMenu"));
    setWindowTitle(QStringLiteral("Tessalune - Cálculo e verificação de dígitos de controlo"));
    setWindowIcon(ProgramIcon());
    setFont(UiFont());

    WaveList_ = new WaveList(this);
    WaveList_->setObjectName(QStringLiteral("WaveList"));
    MBoxDlg_ = new MBoxDlg(WaveList_, this);
    MBoxDlg_->setObjectName(QStringLiteral("MBoxDlg"));

    Updates_ = new UpdateEntry(this);
    Updates_->SetSettingsFile(settings::PathsBeside(settingsFolder_).plain);

    ActionManager_ = new QObject(this);
    ActionManager_->setObjectName(QStringLiteral("ActionManager"));
    BuildActions();
    BuildMenus();
    BuildFrame();
    BuildStatusBar();
    BuildPages();

    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    move(0, 0);
    PlaceFormScaler();

    // Key preview and hint suppression see events before the window's controls do.
    qApp->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &TdlgMainMenu::ApplicationIdle);
    connect(PageControl, &QTabWidget::currentChanged, this, &TdlgMainMenu::PageControlChange);

    FormCreate(std::move(startupInformation));
}

TdlgMainMenu::~TdlgMainMenu() {
    qApp->removeEventFilter(this);
    FormDestroy();
}

// Keeps the controls in proportion to the window and the screen's density; the window was
// designed with a client area of 668 x 621 pixels at 96 pixels per inch.
void TdlgMainMenu::PlaceFormScaler() {
    FormScaler = new scaling::TFormScaler(this);
    FormScaler->DesignFrmW = kClientWidth;
    FormScaler->DesignFrmH = kClientHeight;
    FormScaler->DesignDpiW = 96;
    FormScaler->DesignDpiH = 96;
    FormScaler->OnExitResize = [this](QObject*, double sx, double sy) {
        FormScalerExitResize(sx, sy);
    };
    FormScaler->Loaded();
}

// The style's tab metrics are pixels: below the designed size they shrink with the
// window, so all six tabs stay in view without scroll buttons.
void TdlgMainMenu::FormScalerExitResize(double sx, double sy) {
    const QString metrics = CyanDuskTabMetrics(sx, sy);
    if (metrics != tabMetrics_) {
        tabMetrics_ = metrics;
        StylePages(PageControl, metrics);
    }
}

void TdlgMainMenu::FormCreate(std::unique_ptr<TdlgInformation> startupInformation) {
    try {
        const settings::SettingsPaths paths = settings::PathsBeside(settingsFolder_);
        settings::MainSettings position{x(), y()};
        settings::ReadMainSettings(paths.plain, position);
        move(position.left, position.top);
        // Before anything of the window is shown; a server slow to answer does not hold it.
        Updates_->StartupCheck();
        // An update taken at start-up ends the program here, for the updater to replace it.
        if (selfupdate::TUpdateEngine::ApplicationTerminated())
            return;
        Updates_->TellAboutRollback();
        content::InstallFormulaLink(formulaPanes_[0], content::BIReferenceAddress());
        content::InstallFormulaLink(formulaPanes_[5], content::NUIPCReferenceAddress());
        ShowStartupInformation(std::move(startupInformation));
        content::LoadStartNotes(reNotes);
    } catch (const std::exception& error) {
        ShowStandardError(QString::fromUtf8(error.what()));
    }
}

void TdlgMainMenu::ShowStartupInformation(std::unique_ptr<TdlgInformation> information) {
    if (information && information->ShowAtStartUp()) {
        information->exec();
    }
    // Destroying the dialog stores its position and check box.
}

std::array<QTextEdit*, content::kPageCount> TdlgMainMenu::FormulaPanes() const {
    std::array<QTextEdit*, content::kPageCount> panes{};
    std::copy(formulaPanes_.begin(), formulaPanes_.end(), panes.begin());
    return panes;
}

void TdlgMainMenu::FormDestroy() {
    try {
        const settings::SettingsPaths paths = settings::PathsBeside(settingsFolder_);
        settings::WriteMainSettings(paths.plain, settings::MainSettings{x(), y()});
        settings::StoreEncryptedSettings(paths);
    } catch (const std::exception& error) {
        ShowStandardError(QString::fromUtf8(error.what()));
    }
}

void TdlgMainMenu::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TdlgMainMenu::FormShow() {
    content::LoadPictureAndFormulas(imgRight, FormulaPanes());
    FocusFirstField(PageControl->currentIndex());
}

void TdlgMainMenu::PageControlChange(int index) {
    content::LoadSidePanel(imgRight, reNotes, index);
    FocusFirstField(index);
}

// The first field of the visible page takes the keys at start and after a page switch.
void TdlgMainMenu::FocusFirstField(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return;
    const BuiltPage& page = pages_[static_cast<std::size_t>(index)];
    const BuiltGroup& first = page.upper.fields.empty() ? page.lower : page.upper;
    if (!first.fields.empty())
        first.fields.front()->setFocus(Qt::TabFocusReason);
}

void TdlgMainMenu::ApplicationEventsHint(const QString& hint) {
    statusPanel0_->setText(hint);
}

bool TdlgMainMenu::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ApplicationEventsHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TdlgMainMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        return FormKeyPress(static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::ToolTip) {
        // Every hint's short part is empty, so no tooltip is shown.
        auto* button = qobject_cast<QToolButton*>(widget);
        return button && button->defaultAction() &&
               SplitHint(button->defaultAction()->property("hint").toString()).shortPart.isEmpty();
    }
    return false;
}

// Enter moves on like Tab and never reaches the focused control, so it cannot run a
// command.
bool TdlgMainMenu::FormKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        return false;
    }
    focusNextChild();
    return true;
}

QAction* TdlgMainMenu::MakeAction(const char* name, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, ActionManager_);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("hint", hint);
    const HintParts parts = SplitHint(hint);
    action->setToolTip(parts.shortPart);
    action->setStatusTip(parts.longPart);
    return action;
}

void TdlgMainMenu::BuildActions() {
    const QIcon calc = GlyphIcon(QStringLiteral("calc"));
    const QIcon check = GlyphIcon(QStringLiteral("check"));
    const QString calcCaption = QStringLiteral("Calcular");
    const QString checkCaption = QStringLiteral("Verificar");
    // The page commands, page by page in the order of the tabs; every counter starts at zero,
    // so every command starts disabled.
    for (const PageDescription& description : PageDescriptions()) {
        BuiltPage& page = pages_.emplace_back();
        page.description = &description;
        page.upper.description = &description.upper;
        page.lower.description = &description.lower;
        for (BuiltGroup* group : {&page.upper, &page.lower}) {
            const PageGroup& command = *group->description;
            if (command.command == CommandKind::none)
                continue;
            const bool calculate = command.command == CommandKind::calculate;
            group->action = MakeAction(command.action, calculate ? calcCaption : checkCaption,
                                       QString::fromUtf8(command.hint));
            group->action->setIcon(calculate ? calc : check);
            // The buttons show their caption from the icon text: with its mnemonic, Alt+C runs
            // the visible page's "Calcular" and Alt+V its "Verificar", while Enter still only
            // moves on.
            group->action->setIconText(QLatin1Char('&') + group->action->text());
            group->action->setEnabled(false);
        }
    }
    ActionInfo = MakeAction("ActionInfo", QStringLiteral("Informação..."), QString());
    ActionUpdates = MakeAction("ActionUpdates", QStringLiteral("Actualização..."), QString());
    ActionAcerca = MakeAction("ActionAcerca", QStringLiteral("Acerca..."), QString());
    ActionExit = MakeAction("ActionExit", QStringLiteral("Fechar"), QString());
    ActionExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    connect(ActionExit, &QAction::triggered, this, [this] { ActionExitExecute(); });
    connect(ActionInfo, &QAction::triggered, this, [this] { ActionInfoExecute(); });
    connect(ActionUpdates, &QAction::triggered, this, [this] { ActionUpdatesExecute(); });
    connect(ActionAcerca, &QAction::triggered, this, [this] { ActionAcercaExecute(); });
}

void TdlgMainMenu::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("&Ficheiro"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* checkList = file->addAction(QStringLiteral("&Verificar lista..."));
    checkList->setObjectName(QStringLiteral("ActionCheckList"));
    checkList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(checkList, &QAction::triggered, this, [this] { OpenListChecker(this, PageControl); });
    BindMenuItem(file, "fechar1", ActionExit, QLatin1Char('F'));
    QMenu* help = bar->addMenu(QStringLiteral("A&juda"));
    help->setObjectName(QStringLiteral("Ajuda1"));
    BindMenuItem(help, "Info1", ActionInfo, QLatin1Char('I'));
    BindMenuItem(help, "updates", ActionUpdates, QLatin1Char('t'));
    BindMenuItem(help, "About1", ActionAcerca, QLatin1Char('A'));
    // F10 opens the first menu, for a person who works from the keyboard.
    auto* openMenus = new QShortcut(QKeySequence(Qt::Key_F10), this);
    openMenus->setObjectName(QStringLiteral("MenuKey"));
    connect(openMenus, &QShortcut::activated, bar,
            [bar, file] { bar->setActiveAction(file->menuAction()); });
}

void TdlgMainMenu::BuildFrame() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FixedStrip(client, "pnlTop", 10));

    auto* splitterLeft = new QSplitter(Qt::Horizontal, client);
    splitterLeft->setObjectName(QStringLiteral("SplitterLeft"));
    splitterLeft->setChildrenCollapsible(false);
    splitterLeft->setHandleWidth(3);
    column->addWidget(splitterLeft, 1);

    PageControl = new QTabWidget(splitterLeft);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setDocumentMode(false);
    PageControl->setMinimumWidth(200);
    StylePages(PageControl);
    InstallPageLeaveGuard(PageControl);

    auto* right = new QWidget(splitterLeft);
    right->setObjectName(QStringLiteral("pnlAllRight"));
    right->setMinimumWidth(kRightPanelMinWidth);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);

    auto* splitterTop = new QSplitter(Qt::Vertical, right);
    splitterTop->setObjectName(QStringLiteral("SplitterTop"));
    splitterTop->setHandleWidth(3);
    splitterTop->setChildrenCollapsible(false);
    rightColumn->addWidget(splitterTop);

    imgRight = new content::PictureLabel(splitterTop);
    imgRight->setObjectName(QStringLiteral("imgRight"));
    imgRight->setMinimumSize(286, 208);
    imgRight->setAlignment(Qt::AlignCenter);

    auto* notes = new QWidget(splitterTop);
    auto* notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(0);
    notesColumn->addWidget(FixedStrip(notes, "pnlRightTop", 10));
    reNotes = MakeRichPane(notes, QStringLiteral("reNotes"));
    reNotes->setFocusPolicy(Qt::ClickFocus); // not reachable with Tab
    QPalette face = reNotes->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Button));
    reNotes->setPalette(face);
    notesColumn->addWidget(reNotes, 1);
    splitterTop->setStretchFactor(1, 1);
    splitterTop->handle(1)->setCursor(Qt::SizeVerCursor);

    splitterLeft->setStretchFactor(1, 1);
    splitterLeft->setSizes({kPageControlWidth, kClientWidth - kPageControlWidth - 3});
    setCentralWidget(client);
}

void TdlgMainMenu::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    // The status bar keeps the standard colours of its platform.
    bar->setPalette(style()->standardPalette());
    bar->setAutoFillBackground(true);
    statusPanel0_ = new QLabel(bar);
    statusPanel0_->setObjectName(QStringLiteral("StatusBarPanel0"));
    statusPanel0_->setFixedWidth(kHintPanelWidth);
    statusPanel0_->setFont(UiFont());
    bar->addWidget(statusPanel0_);
    // Panel 1 follows panel 0 directly; the rest of the bar stays empty. It is 50 pixels
    // wide, or as wide as its text needs so the attribution is never cut.
    auto* attribution = new QLabel(kAttribution, bar);
    attribution->setObjectName(QStringLiteral("StatusBarPanel1"));
    attribution->setAlignment(Qt::AlignCenter);
    attribution->setFont(UiFont());
    attribution->setContentsMargins(4, 0, 4, 0);
    attribution->setFixedWidth(qMax(kAttributionWidth, attribution->sizeHint().width()));
    bar->addWidget(attribution);
}

void TdlgMainMenu::RunCommand(const BuiltGroup& command) {
    command.update();
    if (!command.action->isEnabled()) {
        return;
    }
    RunHandler(command.execute);
}

void TdlgMainMenu::ShowResultMessage(MessageKind kind, MessageSound sound, const QString& caption,
                                     const QString& text) {
    MBoxDlg_->setButtons(mbOK);
    MBoxDlg_->setDialogType(kind == MessageKind::information ? DialogType::information
                                                             : DialogType::warning);
    MBoxDlg_->setWaveIndex(static_cast<int>(sound));
    MBoxDlg_->Execute(caption, text);
}

void TdlgMainMenu::ShowResultMessage(const ResultMessage& message) {
    ShowResultMessage(message.kind, message.sound, message.caption, message.text);
}

void TdlgMainMenu::ActionExitExecute() {
    close();
}

void TdlgMainMenu::ActionInfoExecute() {
    ExecInformationDialog(settings::PathsBeside(settingsFolder_).plain, nullptr,
                          &ShowStandardError);
}

void TdlgMainMenu::ActionUpdatesExecute() {
    try {
        switch (Updates_->MenuCheck()) {
        case MenuAnswer::noNewVersion:
            ShowResultMessage(MessageKind::information, MessageSound::warning, kNoNewVersionCaption,
                              kNoNewVersionText);
            break;
        case MenuAnswer::failed: {
            // Never "O programa está actualizado" after a check that did not reach the server.
            const QString reason = Updates_->LastFailure();
            ShowResultMessage(MessageKind::warning, MessageSound::error, kCheckFailedCaption,
                              reason.isEmpty()
                                  ? kCheckFailedText
                                  : kCheckFailedText + QStringLiteral("\r\r") + reason);
            break;
        }
        case MenuAnswer::newVersion:
        case MenuAnswer::cancelled:
        case MenuAnswer::busy:
            break;
        }
    } catch (const std::exception& error) {
        ShowStandardError(QString::fromUtf8(error.what()));
    }
}

void TdlgMainMenu::ActionAcercaExecute() {
    ExecAboutBox(this);
}

} // namespace ui
