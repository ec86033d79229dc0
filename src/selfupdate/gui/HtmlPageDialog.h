// The modal window of the "htmldlg" instruction: an HTML page the update's control file names,
// fetched by the engine and shown here with an OK button.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace selfupdate {

class THtmlPageDialog : public QDialog {
    Q_OBJECT

public:
    // address is where the page came from; relative links resolve against it.
    THtmlPageDialog(const QString& caption, const QByteArray& html, const QString& address,
                    QWidget* parent = nullptr);

    QTextBrowser* Browser = nullptr;
};

} // namespace selfupdate
