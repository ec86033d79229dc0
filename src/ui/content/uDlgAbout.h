// The about dialog: product name, version, attribution, web site, a one-line description
// and the usage notes. Created for each showing.
#pragma once

#include "ui/content/WebAddresses.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTextBrowser;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // `openWebSite` opens the address of slWebSite; empty means the default browser.
    explicit TAboutBox(QWidget* parent = nullptr, content::UrlOpener openWebSite = {});

    QFrame* Panel = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Attribution = nullptr;
    QLabel* slWebSite = nullptr;
    QLabel* Comments = nullptr;
    QTextBrowser* reNote = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void BuildPanel();
    void FitComments();
    void FormCreate();
    void FormShow();

    content::UrlOpener openWebSite_;
};

// The menu command "Acerca ...": a new dialog, centred on `mainWindow`, shown modally and
// destroyed when it closes, also when showing it fails.
void ExecAboutBox(QWidget* mainWindow);
