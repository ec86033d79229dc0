// The update wizard's window: seven pages (welcome, version information, what's new, licence,
// components, download, finish) switched only by the program, each step calling the update
// engine one operation at a time. The transfers run off this thread; the engine's progress
// notification keeps the window, its Cancel button and its close button responsive.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QAction;

namespace selfupdate {

class TUpdateEngine;
class UpdateSequence;

// A frame rectangle drawn with a pen of its own colour and width.
class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget* parent = nullptr);
    QColor PenColor;
    int PenWidth = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TUpdateWizardForm : public QDialog {
    Q_OBJECT

public:
    explicit TUpdateWizardForm(QWidget* parent = nullptr);
    ~TUpdateWizardForm() override;

    // Binds the engine: the window's progress and cancel handlers become the engine's.
    void SetUpdateEngine(TUpdateEngine* engine);
    TUpdateEngine* UpdateEngine() const { return FUpdateEngine; }

    // Ends the engine's connection and closes the window.
    void UpdateDone();
    // True when the engine's file list holds an item; otherwise tells the user, closes and
    // answers false.
    bool CheckFileCount();

    bool Cancelled() const { return FCancelled; }
    bool FAutoRun = false;
    bool FAutoStart = false;

    // Opens a saved text file with the desktop's editor; replaceable for tests.
    static std::function<void(const QString& path)>& TextFileOpener();

    // Texts the flow puts in place (InitLanguage fills them).
    QString StrNewFound() const { return FStrNewFound; }
    QString StrNewVersion() const { return FStrNewVersion; }
    QString StrCurVersion() const { return FStrCurVersion; }
    QString StrNoNewVersion() const { return FStrNoNewVersion; }
    QString StrUCNewVersion() const { return FStrUCNewVersion; }
    QString StrGetUpdate() const { return FStrGetUpdate; }
    QString StrExit() const { return FStrExit; }
    QString StrNoNewFiles() const { return FStrNoNewFiles; }
    QString StrCannotConnect() const { return FStrCannotConnect; }
    QString StrNoUpdate() const { return FStrNoUpdate; }
    QString StrNext() const { return FStrNext; }
    QString FailedDownload() const { return FFailedDownload; }
    QString StrWhatsNewPopup() const { return FStrWhatsNewPopup; }
    QString StrLicensePopup() const { return FStrLicensePopup; }
    QString StrCannotWrite() const { return FStrCannotWrite; }

    QString FStrNewFound, FStrNewVersion, FStrCurVersion, FStrNoNewVersion, FStrUCNewVersion,
        FStrGetUpdate, FStrExit, FStrNoNewFiles, FStrCannotConnect, FStrNoUpdate, FStrNext,
        FFailedDownload, FStrWhatsNewPopup, FStrLicensePopup, FStrCannotWrite;

    // Controls, named as the window is designed.
    TShape* Shape1;
    QLabel* Billboard;
    QStackedWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QWidget* TabSheet5;
    QWidget* TabSheet6;
    QWidget* TabSheet7;
    QLabel* WelcomeLabel;
    QPushButton* StartButton;
    QLabel* VersionInfoLabel;
    QPushButton* ControlButton;
    QLabel* Label1;
    QPlainTextEdit* WhatsNewMemo;
    QTextEdit* WhatsNewRichEdit;
    QPushButton* NewButton;
    QLabel* Label2;
    QPlainTextEdit* EULAMemo;
    QTextEdit* EULARichEdit;
    QRadioButton* RAccept;
    QRadioButton* RNoAccept;
    QPushButton* EULAButton;
    QLabel* Label3;
    QListWidget* CheckListBox1;
    QPushButton* FilesButton;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* FileLabel;
    QProgressBar* FileProgress;
    QLabel* Label6;
    QProgressBar* TotalProgress;
    QPushButton* CancelButton;
    QLabel* Label7;
    QLabel* Label8;
    QPushButton* RestartButton;
    QMenu* PopupMenu1;
    QAction* ViewinNotepad1;
    QMenu* PopupMenu2;
    QAction* ViewinNotepad2;

    // The steps, as the buttons run them.
    void StartButtonClick();
    void ControlButtonClick();
    void NewButtonClick();
    void RAcceptClick();
    void EULAButtonClick();
    void FilesButtonClick();
    void RestartButtonClick();
    void CancelButtonClick();
    void ViewinNotepad1Click();
    void ViewinNotepad2Click();

    // The engine's progress notification: the file, bytes done and the file's size.
    void FileProgressHandler(const QString& fileName, long position, long size);
    void ProgressCancelHandler(bool& cancel);

    // Sets a button's caption and applies the sizing rule (the right edge stays).
    static void SetButtonCaption(QPushButton* button, const QString& caption);
    // The longest form of text, shortened in the middle, that fits width pixels in font.
    static QString ShortenMiddle(const QFont& font, const QString& text, int width);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormActivate();
    void PlaceFileLabel();
    // 350 ms with events processed; false when the window closed meanwhile.
    bool Pause();
    void ShowMessage(const QString& text);
    void StopEngineConnection();
    void ShowPage(QWidget* page);
    void Download();
    // False when the host's handler declined to have the text shown.
    bool ShowWhatsNew(const QByteArray& text);
    void ShowLicence(const QByteArray& text, bool offerToHandler);
    // GetFileDetails + ProcessFileDetails, then the visible items into the list.
    void FillComponentList(const std::function<bool(int)>& checked, bool nameEmptyItems);
    // Components page, or the download when every item is hidden.
    void GoToComponents();
    void SaveAndOpen(const QPlainTextEdit* memo, const QString& name);

    TUpdateEngine* FUpdateEngine = nullptr;
    // The steps of the update, run one page at a time.
    std::unique_ptr<UpdateSequence> sequence_;
    bool FCancelled = false;
    bool activated_ = false;
    bool done_ = false;           // the window is closing
    bool connectionOpen_ = false; // StartConnection succeeded and StopConnection is due
    bool downloading_ = false;    // inside the Download step
    bool closePending_ = false;
};

} // namespace selfupdate
