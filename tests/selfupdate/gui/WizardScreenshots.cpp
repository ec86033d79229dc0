// Not a test: saves a picture of every page of the update wizard, as this program configures
// it (Portuguese texts, Arial 13 pixels bold, billboard 220 pixels high), driven against the
// HTTP test server on loopback. Usage: update_wizard_screenshots <output folder>
#include "TestServers.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/UpdateWizard.h"
#include "selfupdate/gui/UpdateWizardForm.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace selfupdate;

namespace {

// Output folder taken from the first argument; Save writes every picture into it, so main sets it
// before the first Run.
QString gOut;

// Pending events run first so the layout and repaint from the last click are done before grab()
// draws the form; the picture is "<name>.png" and the name is printed so the caller can follow
// progress.
void Save(TUpdateWizardForm* form, const QString& name) {
    QApplication::processEvents();
    form->grab().save(QDir(gOut).filePath(name + QStringLiteral(".png")));
    std::printf("%s\n", qPrintable(name));
}

// Lets queued events run after the click, so the page change the click starts has taken effect
// before the next step looks at the form.
void Click(QAbstractButton* button) {
    button->click();
    QApplication::processEvents();
}

// Runs the wizard on the control file at url and lets drive() take it through its pages.
void Run(const QString& url, const std::function<void(TUpdateWizardForm*)>& drive) {
    // A fresh private folder for each run; QTemporaryDir removes it when Run returns, so files
    // from one run never reach the next.
    QTemporaryDir temp;
    TUpdateEngine engine;
    engine.URL = url;
    // The engine works in the private folder rather than the system's temporary one; the path is
    // given with a trailing slash.
    engine.UseWinTempDir = false;
    engine.TempDirectory = temp.path() + QStringLiteral("/");
    TUpdateWizardPortuguese portuguese;
    TUpdateWizard wizard;
    wizard.UpdateEngine = &engine;
    wizard.Language = &portuguese;
    wizard.Caption = QStringLiteral("Actualização do programa");
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    wizard.Font = font;
    wizard.BillBoardHeight = 220;
    // drive runs from a 200 ms single-shot timer, started once the form is shown, so the wizard's
    // own event processing is already going when pages are clicked. The timer is owned by the
    // form, so it cannot fire after the form is gone. drive is captured by reference, which holds
    // only while Run is still inside Execute. Closing the form afterwards ends the wizard.
    QObject::connect(&wizard, &TUpdateWizard::WizardShown, [&](TUpdateWizardForm* form) {
        QTimer::singleShot(200, form, [form, &drive] {
            drive(form);
            form->close();
        });
    });
    wizard.Execute(false);
}

// Each line ends in CRLF, the last one included: {"[update]", "date=01/01/1980"} becomes
// "[update]\r\ndate=01/01/1980\r\n". The accented descriptions go out as UTF-8.
QByteArray Lines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Exit codes: 2 without an output folder, 1 when the HTTP server cannot start, 0 after all
    // runs.
    if (argc < 2)
        return 2;
    gOut = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(gOut);
    enginetest::HttpServer server;
    if (!server.start())
        return 1;
    // Builds the server address under /files/ that the control files and each Run point to.
    const auto url = [&](const QString& name) { return server.url("/files/" + name); };
    server.putFile("whatsnew.txt", "Versão 1.0.1\r\n\r\n- Cálculo do NIF mais rápido.\r\n"
                                   "- Correcção da verificação do IBAN.\r\n"
                                   "- Novo assistente de actualização.\r\n");
    // A rich-text version of the news, shown by the "3-whatsnew-rtf" run.
    server.putFile("news.rtf", "{\\rtf1\\ansi {\\b Vers\\'e3o 1.0.1}\\par "
                               "{\\i Novidades:} c\\'e1lculo do NIF mais r\\'e1pido.\\par}");
    server.putFile("eula.txt", "Contrato de licença de utilização do Tessalune.\r\n\r\n"
                               "O programa é fornecido tal como está.\r\n");
    // Shared [update] section for full.inf and rich.inf. Its far-future date contrasts with the
    // 1980 date in none.inf, which gives the "no new version" picture.
    const QStringList update{"[update]", "date=31/12/2099",
                             "localversion=/nonexistent/tessalune/app.bin",
                             "descr=Correcções e melhorias no cálculo dos dígitos de controlo."};
    // Three files: the first mandatory, the second plain, the third hidden, so the components page
    // is drawn with each flag.
    const QStringList fileList{"[files]",
                               "count=3",
                               "[file1]",
                               "url=" + url("tessalune"),
                               "descr=Programa Tessalune",
                               "mandatory=1",
                               "[file2]",
                               "url=" + url("manual.pdf"),
                               "descr=Manual de utilização",
                               "[file3]",
                               "url=" + url("tabelas.dat"),
                               "descr=Tabelas",
                               "hidden=1"};
    // full.inf adds both a news page and a licence page. rich.inf has only the RTF news. none.inf
    // has no files at all.
    server.putFile("full.inf", Lines(update +
                                     QStringList{"[whatsnew]", "file=" + url("whatsnew.txt"),
                                                 "[eula]", "file=" + url("eula.txt")} +
                                     fileList));
    server.putFile("rich.inf",
                   Lines(update + QStringList{"[whatsnew]", "file=" + url("news.rtf")} + fileList));
    server.putFile("none.inf", Lines({"[update]", "date=01/01/1980"}));

    // Main run: welcome, version, news, licence, components, and then the download and finish
    // pages.
    Run(url("full.inf"), [](TUpdateWizardForm* form) {
        Save(form, "1-welcome");
        Click(form->StartButton);
        Save(form, "2-version");
        Click(form->ControlButton);
        Save(form, "3-whatsnew");
        Click(form->NewButton);
        // The licence must be accepted before its button leads on; the next Save processes the
        // events this click causes.
        form->RAccept->click();
        Save(form, "4-licence");
        Click(form->EULAButton);
        // Ticks the list's second entry so the components picture shows a checked item.
        form->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        Save(form, "5-components");
        // The download and finish pages as they look while and after files arrive.
        TFileList& files = form->UpdateEngine()->FileList();
        // The download and finish pages are reached by setting the page directly. No real transfer
        // runs: a progress call with 30000 of 80000 bytes (three eighths) and a long file name
        // draws the page mid-download.
        files.ActiveItem = 1;
        form->PageControl1->setCurrentWidget(form->TabSheet6);
        form->FileProgressHandler("/tmp/manual-de-utilizacao-do-tessalune-versao-1.0.1.pdf", 30000,
                                  80000);
        Save(form, "6-download");
        form->PageControl1->setCurrentWidget(form->TabSheet7);
        Save(form, "7-finish-restart");
        // Second finish variant: the restart button takes the exit caption and Label8 is emptied,
        // giving the "finish-exit" picture.
        TUpdateWizardForm::SetButtonCaption(form->RestartButton, form->FStrExit);
        form->Label8->clear();
        Save(form, "7-finish-exit");
    });
    // Goes only as far as the news page, to show RTF content.
    Run(url("rich.inf"), [](TUpdateWizardForm* form) {
        Click(form->StartButton);
        Click(form->ControlButton);
        Save(form, "3-whatsnew-rtf");
    });
    // The 1980 date gives the version page's "no new version" state.
    Run(url("none.inf"), [](TUpdateWizardForm* form) {
        Click(form->StartButton);
        Save(form, "2-version-no-new");
    });
    // absent.inf is never put on the server, so the version page shows the failed control-file
    // fetch.
    Run(url("absent.inf"), [](TUpdateWizardForm* form) {
        Click(form->StartButton);
        Save(form, "2-version-no-control-file");
    });
    return 0;
}
