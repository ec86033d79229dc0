// Everything the engine asks of a person or shows to one: credentials, the error box, the
// download progress, yes/no questions, the what's-new and licence texts. The windows
// (selfupdate_gui), the command line and the updater each implement it at their own level; the
// engine itself links no widgets. The defaults are those of a process with nobody to ask: no
// windows, every question answered "no" or "cancel".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace selfupdate {

class PersonInterface {
public:
    virtual ~PersonInterface() = default;

    // Whether message boxes can be shown at all.
    virtual bool CanShowWindows() const { return false; }
    // The login prompt with this caption; true with the values entered, false (values
    // unchanged) when cancelled.
    virtual bool AskLogin(const QString& caption, QString& user, QString& password);
    // The error box of Error().
    virtual void ShowError(const QString& text);
    // One per-block progress notification of a download (file, position, size); a window
    // redraws as often as it sees fit.
    virtual void ShowFileProgress(const QString& fileName, long position, long size);
    // A yes/no question; true for yes.
    virtual bool AskYesNo(const QString& caption, const QString& question);
    // The what's-new and licence texts; the answer is the dialog's result: 0 nothing shown, 1
    // accepted; anything else refuses the text and stops an update run.
    virtual int ShowWhatsNew(const QStringList& text);
    virtual int ShowLicence(const QStringList& text);
    // An information box with an OK button; lines are separated by carriage returns.
    virtual void ShowMessage(const QString& caption, const QString& text);
    // A modal window showing an HTML page (its bytes, and the address links resolve against).
    virtual void ShowHtmlPage(const QString& caption, const QByteArray& html,
                              const QString& address);
    // Opens an address in the desktop's default browser; false when that failed.
    virtual bool OpenUrl(const QString& url);
    // The download progress window of an update run: made, shown or hidden, and freed.
    virtual void CreateProgressWindow();
    virtual void ShowProgressWindow(bool visible);
    virtual void FreeProgressWindow();
    // The window that tells a program is running and being waited for (caption, message),
    // and its end.
    virtual void BeginWaitWindow(const QString& caption, const QString& message);
    virtual void EndWaitWindow();
};

} // namespace selfupdate
