/*
 * Builds the update wizard's dialog in code and drives one update step by step. Each button
 * handler runs one step of the UpdateSequence built around the bound engine, then shows the next
 * page of the stacked widget or closes. The steps call sequence_ and the engine directly, so
 * SetUpdateEngine with an engine comes before the window is shown. The flags done_,
 * connectionOpen_, downloading_, closePending_ and FCancelled are shared across steps: a close
 * during a download only cancels and waits, and the Download step finishes that close when the
 * transfer returns. With FAutoStart and FAutoRun, the same handlers chain themselves after short
 * pauses.
 */
#include "selfupdate/gui/UpdateWizardForm.h"

#include "richtext/RtfReader.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/PortugueseTexts.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/engine/UpdateSequence.h"
#include "selfupdate/gui/WizardBillboard.h"
#include "selfupdate/gui/WizardTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace selfupdate {

namespace {

// The dialog's fixed client size in pixels. The constructor locks the window to it, so every child
// geometry below is absolute.
constexpr int kClientWidth = 474;
constexpr int kClientHeight = 284;
constexpr int kLabelHeight = 17;
// FileLabel keeps this width whether it sits beside its caption or under the file bar.
// FileProgressHandler elides names to fit it.
constexpr int kFileLabelWidth = 166;
// Each automatic step waits this long in Pause before pressing the next button, so AutoStart and
// AutoRun pages stay visible briefly.
constexpr int kPauseMs = 350;

// The hourglass for as long as the engine works.
class WaitCursor {
public:
    // Override cursors stack in QApplication, so each object must undo its own override exactly
    // once.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // restore() can be called early, before a message box. It clears active_, so the destructor
    // then does nothing and the override stack stays balanced.
    void restore() {
        if (active_)
            QApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

// Creates a child owned by parent, so Qt deletes it with the parent. The object name lets
// findChild locate the control by name.
template <typename W>
W* Make(QWidget* parent, const char* name) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Pages are added in construction order, so TabSheet1 is index 0 and TabSheet7 is index 6.
QWidget* MakePage(QStackedWidget* pages, const char* name) {
    auto* page = Make<QWidget>(pages, name);
    pages->addWidget(page);
    return page;
}

// A label runs from x to the page's 313-pixel right edge. At x = 0 it is 313 wide; at x = 20 it
// would be 293.
QLabel* MakeLabel(QWidget* page, const char* name, int x, int y) {
    auto* label = Make<QLabel>(page, name);
    label->setGeometry(x, y, 313 - x, kLabelHeight);
    return label;
}

// Every page's action button starts at the same bottom-right spot, with its right edge at x = 314.
// SetButtonCaption widens it leftwards from there.
QPushButton* MakeActionButton(QWidget* page, const char* name) {
    auto* button = Make<QPushButton>(page, name);
    button->setGeometry(224, 224, 91, 25);
    return button;
}

// A plain-text pane: read-only and unwrapped, with both scroll bars always shown. Its custom
// context menu policy lets the constructor attach the save-and-open menu.
QPlainTextEdit* MakeMemo(QWidget* page, const char* name) {
    auto* memo = Make<QPlainTextEdit>(page, name);
    memo->setGeometry(0, 24, 313, 193);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    return memo;
}

// Sits over the memo at the same spot and starts hidden; ShowRich and ShowPlain decide which of
// the pair is visible. It has no context menu, so only plain text can be saved and opened.
QTextEdit* MakeRichEdit(QWidget* page, const char* name) {
    auto* view = Make<QTextEdit>(page, name);
    view->setGeometry(0, 24, 313, 194);
    view->setReadOnly(true);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->hide();
    return view;
}

QProgressBar* MakeBar(QWidget* page, const char* name, int y) {
    auto* bar = Make<QProgressBar>(page, name);
    bar->setGeometry(0, y, 313, 17);
    bar->setTextVisible(false);
    return bar;
}

// Narrows a 64-bit count to the int range a QProgressBar takes. Negatives become 0; anything past
// INT32_MAX becomes INT32_MAX.
int Clamped(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// A bar of maximum 0 would turn into a busy indicator; an unknown size shows an empty bar.
void SetProgress(QProgressBar* bar, std::int64_t position, std::int64_t maximum) {
    if (maximum <= 0) {
        bar->setRange(0, 1);
        bar->setValue(0);
        return;
    }
    bar->setRange(0, Clamped(maximum));
    // Position is capped at maximum, so a notification past the end shows a full bar. For example,
    // position 120 of 100 sets 100.
    bar->setValue(Clamped(std::min(position, maximum)));
}

// Decodes control-file text and splits it on CRLF, CR or LF, dropping one trailing empty item.
// "a\r\nb\r\n" gives ["a", "b"], and empty input gives an empty list.
QStringList TextLines(const QByteArray& bytes) {
    QString text = DecodeControlFileText(bytes);
    // CRLF must be replaced before a lone CR; otherwise each CRLF would turn into two breaks and
    // leave an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), '\n');
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Converts the RTF bytes to HTML and shows the rich pane in place of the memo on the same page.
void ShowRich(QTextEdit* view, QPlainTextEdit* memo, const QByteArray& bytes) {
    const std::string html = rtf::RtfToHtml(std::string_view(bytes.constData(), bytes.size()));
    view->setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
    view->show();
    memo->hide();
}

// Joins with LF, so the memo shows the lines after any host handler has edited them.
void ShowPlain(QPlainTextEdit* memo, QTextEdit* view, const QStringList& lines) {
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->show();
    view->hide();
}

} // namespace

// Mouse events pass through the frame to the controls beneath it.
TShape::TShape(QWidget* parent) : QWidget(parent), PenColor(Qt::black) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::paintEvent(QPaintEvent*) {
    if (PenWidth <= 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(PenColor, PenWidth));
    // Keeps the stroke inside the widget. With PenWidth 1 the rectangle shrinks by one pixel on
    // the right and bottom only. With 4 it shrinks by 2 on the left and top and by 3 on the right
    // and bottom.
    const int inset = PenWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

// A function-local static, created on first call and shared by every window for the program's
// lifetime. The default turns the path into a file URL and lets QDesktopServices choose the
// application.
std::function<void(const QString&)>& TUpdateWizardForm::TextFileOpener() {
    static std::function<void(const QString&)> opener = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

TUpdateWizardForm::TUpdateWizardForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpdateWizardForm"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // Children inherit this bold 9-point font unless given their own.
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(9);
    font.setBold(true);
    setFont(font);

    Shape1 = Make<TShape>(this, "Shape1");
    Shape1->setGeometry(2, 1, 471, 281);
    Billboard = Make<QLabel>(this, "Billboard");
    Billboard->setGeometry(9, 27, 116, 201);
    Billboard->setScaledContents(true);
    // The billboard is drawn in code and stretched to the label's 116 by 201 pixels, because
    // scaled contents is on.
    Billboard->setPixmap(DrawWizardBillboard());

    PageControl1 = Make<QStackedWidget>(this, "PageControl1");
    PageControl1->setGeometry(136, 8, 329, 265);

    TabSheet1 = MakePage(PageControl1, "TabSheet1");
    WelcomeLabel = Make<QLabel>(TabSheet1, "WelcomeLabel");
    WelcomeLabel->setGeometry(0, 24, 263, 28);
    WelcomeLabel->setWordWrap(true);
    WelcomeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StartButton = MakeActionButton(TabSheet1, "StartButton");
    // As the default button, Start is pressed by Enter on the welcome page.
    StartButton->setDefault(true);

    TabSheet2 = MakePage(PageControl1, "TabSheet2");
    VersionInfoLabel = Make<QLabel>(TabSheet2, "VersionInfoLabel");
    VersionInfoLabel->setGeometry(0, 16, 305, 202);
    VersionInfoLabel->setWordWrap(true);
    VersionInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ControlButton = MakeActionButton(TabSheet2, "ControlButton");
    // Stays disabled until StartButtonClick has a result for it.
    ControlButton->setEnabled(false);

    TabSheet3 = MakePage(PageControl1, "TabSheet3");
    Label1 = MakeLabel(TabSheet3, "Label1", 0, 8);
    WhatsNewMemo = MakeMemo(TabSheet3, "WhatsNewMemo");
    WhatsNewRichEdit = MakeRichEdit(TabSheet3, "WhatsNewRichEdit");
    NewButton = MakeActionButton(TabSheet3, "NewButton");

    TabSheet4 = MakePage(PageControl1, "TabSheet4");
    Label2 = MakeLabel(TabSheet4, "Label2", 0, 8);
    EULAMemo = MakeMemo(TabSheet4, "EULAMemo");
    EULARichEdit = MakeRichEdit(TabSheet4, "EULARichEdit");
    RAccept = Make<QRadioButton>(TabSheet4, "RAccept");
    RAccept->setGeometry(1, 220, 224, 17);
    RNoAccept = Make<QRadioButton>(TabSheet4, "RNoAccept");
    RNoAccept->setGeometry(1, 238, 224, 17);
    EULAButton = MakeActionButton(TabSheet4, "EULAButton");
    // Enabled by RAcceptClick once a radio button is clicked, or by ShowLicence in AutoRun.
    EULAButton->setEnabled(false);

    TabSheet5 = MakePage(PageControl1, "TabSheet5");
    Label3 = MakeLabel(TabSheet5, "Label3", 0, 8);
    CheckListBox1 = Make<QListWidget>(TabSheet5, "CheckListBox1");
    CheckListBox1->setGeometry(0, 24, 313, 193);
    // All rows share one height, which FillComponentList sets on each item.
    CheckListBox1->setUniformItemSizes(true);
    FilesButton = MakeActionButton(TabSheet5, "FilesButton");

    TabSheet6 = MakePage(PageControl1, "TabSheet6");
    Label4 = MakeLabel(TabSheet6, "Label4", 0, 8);
    Label5 = MakeLabel(TabSheet6, "Label5", 0, 56);
    // PlaceFileLabel sets this again on every show, depending on the caption's width.
    Label5->setFixedWidth(152);
    FileLabel = Make<QLabel>(TabSheet6, "FileLabel");
    FileLabel->setGeometry(152, 56, kFileLabelWidth, kLabelHeight);
    FileProgress = MakeBar(TabSheet6, "FileProgress", 80);
    Label6 = MakeLabel(TabSheet6, "Label6", 0, 136);
    TotalProgress = MakeBar(TabSheet6, "TotalProgress", 160);
    CancelButton = MakeActionButton(TabSheet6, "CancelButton");

    TabSheet7 = MakePage(PageControl1, "TabSheet7");
    Label7 = MakeLabel(TabSheet7, "Label7", 0, 8);
    Label8 = Make<QLabel>(TabSheet7, "Label8");
    Label8->setGeometry(0, 96, 313, 60);
    Label8->setWordWrap(true);
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RestartButton = MakeActionButton(TabSheet7, "RestartButton");

    PopupMenu1 = Make<QMenu>(this, "PopupMenu1");
    ViewinNotepad1 = PopupMenu1->addAction(QString());
    ViewinNotepad1->setObjectName(QStringLiteral("ViewinNotepad1"));
    PopupMenu2 = Make<QMenu>(this, "PopupMenu2");
    ViewinNotepad2 = PopupMenu2->addAction(QString());
    ViewinNotepad2->setObjectName(QStringLiteral("ViewinNotepad2"));

    // Wraps a step so an exception from the engine or sequence becomes an error box over the
    // window. Letting an exception leave a slot is not supported by Qt. The step stops where the
    // exception was thrown.
    const auto guarded = [this](void (TUpdateWizardForm::*step)()) {
        return [this, step] {
            try {
                (this->*step)();
            } catch (const std::exception& error) {
                QMessageBox::critical(this, QCoreApplication::applicationName(),
                                      QString::fromUtf8(error.what()));
            }
        };
    };
    connect(StartButton, &QPushButton::clicked, this,
            guarded(&TUpdateWizardForm::StartButtonClick));
    connect(ControlButton, &QPushButton::clicked, this,
            guarded(&TUpdateWizardForm::ControlButtonClick));
    connect(NewButton, &QPushButton::clicked, this, guarded(&TUpdateWizardForm::NewButtonClick));
    // Both radio buttons share one handler, which checks which of them is checked.
    connect(RAccept, &QRadioButton::clicked, this, &TUpdateWizardForm::RAcceptClick);
    connect(RNoAccept, &QRadioButton::clicked, this, &TUpdateWizardForm::RAcceptClick);
    connect(EULAButton, &QPushButton::clicked, this, guarded(&TUpdateWizardForm::EULAButtonClick));
    connect(FilesButton, &QPushButton::clicked, this,
            guarded(&TUpdateWizardForm::FilesButtonClick));
    connect(CancelButton, &QPushButton::clicked, this, &TUpdateWizardForm::CancelButtonClick);
    connect(RestartButton, &QPushButton::clicked, this,
            guarded(&TUpdateWizardForm::RestartButtonClick));
    connect(ViewinNotepad1, &QAction::triggered, this, &TUpdateWizardForm::ViewinNotepad1Click);
    connect(ViewinNotepad2, &QAction::triggered, this, &TUpdateWizardForm::ViewinNotepad2Click);
    // The memo reports points in its viewport's coordinates, so they are mapped to the screen from
    // the viewport rather than the memo.
    connect(WhatsNewMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->exec(WhatsNewMemo->viewport()->mapToGlobal(at));
    });
    connect(EULAMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->exec(EULAMemo->viewport()->mapToGlobal(at)); });

    // The flow always begins on the welcome page. Only ShowPage changes pages after this.
    PageControl1->setCurrentWidget(TabSheet1);
}

TUpdateWizardForm::~TUpdateWizardForm() = default;

// Rebinding clears the cancel flag and drops the old sequence before building a new one. With
// null, the window is left without a sequence. The lambdas capture this, so the engine calls this
// window for progress and cancel queries.
void TUpdateWizardForm::SetUpdateEngine(TUpdateEngine* engine) {
    FUpdateEngine = engine;
    FCancelled = false;
    sequence_.reset();
    if (!engine)
        return;
    sequence_ = std::make_unique<UpdateSequence>(*engine);
    engine->OnFileProgress = [this](QObject*, const QString& name, long position, long size) {
        FileProgressHandler(name, position, size);
    };
    engine->OnProgressCancel = [this](QObject*, bool& cancel) { ProgressCancelHandler(cancel); };
}

void TUpdateWizardForm::SetButtonCaption(QPushButton* button, const QString& caption) {
    button->setText(caption);
    // Worked case: a 91-pixel button at x 224 has its right edge at 314. If the new width is 120,
    // it moves to x 195, and the right edge stays at 314.
    const QRect was = button->geometry();
    // Sixteen pixels of margin were meant to keep the caption whole; a style with wider padding
    // needs its own size hint for that.
    const int width = std::max(
        SizedButtonWidth(was.width(), QFontMetrics(button->font()).horizontalAdvance(caption)),
        button->sizeHint().width());
    button->setGeometry(was.right() + 1 - width, was.y(), width, was.height());
}

QString TUpdateWizardForm::ShortenMiddle(const QFont& font, const QString& text, int width) {
    // Elides in the middle, keeping the start and end of a long name. Text that already fits comes
    // back unchanged.
    return QFontMetrics(font).elidedText(text, Qt::ElideMiddle, width);
}

// The file name follows its caption on the same line as designed; a caption wider than the
// 152 pixels left for it (the Portuguese one in a 13-pixel font) would be written over, so the
// name then goes under the file's bar.
void TUpdateWizardForm::PlaceFileLabel() {
    const int captionWidth = Label5->fontMetrics().horizontalAdvance(Label5->text());
    if (captionWidth <= 152) {
        Label5->setFixedWidth(152);
        FileLabel->move(152, 56);
    } else {
        Label5->setFixedWidth(313);
        // The name moves below the file bar, which covers y 80 to 96, and takes the full row.
        FileLabel->move(0, 100);
    }
}

// PlaceFileLabel runs on every show, because captions and fonts are set after construction.
// FormActivate is queued with a zero timer, so it runs after the show is processed rather than
// inside it. activated_ stops later shows from starting the flow again.
void TUpdateWizardForm::showEvent(QShowEvent* event) {
    PlaceFileLabel();
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TUpdateWizardForm::FormActivate() {
    StartButton->setFocus();
    // AutoStart jumps to the version page and presses Start after a pause, unless the window
    // closed during the pause.
    if (FAutoStart) {
        ShowPage(TabSheet2);
        if (Pause())
            StartButtonClick();
    }
}

// A nested event loop keeps painting and clicks working during the wait, so the user can close the
// window. done_, set by UpdateDone or closeEvent, then tells the caller to skip its next step.
bool TUpdateWizardForm::Pause() {
    QEventLoop loop;
    QTimer::singleShot(kPauseMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !done_;
}

void TUpdateWizardForm::ShowPage(QWidget* page) {
    PageControl1->setCurrentWidget(page);
}

// A modal message with no icon, titled with the application name. The object name lets findChild
// locate it.
void TUpdateWizardForm::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("WizardMessage"));
    box.exec();
}

// Disconnects at most once per successful Connect. Because connectionOpen_ is cleared first,
// UpdateDone followed by its own closeEvent does not disconnect twice.
void TUpdateWizardForm::StopEngineConnection() {
    if (FUpdateEngine && connectionOpen_) {
        connectionOpen_ = false;
        sequence_->Disconnect();
    }
}

// close() goes through closeEvent. During a download that only cancels; otherwise the dialog
// finishes as Rejected.
void TUpdateWizardForm::UpdateDone() {
    done_ = true;
    StopEngineConnection();
    close();
}

void TUpdateWizardForm::closeEvent(QCloseEvent* event) {
    if (downloading_) {
        // The transfer stops now, even one waiting for a stalled server; the window closes when
        // the step returns.
        FCancelled = true;
        if (FUpdateEngine)
            FUpdateEngine->Cancel();
        closePending_ = true;
        event->ignore();
        return;
    }
    // Set before finishing, so a Pause still waiting inside a step sees the close and stops the
    // automatic chain.
    done_ = true;
    StopEngineConnection();
    // Ends a running exec() of the dialog, however the window was closed.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

// Escape and other reject paths go through close(), so they get the same download handling as the
// title-bar close button.
void TUpdateWizardForm::reject() {
    close();
}

// Counts every item, including hidden ones, since FilesButtonClick never deletes hidden items.
bool TUpdateWizardForm::CheckFileCount() {
    if (FUpdateEngine->FileList().Count() >= 1)
        return true;
    ShowMessage(FStrNoNewFiles);
    UpdateDone();
    return false;
}

// Connects, logs in for FTP and SFTP, reads the control file, compares versions and shows the
// result on the version page.
void TUpdateWizardForm::StartButtonClick() {
    StartButton->setEnabled(false);
    ControlButton->setEnabled(false);
    ViewinNotepad1->setText(FStrWhatsNewPopup);
    ViewinNotepad2->setText(FStrLicensePopup);
    bool started = false;
    {
        // The hourglass ends with the block, before any page change or message.
        WaitCursor wait;
        started = sequence_->Connect().succeeded();
    }
    // A failed connection ends the wizard.
    if (!started) {
        UpdateDone();
        StartButton->setEnabled(true);
        return;
    }
    connectionOpen_ = true;
    if (FUpdateEngine->UpdateType == ftpUpdate || FUpdateEngine->UpdateType == sftpUpdate)
        sequence_->Login();
    FUpdateEngine->UpdateUpdate = wuuSilent;
    bool control = false;
    {
        WaitCursor wait;
        control = sequence_->ReadControlFile().succeeded();
    }
    // A control file with a wrong signature is no more usable than a missing one.
    if (!control) {
        ShowPage(TabSheet2);
        // One sentence: "... ou" goes on into the next words, not onto a new line.
        const QString noUpdate = FStrNoUpdate.left(1).toLower() + FStrNoUpdate.mid(1);
        VersionInfoLabel->setText(FStrCannotConnect + QLatin1Char(' ') + noUpdate);
        VersionInfoLabel->setFixedWidth(300);
        SetButtonCaption(ControlButton, FStrExit);
        ControlButton->setEnabled(true);
        ControlButton->setFocus();
        return;
    }
    StartButton->setEnabled(true);
    ShowPage(TabSheet2);
    ControlButton->setEnabled(true);
    const VersionFacts facts = sequence_->CompareVersions().release;
    const VersionWords words{FStrNewFound, FStrNewVersion, FStrCurVersion, FStrNoNewVersion,
                             FStrUCNewVersion};
    VersionInfoLabel->setText(VersionInfoText(facts, words));
    VersionInfoLabel->setFixedWidth(300);
    // With no new version, Exit is the only choice. ControlButtonClick tells the two cases apart
    // by comparing its caption with FStrExit.
    SetButtonCaption(ControlButton, facts.kind == ukNoNewVersion ? FStrExit : FStrGetUpdate);
    ControlButton->setEnabled(true);
    ControlButton->setFocus();
    // AutoRun presses on after a pause, unless the window closed during it.
    if (FAutoRun && Pause())
        ControlButtonClick();
}

// Exit closes the wizard. Otherwise it checks the program folder and asks the sequence, then shows
// what's new, else the licence, else the components with every item checked.
void TUpdateWizardForm::ControlButtonClick() {
    ControlButton->setEnabled(false);
    // The caption holds the state, so it must be exactly the FStrExit text that SetButtonCaption
    // put there.
    if (ControlButton->text() == FStrExit) {
        UpdateDone();
        return;
    }
    // Said once, here, rather than after a download that could not be placed.
    if (!FUpdateEngine->CanWriteProgramFolder()) {
        ShowMessage(FStrCannotWrite);
        UpdateDone();
        return;
    }
    if (!sequence_->Ask().succeeded()) {
        UpdateDone();
        return;
    }
    const std::optional<QByteArray> whatsNew = FUpdateEngine->GetWhatsNewStream();
    // If the host declines the what's-new text, the flow falls through to the licence as if there
    // were none.
    if (whatsNew && !whatsNew->isEmpty() && ShowWhatsNew(*whatsNew))
        return;
    const std::optional<QByteArray> licence = FUpdateEngine->GetEULAStream();
    if (licence && !licence->isEmpty()) {
        // True offers the licence text to the host's handler. NewButtonClick passes false.
        ShowLicence(*licence, true);
        return;
    }
    // With no what's new and no licence, every item starts checked, and items without a
    // description show the installed file's name.
    FillComponentList([](int) { return true; }, true);
    if (CheckFileCount()) {
        GoToComponents();
    } else {
        SetButtonCaption(RestartButton, FStrExit);
        Label8->clear();
    }
}

// Rich text is shown as is. Plain text first goes to the host's handler, which may edit lines and
// answers in res. Any value but 1 (for example 0) declines, and this returns false.
bool TUpdateWizardForm::ShowWhatsNew(const QByteArray& text) {
    if (IsRichText(text)) {
        ShowRich(WhatsNewRichEdit, WhatsNewMemo, text);
    } else {
        QStringList lines = TextLines(text);
        int res = 1;
        if (FUpdateEngine->OnDownloadedWhatsNew)
            FUpdateEngine->OnDownloadedWhatsNew(FUpdateEngine, lines, res);
        if (res != 1)
            return false;
        ShowPlain(WhatsNewMemo, WhatsNewRichEdit, lines);
    }
    ShowPage(TabSheet3);
    NewButton->setEnabled(true);
    NewButton->setFocus();
    if (FAutoRun && Pause())
        NewButtonClick();
    return true;
}

// Unlike ShowWhatsNew, res is not read here, so the licence is always shown. In AutoRun the button
// gets the Next caption and is pressed after a pause.
void TUpdateWizardForm::ShowLicence(const QByteArray& text, bool offerToHandler) {
    if (IsRichText(text)) {
        ShowRich(EULARichEdit, EULAMemo, text);
    } else {
        QStringList lines = TextLines(text);
        int res = 1;
        if (offerToHandler && FUpdateEngine->OnDownloadedEULA)
            FUpdateEngine->OnDownloadedEULA(FUpdateEngine, lines, res);
        ShowPlain(EULAMemo, EULARichEdit, lines);
    }
    ShowPage(TabSheet4);
    if (FAutoRun) {
        EULAButton->setEnabled(true);
        SetButtonCaption(EULAButton, FStrNext);
        if (Pause())
            EULAButtonClick();
    }
}

// Rebuilds the list from scratch. Each item keeps its index into the engine's file list in
// UserRole. Hidden files get no row, so row and index differ: with file 0 hidden, row 0 holds
// index 1. FilesButtonClick relies on these indices, so the file list must not change between
// filling and reading.
void TUpdateWizardForm::FillComponentList(const std::function<bool(int)>& checked,
                                          bool nameEmptyItems) {
    sequence_->ListFiles(UpdateSequence::Listing::Always);
    CheckListBox1->clear();
    const TFileList& files = FUpdateEngine->FileList();
    for (int i = 0; i < files.Count(); ++i) {
        const TFileDescription& file = files.Items(i);
        if (file.Hidden)
            continue;
        QString name = file.Description;
        // A component without a description is named by the file it installs.
        if (nameEmptyItems && name.isEmpty())
            name = InstalledFileName(file.URL);
        auto* entry = new QListWidgetItem(name, CheckListBox1);
        entry->setData(Qt::UserRole, i);
        // 14 pixels as designed, or the font's line height when a larger font would be clipped.
        entry->setSizeHint(QSize(0, std::max(14, CheckListBox1->fontMetrics().height())));
        entry->setCheckState(checked(i) ? Qt::Checked : Qt::Unchecked);
        // Mandatory items keep the state checked(i) gave them; the user cannot toggle them.
        if (file.Mandatory)
            entry->setFlags(entry->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
    }
}

// When every item is hidden, the components page is skipped. In AutoRun the list is taken as it
// stands after a pause.
void TUpdateWizardForm::GoToComponents() {
    if (CheckListBox1->count() == 0) {
        Download();
        return;
    }
    ShowPage(TabSheet5);
    FilesButton->setEnabled(true);
    FilesButton->setFocus();
    if (FAutoRun && Pause())
        FilesButtonClick();
}

// After what's new, the licence is shown without offering it to the host again. Without a licence,
// all components start checked and empty descriptions stay empty.
void TUpdateWizardForm::NewButtonClick() {
    NewButton->setEnabled(false);
    const std::optional<QByteArray> licence = FUpdateEngine->GetEULAStream();
    if (licence && !licence->isEmpty()) {
        ShowLicence(*licence, false);
        return;
    }
    FillComponentList([](int) { return true; }, false);
    if (CheckFileCount())
        GoToComponents();
}

// Either choice enables the button, and its caption shows which way it leads.
void TUpdateWizardForm::RAcceptClick() {
    if (RAccept->isChecked()) {
        EULAButton->setEnabled(true);
        SetButtonCaption(EULAButton, FStrNext);
    } else if (RNoAccept->isChecked()) {
        EULAButton->setEnabled(true);
        SetButtonCaption(EULAButton, FStrExit);
    }
}

// Accepting lists components checked by each file's Preselect flag instead of all. Declining ends
// the wizard. With neither radio checked, nothing happens.
void TUpdateWizardForm::EULAButtonClick() {
    if (RAccept->isChecked()) {
        EULAButton->setEnabled(false);
        const TFileList& files = FUpdateEngine->FileList();
        FillComponentList([&files](int i) { return files.Items(i).Preselect; }, false);
        // An update with nothing left to fetch ends here, as on the other paths.
        if (CheckFileCount())
            GoToComponents();
    } else if (RNoAccept->isChecked()) {
        UpdateDone();
    }
}

// Three passes: mark every file selected, unmark the file behind each unchecked row, then delete
// unselected visible files from the end. With files 0 to 3 and 1 and 3 unchecked, deleting 3 then
// 1 leaves 0 and 2. Deleting 1 first would shift 3 down to index 2.
void TUpdateWizardForm::FilesButtonClick() {
    FilesButton->setEnabled(false);
    TFileList& files = FUpdateEngine->FileList();
    for (int i = 0; i < files.Count(); ++i)
        files.Items(i).Selected = true;
    for (int row = 0; row < CheckListBox1->count(); ++row) {
        const QListWidgetItem* entry = CheckListBox1->item(row);
        if (entry->checkState() != Qt::Checked)
            files.Items(entry->data(Qt::UserRole).toInt()).Selected = false;
    }
    for (int i = files.Count() - 1; i >= 0; --i) {
        if (!files.Items(i).Selected && !files.Items(i).Hidden)
            files.Delete(i);
    }
    if (CheckFileCount())
        Download();
}

void TUpdateWizardForm::Download() {
    FileLabel->clear();
    FileProgress->setValue(0);
    TotalProgress->setValue(0);
    ShowPage(TabSheet6);
    CancelButton->setEnabled(true);
    CancelButton->setFocus();
    // In AutoRun the Cancel button is disabled; the window's close button still cancels.
    if (FAutoRun)
        CancelButton->setEnabled(false);
    // From here on, closeEvent only cancels and sets closePending_, so the window stays while the
    // sequence runs.
    downloading_ = true;
    {
        WaitCursor wait;
        // A download the person cancelled is no failure to tell them about; a full disk is
        // said as such, since nothing is wrong with the update itself.
        const StepOutcome downloaded = sequence_->Download();
        // -1 marks a failed download. With FCancelled set it was the user's own cancel, so no
        // message is shown.
        if (downloaded.value == -1 && !FCancelled) {
            // The hourglass is lifted before the message box.
            wait.restore();
            FUpdateEngine->Cancel();
            ShowMessage(downloaded.result == UpdateResult::DiskFull
                            ? FFailedDownload + QStringLiteral("\n\n") +
                                  PortugueseUpdateError(DiskFullErrorText())
                            : FFailedDownload);
        }
        // AfterDownload runs on every outcome, including failed and cancelled ones.
        sequence_->AfterDownload();
    }
    downloading_ = false;
    // A cancel, or a close requested during the transfer, ends the wizard here; the deferred close
    // goes through now.
    if (FUpdateEngine->Cancelled() || closePending_) {
        UpdateDone();
        return;
    }
    StopEngineConnection();
    if (FUpdateEngine->OnSuccess)
        FUpdateEngine->OnSuccess(FUpdateEngine);
    // No restart needed: the finish page shows Exit and an empty text. Restart with a prompt: the
    // finish page as designed. Silent restart: no page, the restart happens at once. Otherwise
    // AutoRun presses the finish button after a pause.
    const bool restart = FUpdateEngine->AppNeedsRestart();
    const bool silent = FUpdateEngine->AppSilentRestart();
    if (!restart) {
        ShowPage(TabSheet7);
        SetButtonCaption(RestartButton, FStrExit);
        Label8->clear();
    } else if (!silent) {
        ShowPage(TabSheet7);
    }
    if (!restart || !silent) {
        RestartButton->setEnabled(true);
        RestartButton->setFocus();
    }
    if (restart && silent)
        RestartButtonClick();
    else if (FAutoRun && Pause())
        RestartButtonClick();
}

// Without a needed restart, the button is Exit and simply closes. Otherwise the sequence restarts
// the program.
void TUpdateWizardForm::RestartButtonClick() {
    if (!FUpdateEngine->AppNeedsRestart()) {
        close();
        return;
    }
    sequence_->Restart();
    // The program is ending for the updater: nothing is left for the wizard to show.
    if (TUpdateEngine::ApplicationTerminated())
        UpdateDone();
}

// Outside a download this only sets the flag, which the engine reads through
// ProgressCancelHandler.
void TUpdateWizardForm::CancelButtonClick() {
    FCancelled = true;
    // A transfer waiting for a stalled server asks no cancel query; the engine's stop reaches it.
    if (downloading_ && FUpdateEngine)
        FUpdateEngine->Cancel();
}

// The total bar is this file's position plus finished files' completed size, over the total size.
// With 30 of a 100-byte file done and 200 of 500 complete, the bars read 30/100 and 230/500.
void TUpdateWizardForm::FileProgressHandler(const QString& fileName, long position, long size) {
    FileLabel->setText(
        ShortenMiddle(FileLabel->font(), InstalledFileName(fileName), FileLabel->width()));
    SetProgress(FileProgress, position, size);
    const TFileList& files = FUpdateEngine->FileList();
    SetProgress(TotalProgress, position + files.CompletedSize(), files.TotalSize());
    // Lets repainting, Cancel and closeEvent run during the transfer. Each may set flags the
    // Download step reads when the transfer returns.
    QCoreApplication::processEvents();
}

// Answers the engine's cancel query with the flag set by Cancel or close.
void TUpdateWizardForm::ProgressCancelHandler(bool& cancel) {
    cancel = FCancelled;
}

// Writes the memo as UTF-8 with a final newline into the engine's temp folder, or the system's
// without an engine, replacing any file of that name. QSaveFile renames only on commit, so a
// failed write keeps the old file. The file is opened only after a successful commit.
void TUpdateWizardForm::SaveAndOpen(const QPlainTextEdit* memo, const QString& name) {
    const QString folder = FUpdateEngine ? FUpdateEngine->WinTempDir() : QDir::tempPath();
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(memo->toPlainText().toUtf8());
    file.write("\n");
    if (file.commit())
        TextFileOpener()(path);
}

// The name is fixed, so each use overwrites the previous file.
void TUpdateWizardForm::ViewinNotepad1Click() {
    SaveAndOpen(WhatsNewMemo, QStringLiteral("whatsnew.txt"));
}

void TUpdateWizardForm::ViewinNotepad2Click() {
    SaveAndOpen(EULAMemo, QStringLiteral("eula.txt"));
}

} // namespace selfupdate
