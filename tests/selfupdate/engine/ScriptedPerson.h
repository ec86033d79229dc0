// A person for the engine's tests: answers yes/no questions from a script (no when it runs
// out) and notes everything it was asked or shown.
#pragma once

#include "selfupdate/engine/PersonInterface.h"

#include <QList>
#include <QStringList>

namespace enginetest {

class ScriptedPerson : public selfupdate::PersonInterface {
public:
    explicit ScriptedPerson(QList<bool> answers = {}) : answers_(std::move(answers)) {}

    bool AskYesNo(const QString&, const QString& question) override {
        questions.append(question);
        return !answers_.isEmpty() && answers_.takeFirst();
    }
    void ShowMessage(const QString&, const QString& text) override { messages.append(text); }
    void ShowHtmlPage(const QString&, const QByteArray& html, const QString& address) override {
        pages.append(QString::fromUtf8(html));
        pageAddresses.append(address);
    }
    bool OpenUrl(const QString& url) override {
        openedUrls.append(url);
        return true;
    }

    QStringList questions;
    QStringList messages;
    QStringList pages;
    QStringList pageAddresses;
    QStringList openedUrls;

private:
    QList<bool> answers_;
};

} // namespace enginetest
