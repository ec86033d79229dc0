// The engine's person with windows: the login form, the progress window, message boxes.
#pragma once

#include "selfupdate/engine/PersonInterface.h"

#include <QPointer>

#include <functional>

namespace selfupdate {

class TProgressForm;
class TWaitWindow;

class TWindowPerson : public PersonInterface {
public:
    TWindowPerson() = default;
    ~TWindowPerson() override;
    TWindowPerson(const TWindowPerson&) = delete;
    TWindowPerson& operator=(const TWindowPerson&) = delete;

    bool CanShowWindows() const override;
    bool AskLogin(const QString& caption, QString& user, QString& password) override;
    void ShowError(const QString& text) override;
    // Follows the download in the progress window, when one exists.
    void ShowFileProgress(const QString& fileName, long position, long size) override;
    bool AskYesNo(const QString& caption, const QString& question) override;
    int ShowWhatsNew(const QStringList& text) override;
    int ShowLicence(const QStringList& text) override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void ShowHtmlPage(const QString& caption, const QByteArray& html,
                      const QString& address) override;
    bool OpenUrl(const QString& url) override;
    void CreateProgressWindow() override;
    void ShowProgressWindow(bool visible) override;
    void FreeProgressWindow() override;
    void BeginWaitWindow(const QString& caption, const QString& message) override;
    void EndWaitWindow() override;

    // How the engine's texts are shown: errors and the engine's own captions and questions
    // pass through these before a box shows them (the engine keeps its texts for its log).
    std::function<QString(const QString&)> TranslateError = [](const QString& t) { return t; };
    std::function<QString(const QString&)> TranslateText = [](const QString& t) { return t; };

    // The progress window of update runs; created on first request (scale: the main window's
    // display scale factor).
    TProgressForm* ProgressForm(bool create = false, double scale = 1.0);

private:
    QPointer<TProgressForm> progressForm_;
    QPointer<TWaitWindow> waitWindow_;
};

} // namespace selfupdate
