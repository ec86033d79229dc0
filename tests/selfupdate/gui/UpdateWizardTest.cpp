// The update wizard driven as a user would, against a real HTTP server on loopback: every
// page transition that ends before the download, the failures, and (once the engine downloads
// files) the download, finish, failure and cancel transitions.
#include "selfupdate/gui/UpdateWizard.h"
#include "TestServers.h"
#include "WizardTestSupport.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"
#include "selfupdate/gui/WizardTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>

#include <unistd.h>

using namespace selfupdate;
using namespace wizardtest;

namespace {

// Always offline: StartConnection fails as it does without a network.
class OfflineEngine : public TUpdateEngine {
public:
    int StartConnection() override { return 1; }
};

// Hands over to an updater that is never started, and notes that it was asked to.
class HandOverEngine : public TUpdateEngine {
public:
    bool updaterStarted = false;

protected:
    bool StartUpdater(const QString&, const QStringList&, const QString&) override {
        updaterStarted = true;
        return true;
    }
};

QByteArray Lines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

const QString kMissingLocal = QStringLiteral("/nonexistent/tessalune-wizard-test/app.bin");

} // namespace

class UpdateWizardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<enginetest::HttpServer> server;

    QString fileUrl(const QString& name) const {
        return server->url(QStringLiteral("/files/") + name);
    }
    // A control file under name: a date-based update (the local file is missing, so the
    // local date is 1 January 1980), with extra sections.
    QString publish(const QString& name, const QStringList& extra, const QStringList& update = {}) {
        QStringList lines{QStringLiteral("[update]")};
        lines << (update.isEmpty() ? QStringList{QStringLiteral("date=31/12/2099"),
                                                 QStringLiteral("localversion=") + kMissingLocal,
                                                 QStringLiteral("descr=Melhorias")}
                                   : update);
        lines << extra;
        server->putFile(name, Lines(lines));
        return fileUrl(name);
    }
    static QStringList files(const QList<QStringList>& items) {
        QStringList lines{QStringLiteral("[files]"), QStringLiteral("count=%1").arg(items.size())};
        for (int i = 0; i < items.size(); ++i)
            lines << QStringLiteral("[file%1]").arg(i + 1) << items[i];
        return lines;
    }
    QStringList item(const QString& descr, const QStringList& more = {}) const {
        return QStringList{QStringLiteral("url=") + fileUrl(QStringLiteral("payload.bin")),
                           QStringLiteral("descr=") + descr}
               << more;
    }
    // On the round indicator, where a click always lands.
    static void clickRadio(QRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Start, then Get update.
    static void startAndGet(WizardRig& rig) {
        rig.show();
        QTest::mouseClick(rig.form().StartButton, Qt::LeftButton);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet2"));
        QVERIFY(rig.form().ControlButton->isEnabled());
        QTest::mouseClick(rig.form().ControlButton, Qt::LeftButton);
    }
    // Whether the engine downloads a listed file yet (it is being written alongside).
    bool engineDownloads() {
        WizardRig rig;
        rig.engine().URL = publish(
            QStringLiteral("probe.inf"),
            files({item(QStringLiteral("probe"), {QStringLiteral("targetdir=") + rig.dir()})}));
        rig.engine().UpdateUpdate = wuuSilent;
        if (rig.engine().StartConnection() != 0 || rig.engine().GetControlFile() != 0)
            return false;
        rig.engine().GetFileDetails();
        const int result = rig.engine().GetFileUpdates();
        rig.engine().StopConnection();
        return result == 0 && QFileInfo::exists(rig.dir() + QStringLiteral("/payload.bin"));
    }

private slots:
    void initTestCase() {
        server = std::make_unique<enginetest::HttpServer>();
        QVERIFY(server->start());
        server->putFile(QStringLiteral("payload.bin"), QByteArray(50000, 'p'));
        server->putFile(QStringLiteral("whatsnew.txt"), "Linha um\r\nLinha dois\r\n");
        server->putFile(QStringLiteral("eula.txt"), "Termos da licença\r\n");
    }
    void cleanupTestCase() { server.reset(); }

    void windowLayout() {
        TUpdateWizardForm form;
        QCOMPARE(form.size(), QSize(474, 284));
        const QList<std::pair<QString, QRect>> designed{
            {"Shape1", {2, 1, 471, 281}},
            {"Billboard", {9, 27, 116, 201}},
            {"PageControl1", {136, 8, 329, 265}},
            {"WelcomeLabel", {0, 24, 263, 28}},
            {"StartButton", {224, 224, 91, 25}},
            {"VersionInfoLabel", {0, 16, 305, 202}},
            {"ControlButton", {224, 224, 91, 25}},
            {"WhatsNewMemo", {0, 24, 313, 193}},
            {"WhatsNewRichEdit", {0, 24, 313, 194}},
            {"NewButton", {224, 224, 91, 25}},
            {"EULAMemo", {0, 24, 313, 193}},
            {"EULARichEdit", {0, 24, 313, 194}},
            {"RAccept", {1, 220, 224, 17}},
            {"RNoAccept", {1, 238, 224, 17}},
            {"EULAButton", {224, 224, 91, 25}},
            {"CheckListBox1", {0, 24, 313, 193}},
            {"FilesButton", {224, 224, 91, 25}},
            {"FileProgress", {0, 80, 313, 17}},
            {"TotalProgress", {0, 160, 313, 17}},
            {"CancelButton", {224, 224, 91, 25}},
            {"RestartButton", {224, 224, 91, 25}},
        };
        for (const auto& [name, rect] : designed) {
            auto* widget = form.findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(widget->geometry(), rect);
        }
        const QList<std::pair<QString, QPoint>> labels{
            {"Label1", {0, 8}},   {"Label2", {0, 8}},  {"Label3", {0, 8}},
            {"Label4", {0, 8}},   {"Label5", {0, 56}}, {"FileLabel", {152, 56}},
            {"Label6", {0, 136}}, {"Label7", {0, 8}},  {"Label8", {0, 96}},
        };
        for (const auto& [name, at] : labels)
            QCOMPARE(form.findChild<QLabel*>(name)->pos(), at);
        QCOMPARE(form.FileLabel->width(), 166);
        QCOMPARE(form.PageControl1->count(), 7);
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
        QVERIFY(form.StartButton->isDefault());
        QVERIFY(!form.ControlButton->isEnabled());
        QVERIFY(!form.EULAButton->isEnabled());
        QVERIFY(!form.RAccept->isChecked() && !form.RNoAccept->isChecked());
        QVERIFY(form.WhatsNewRichEdit->isHidden() && form.EULARichEdit->isHidden());
        QVERIFY(form.WhatsNewMemo->isReadOnly() && form.EULARichEdit->isReadOnly());
        QCOMPARE(form.WhatsNewMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form.findChild<QAction*>("ViewinNotepad1")->parent(), form.PopupMenu1);
        QCOMPARE(form.findChild<QAction*>("ViewinNotepad2")->parent(), form.PopupMenu2);
        QCOMPARE(form.Billboard->pixmap().size(), QSize(116, 201));
        QVERIFY(form.UpdateEngine() == nullptr);
    }

    void textSets() {
        TUpdateWizardLanguage english;
        TUpdateWizardPortuguese portuguese;
        QCOMPARE(english.Welcome,
                 QString("Press start to start checking for available application updates ..."));
        QCOMPARE(english.CannotConnect, QString("Could not connect to update server or"));
        QCOMPARE(english.LicensePopup, QString("View in Notepad"));
        QCOMPARE(portuguese.GetUpdateButton, QString("Obter actualização"));
        QCOMPARE(portuguese.NoFilesFound,
                 QString("Nenhum ficheiro encontrado para a actualização"));
        QCOMPARE(portuguese.RestartInfo,
                 QString("Clique em «Reiniciar» para iniciar a aplicação actualizada."));
        english.Assign(portuguese);
        TUpdateWizardForm a, b;
        TUpdateWizard::InitLanguage(&a, &english);
        TUpdateWizard::InitLanguage(&b, &portuguese);
        // Every text reaches its place, and Assign copied all of them.
        const QStringList placed{"WelcomeLabel", "StartButton",  "ControlButton", "Label1",
                                 "NewButton",    "Label2",       "RAccept",       "RNoAccept",
                                 "EULAButton",   "Label3",       "FilesButton",   "Label4",
                                 "Label5",       "Label6",       "CancelButton",  "Label7",
                                 "Label8",       "RestartButton"};
        for (const QString& name : placed) {
            const QString text = a.findChild<QWidget*>(name)->property("text").toString();
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            QCOMPARE(text, b.findChild<QWidget*>(name)->property("text").toString());
        }
        QCOMPARE(b.Label4->text(), QString("A transferir os ficheiros"));
        QCOMPARE(b.EULAButton->text(), QString("Próximo"));
        QCOMPARE(b.FStrExit, QString("Sair"));
        QCOMPARE(b.FStrCannotConnect, portuguese.CannotConnect);
        QCOMPARE(b.FFailedDownload, QString("Falha na transferência da actualização"));
        QCOMPARE(b.FStrWhatsNewPopup, QString("Ver num editor de texto"));
        const QStringList strs{a.FStrNewFound,     a.FStrNewVersion,   a.FStrCurVersion,
                               a.FStrNoNewVersion, a.FStrUCNewVersion, a.FStrGetUpdate,
                               a.FStrNoNewFiles,   a.FStrNoUpdate,     a.FStrNext,
                               a.FStrLicensePopup};
        const QStringList expected{portuguese.NewVersionFound, portuguese.NewVersion,
                                   portuguese.CurrentVersion,  portuguese.NoNewVersionAvail,
                                   portuguese.NewVersionAvail, portuguese.GetUpdateButton,
                                   portuguese.NoFilesFound,    portuguese.NoUpdateOnServer,
                                   portuguese.NextButton,      portuguese.LicensePopup};
        QCOMPARE(strs, expected);
    }

    void versionText_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDateTime>("cur");
        QTest::addColumn<QDateTime>("fresh");
        QTest::addColumn<QString>("expected");
        const QLocale c = QLocale::c();
        const QDateTime newDay(QDate(2024, 5, 3), QTime(0, 0));
        const QDateTime newMoment(QDate(2024, 5, 3), QTime(14, 30));
        const QDateTime noRecord(QDate(1980, 1, 1), QTime(0, 0));
        const QDateTime before(QDate(2023, 2, 1), QTime(0, 0));
        const QString d = c.toString(newDay.date(), QLocale::ShortFormat);
        QTest::newRow("date, no local record: empty first line")
            << 6 << noRecord << newDay << "NF:\n\nNV: " + d + "\n\nDescr";
        QTest::newRow("date with a local date and a time")
            << 6 << before << newMoment
            << "NF:\nCV: " + c.toString(before.date(), QLocale::ShortFormat) + "\nNV: " + d + " " +
                   c.toString(QTime(14, 30), QLocale::ShortFormat) + "\n\nDescr";
        QTest::newRow("no new version") << 7 << before << newDay << "NONE";
        QTest::newRow("version based")
            << 11 << before << newDay << "NF:\nCV: 1.0.0.0\nNV: 1.0.1.0\n\nDescr";
        for (int kind : {8, 9, 10, 12})
            QTest::addRow("kind %d", kind) << kind << before << newDay << "UC\n\nDescr";
    }
    void versionText() {
        QFETCH(int, kind);
        QFETCH(QDateTime, cur);
        QFETCH(QDateTime, fresh);
        QFETCH(QString, expected);
        const VersionFacts facts{kind, cur, fresh, "1.0.0.0", "1.0.1.0", "Descr"};
        const VersionWords words{"NF", "NV", "CV", "NONE", "UC"};
        QCOMPARE(VersionInfoText(facts, words, QLocale::c()), expected);
    }

    void richTextTest() {
        QVERIFY(IsRichText("{\\rtf1\\ansi x}"));
        QVERIFY(IsRichText("{\\RtF1 x}"));
        QVERIFY(!IsRichText(" {\\rtf1"));
        QVERIFY(!IsRichText("{\\rt"));
    }

    // A caption that fits keeps the designed size; a wider one widens the button to the left
    // until the whole caption shows, with the program's padded button style too.
    void buttonSizing_data() {
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("plain") << QString();
        QTest::newRow("padded") << QStringLiteral(
            "QPushButton { border: 1px solid #4F8F9E; padding: 3px 10px; font: bold 13px; }");
    }

    void buttonSizing() {
        QFETCH(QString, styleSheet);
        TUpdateWizardForm form;
        form.setStyleSheet(styleSheet);
        form.ensurePolished();
        QPushButton* button = form.ControlButton;
        button->ensurePolished();
        const QRect was = button->geometry();
        TUpdateWizardForm::SetButtonCaption(button, QStringLiteral("Ok"));
        QCOMPARE(button->geometry(), was);
        for (const QString& caption :
             {QStringLiteral("Obter actualização"),
              QStringLiteral("A caption far wider than ninety-one pixels")}) {
            TUpdateWizardForm::SetButtonCaption(button, caption);
            const QRect now = button->geometry();
            const int textWidth = QFontMetrics(button->font()).horizontalAdvance(caption);
            QVERIFY2(now.width() >= textWidth + 16, qPrintable(caption));
            QVERIFY2(now.width() >= button->sizeHint().width(), qPrintable(caption));
            QCOMPARE(now.right(), was.right());
            QCOMPARE(now.y(), was.y());
        }
    }

    void noConnectionClosesAtOnce() {
        WizardRig rig(std::make_unique<OfflineEngine>());
        rig.show();
        QTest::mouseClick(rig.form().StartButton, Qt::LeftButton);
        QVERIFY(rig.closed());
        QVERIFY(rig.form().StartButton->isEnabled());
    }

    void missingControlFileLeavesOnlyExit() {
        WizardRig rig;
        rig.engine().URL = fileUrl(QStringLiteral("absent.inf"));
        rig.show();
        QTest::mouseClick(rig.form().StartButton, Qt::LeftButton);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet2"));
        QCOMPARE(rig.form().VersionInfoLabel->text(),
                 QString("Could not connect to update server or no update found on server ..."));
        QCOMPARE(rig.form().ControlButton->text(), QString("Exit"));
        QVERIFY(rig.form().ControlButton->hasFocus() || !QApplication::focusWidget());
        QTest::mouseClick(rig.form().ControlButton, Qt::LeftButton);
        QVERIFY(rig.closed());
        QVERIFY(!rig.engine().InProgress());
    }

    void noNewVersion() {
        WizardRig rig;
        QFile local(rig.dir() + "/local.bin");
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.close();
        rig.engine().URL =
            publish("old.inf", {}, {"date=01/01/2001", "localversion=" + local.fileName()});
        rig.show();
        QTest::mouseClick(rig.form().StartButton, Qt::LeftButton);
        QCOMPARE(rig.form().VersionInfoLabel->text(), QString("No new version available."));
        QCOMPARE(rig.form().ControlButton->text(), QString("Exit"));
        QVERIFY(rig.form().StartButton->isEnabled());
        QTest::mouseClick(rig.form().ControlButton, Qt::LeftButton);
        QVERIFY(rig.closed());
        QVERIFY(rig.engine().ControlFileName().isEmpty());
    }

    void versionPageTexts_data() {
        QTest::addColumn<QStringList>("update");
        QTest::addColumn<QString>("expected");
        const QString d = QLocale::system().toString(QDate(2099, 12, 31), QLocale::ShortFormat);
        QTest::newRow("date based, no local record (1 January 1980)")
            << QStringList{"date=31/12/2099", "localversion=" + kMissingLocal, "descr=Melhorias"}
            << "New version found:\n\nNew version: " + d + "\n\nMelhorias";
        QTest::newRow("version based")
            << QStringList{"newversion=9.0.0.0",
                           "localversion=" + QCoreApplication::applicationFilePath(), "descr=Nova"}
            << QString("New version found:\nCurrent version: 1.2.3.4\nNew version: "
                       "9.0.0.0\n\nNova");
        QTest::newRow("unconditional")
            << QStringList{"unconditional=1"} << QString("New version available.");
    }
    void versionPageTexts() {
        QFETCH(QStringList, update);
        QFETCH(QString, expected);
        WizardRig rig;
        rig.engine().URL = publish("version.inf", files({item("Programa")}), update);
        rig.show();
        QTest::mouseClick(rig.form().StartButton, Qt::LeftButton);
        QCOMPARE(rig.form().VersionInfoLabel->text(), expected);
        QCOMPARE(rig.form().VersionInfoLabel->width(), 300);
        QCOMPARE(rig.form().ControlButton->text(), QString("Get update"));
        QVERIFY(rig.form().ControlButton->width() >= 91);
    }

    void whatsNewPlainWithItsMenu() {
        WizardRig rig;
        QString opened;
        auto& opener = TUpdateWizardForm::TextFileOpener();
        const auto saved = opener;
        opener = [&opened](const QString& path) { opened = path; };
        rig.engine().URL =
            publish("plain.inf", QStringList{"[whatsnew]", "file=" + fileUrl("whatsnew.txt")} +
                                     files({item("Programa")}));
        startAndGet(rig);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet3"));
        QVERIFY(rig.form().WhatsNewMemo->isVisible());
        QVERIFY(!rig.form().WhatsNewRichEdit->isVisible());
        QCOMPARE(rig.form().WhatsNewMemo->toPlainText(), QString("Linha um\nLinha dois"));
        QVERIFY(rig.form().NewButton->isEnabled());
        QCOMPARE(rig.form().WhatsNewMemo->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(rig.form().ViewinNotepad1->text(), QString("View in Notepad"));
        rig.form().ViewinNotepad1->trigger();
        opener = saved;
        QCOMPARE(opened, rig.tempDir() + "whatsnew.txt");
        QFile saved_(opened);
        QVERIFY(saved_.open(QIODevice::ReadOnly));
        QCOMPARE(saved_.readAll(), QByteArray("Linha um\nLinha dois\n"));
        // Next: no licence, so the components.
        QTest::mouseClick(rig.form().NewButton, Qt::LeftButton);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet5"));
    }

    void whatsNewHandlerMayDecline() {
        WizardRig rig;
        rig.engine().OnDownloadedWhatsNew = [](QObject*, QStringList& text, int& res) {
            QCOMPARE(text, QStringList({"Linha um", "Linha dois"}));
            QCOMPARE(res, 1);
            res = 0;
        };
        rig.engine().URL =
            publish("declined.inf", QStringList{"[whatsnew]", "file=" + fileUrl("whatsnew.txt"),
                                                "[eula]", "file=" + fileUrl("eula.txt")});
        startAndGet(rig);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet4"));
    }

    void whatsNewRich_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("lower") << QByteArray("{\\rtf1");
        QTest::newRow("upper") << QByteArray("{\\RTF1");
        QTest::newRow("mixed") << QByteArray("{\\Rtf1");
    }
    void whatsNewRich() {
        QFETCH(QByteArray, head);
        server->putFile("news.rtf", head + "\\ansi {\\b Novidades} da vers\\'e3o}");
        WizardRig rig;
        rig.engine().URL = publish("rich.inf", {"[whatsnew]", "file=" + fileUrl("news.rtf")});
        startAndGet(rig);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet3"));
        QVERIFY(rig.form().WhatsNewRichEdit->isVisible());
        QVERIFY(!rig.form().WhatsNewMemo->isVisible());
        QCOMPARE(rig.form().WhatsNewRichEdit->toPlainText().trimmed(),
                 QString("Novidades da versão"));
        QCOMPARE(rig.form().WhatsNewRichEdit->contextMenuPolicy(), Qt::NoContextMenu);
    }

    void licenceRadioButtonsAndRefusal() {
        WizardRig rig;
        rig.engine().URL =
            publish("eula.inf", QStringList{"[eula]", "file=" + fileUrl("eula.txt")} +
                                    files({item("Programa")}));
        startAndGet(rig);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet4"));
        QVERIFY(rig.form().EULAMemo->isVisible());
        QCOMPARE(rig.form().EULAMemo->toPlainText(), QString("Termos da licença"));
        QVERIFY(!rig.form().EULAButton->isEnabled());
        clickRadio(rig.form().RAccept);
        QVERIFY(rig.form().EULAButton->isEnabled());
        QCOMPARE(rig.form().EULAButton->text(), QString("Next"));
        clickRadio(rig.form().RNoAccept);
        QCOMPARE(rig.form().EULAButton->text(), QString("Exit"));
        QTest::mouseClick(rig.form().EULAButton, Qt::LeftButton);
        QVERIFY(rig.closed());
        QVERIFY(!rig.engine().InProgress());
    }

    void licenceAcceptedListsPreselectedItems() {
        WizardRig rig;
        rig.engine().URL =
            publish("accept.inf", QStringList{"[eula]", "file=" + fileUrl("eula.txt")} +
                                      files({item("Escolhido"), item("Opcional", {"preselect=0"}),
                                             item("Obrigatorio", {"mandatory=1", "preselect=0"}),
                                             item("Escondido", {"hidden=1"})}));
        startAndGet(rig);
        clickRadio(rig.form().RAccept);
        QTest::mouseClick(rig.form().EULAButton, Qt::LeftButton);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet5"));
        QListWidget* list = rig.form().CheckListBox1;
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        // Mandatory without preselect: unchecked, and it cannot be changed.
        QCOMPARE(list->item(2)->text(), QString("Obrigatorio"));
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        QVERIFY(!(list->item(2)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!(list->item(2)->flags() & Qt::ItemIsEnabled));
    }

    void componentsListAndSelection() {
        WizardRig rig;
        rig.engine().URL =
            publish("components.inf",
                    files({item(""), item("Ajuda", {"preselect=0"}),
                           item("Nucleo", {"mandatory=1"}), item("Escondido", {"hidden=1"})}));
        startAndGet(rig);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet5"));
        QListWidget* list = rig.form().CheckListBox1;
        QCOMPARE(list->count(), 3);
        // Without a description the row names the file it installs, never an English word.
        QCOMPARE(list->item(0)->text(), QString("payload.bin"));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list->item(row)->checkState(), Qt::Checked);
        QCOMPARE(list->item(0)->sizeHint().height(), std::max(14, list->fontMetrics().height()));
        QVERIFY(!(list->item(2)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(rig.form().FilesButton->isEnabled());
        // Unchecking "Ajuda" drops it; the hidden and mandatory items stay.
        list->item(1)->setCheckState(Qt::Unchecked);
        MessageCatcher catcher(&rig.form());
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        const TFileList& left = rig.engine().FileList();
        QStringList names;
        for (int i = 0; i < left.Count(); ++i)
            names << left.Items(i).Description;
        QCOMPARE(names, QStringList({"", "Nucleo", "Escondido"}));
        QCOMPARE(left.Items(0).Selected, true);
        QVERIFY(rig.closed() || rig.page() == QStringLiteral("TabSheet7"));
    }

    // A program that could not replace its files says so when asked to get the update, and
    // downloads nothing.
    void unwritableProgramFolderSaysSoOnce_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("readOnlyCopy");
        QTest::newRow("writable") << QString() << false;
        QTest::newRow("read-only") << QString() << true;
        QTest::newRow("missing") << QStringLiteral("/nonexistent/tessalune-wizard-test") << false;
        QTest::newRow("kernel folder") << QStringLiteral("/proc") << false;
    }
    void unwritableProgramFolderSaysSoOnce() {
        QFETCH(QString, folder);
        QFETCH(bool, readOnlyCopy);
        WizardRig rig;
        const QString downloads = rig.dir() + "/downloads";
        QVERIFY(QDir().mkpath(downloads));
        QString program = folder.isEmpty() ? rig.dir() + "/programa" : folder;
        if (folder.isEmpty()) {
            QVERIFY(QDir().mkpath(program));
            if (readOnlyCopy) {
                if (::geteuid() == 0)
                    QSKIP("the administrator may write into a read-only folder");
                QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        const bool writable = folder.isEmpty() && !readOnlyCopy;
        rig.engine().OnConvertPrefix = [program](QObject*, QString& path) {
            path.replace(QStringLiteral("{APP}"), program);
        };
        rig.engine().URL =
            publish("unwritable.inf", files({item("Programa", {"targetdir=" + downloads})}));
        MessageCatcher catcher(&rig.form());
        startAndGet(rig);
        if (writable) {
            QCOMPARE(rig.page(), QStringLiteral("TabSheet5"));
            QVERIFY(catcher.messages.isEmpty());
            return;
        }
        QCOMPARE(catcher.messages.size(), 1);
        QCOMPARE(catcher.messages[0].text, rig.form().StrCannotWrite());
        QCOMPARE(catcher.messages[0].page, QStringLiteral("TabSheet2"));
        QVERIFY(rig.closed());
        QVERIFY(QDir(downloads).isEmpty());
        if (folder.isEmpty()) // no probe left behind
            QVERIFY(QDir(program).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void uncheckingEveryItemEndsTheUpdate() {
        WizardRig rig;
        rig.engine().URL = publish("none.inf", files({item("Um"), item("Dois")}));
        startAndGet(rig);
        QListWidget* list = rig.form().CheckListBox1;
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(Qt::Unchecked);
        MessageCatcher catcher(&rig.form());
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        QCOMPARE(catcher.messages.size(), 1);
        QCOMPARE(catcher.messages[0].text, QString("No files found for update"));
        QCOMPARE(rig.engine().FileList().Count(), 0);
        QVERIFY(rig.closed());
        QVERIFY(!rig.engine().InProgress());
    }

    void emptyFileListEndsTheUpdate() {
        WizardRig rig;
        rig.engine().URL = publish("empty.inf", {"[files]", "count=0"});
        MessageCatcher catcher(&rig.form());
        startAndGet(rig);
        QCOMPARE(catcher.messages.size(), 1);
        QCOMPARE(catcher.messages[0].text, QString("No files found for update"));
        QVERIFY(rig.closed());
        QCOMPARE(rig.form().RestartButton->text(), QString("Exit"));
        QVERIFY(rig.form().Label8->text().isEmpty());
    }

    void allItemsHiddenSkipTheComponentsPage() {
        WizardRig rig;
        rig.engine().URL =
            publish("hidden.inf", files({item("A", {"hidden=1"}), item("B", {"hidden=1"})}));
        MessageCatcher catcher(&rig.form());
        QList<QString> pages;
        connect(rig.form().PageControl1, &QStackedWidget::currentChanged, this,
                [&](int) { pages << rig.page(); });
        startAndGet(rig);
        QVERIFY(!pages.contains("TabSheet5"));
        QVERIFY(pages.contains("TabSheet6"));
        QCOMPARE(rig.form().CheckListBox1->count(), 0);
    }

    void longFileNameShortenedInTheMiddle() {
        WizardRig rig;
        rig.show();
        const QString name = "a-very-long-component-name-of-the-update-server-release-2024.bin";
        rig.form().FileProgressHandler("/some/folder/" + name, 10, 100);
        const QString shown = rig.form().FileLabel->text();
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith("a-very"));
        QVERIFY(shown.endsWith(".bin"));
        QVERIFY(QFontMetrics(rig.form().FileLabel->font()).horizontalAdvance(shown) <= 166);
        QCOMPARE(rig.form().FileProgress->maximum(), 100);
        QCOMPARE(rig.form().FileProgress->value(), 10);
        // Unknown sizes leave an empty bar, not a busy indicator.
        QCOMPARE(rig.form().TotalProgress->maximum(), 1);
        QCOMPARE(rig.form().TotalProgress->value(), 0);
        // A short name is shown whole.
        rig.form().FileProgressHandler("/x/app.bin", 0, 1);
        QCOMPARE(rig.form().FileLabel->text(), QString("app.bin"));
    }

    void fileNameStaysClearOfItsCaption() {
        WizardRig rig;
        rig.show();
        QCOMPARE(rig.form().FileLabel->pos(), QPoint(152, 56)); // English caption fits
        TUpdateWizardForm wide;
        const TUpdateWizardPortuguese portuguese;
        TUpdateWizard::InitLanguage(&wide, &portuguese);
        QFont font("Arial");
        font.setPixelSize(13);
        font.setBold(true);
        wide.setFont(font);
        wide.show();
        const int captionRight =
            wide.Label5->x() + wide.Label5->fontMetrics().horizontalAdvance(wide.Label5->text());
        const QRect name = wide.FileLabel->geometry();
        QVERIFY(name.left() >= captionRight || name.top() >= wide.Label5->geometry().bottom());
        QVERIFY(name.bottom() < wide.Label6->y());
        QCOMPARE(name.width(), 166);
    }

    void totalProgressCountsEarlierItems() {
        WizardRig rig;
        TFileList& list = rig.engine().FileList();
        list.Add().FileSize = 300;
        list.Add().FileSize = 700;
        list.ActiveItem = 1;
        rig.form().FileProgressHandler("b.bin", 200, 700);
        QCOMPARE(rig.form().TotalProgress->maximum(), 1000);
        QCOMPARE(rig.form().TotalProgress->value(), 500);
        bool cancel = true;
        rig.form().ProgressCancelHandler(cancel);
        QVERIFY(!cancel);
        rig.form().CancelButtonClick();
        rig.form().ProgressCancelHandler(cancel);
        QVERIFY(cancel);
    }

    void executeNeedsAnEngine() {
        TUpdateWizard wizard;
        try {
            wizard.Execute(false);
            QFAIL("no error");
        } catch (const EngineError& error) {
            QCOMPARE(QString(error.what()), QString("No update engine assigned"));
        }
    }

    void executeConfiguresRunsAndRestores() {
        TUpdateEngine engine;
        engine.URL = publish("execute.inf", files({item("Programa")}));
        bool outerCancelAsked = false;
        engine.OnProgressCancel = [&](QObject*, bool&) { outerCancelAsked = true; };
        TUpdateWizard wizard;
        TUpdateWizardPortuguese portuguese;
        wizard.UpdateEngine = &engine;
        wizard.Language = &portuguese;
        wizard.Caption = "Nova versão disponível";
        QFont font("Arial");
        font.setPixelSize(13);
        font.setBold(true);
        wizard.Font = font;
        wizard.BillBoardHeight = 220;
        QString page;
        bool inProgressBeforeClose = false;
        connect(&wizard, &TUpdateWizard::WizardShown, this, [&](TUpdateWizardForm* form) {
            QTimer::singleShot(0, form, [&, form] {
                QCOMPARE(form->windowTitle(), QString("Nova versão disponível"));
                QCOMPARE(form->font().pixelSize(), qRound(13 * wizard.DPIScale()));
                QVERIFY(form->font().bold());
                QCOMPARE(form->Billboard->geometry(), QRect(9, 27, 116, 220));
                QCOMPARE(form->StartButton->text(), QString("Iniciar"));
                QTest::mouseClick(form->StartButton, Qt::LeftButton);
                page = form->PageControl1->currentWidget()->objectName();
                inProgressBeforeClose = engine.InProgress();
                form->close(); // the title-bar close button
            });
        });
        wizard.Execute(false);
        QCOMPARE(page, QString("TabSheet2"));
        QVERIFY(inProgressBeforeClose);
        QVERIFY(!engine.InProgress());
        QVERIFY(engine.ControlFileName().isEmpty());
        QVERIFY(wizard.WizardForm() == nullptr);
        bool cancel = false;
        engine.OnProgressCancel(&engine, cancel);
        QVERIFY(outerCancelAsked);
        QVERIFY(!engine.OnFileProgress);
    }

    void autoStartRunsTheFirstStep() {
        TUpdateEngine engine;
        engine.URL = fileUrl(QStringLiteral("absent.inf"));
        TUpdateWizard wizard;
        wizard.UpdateEngine = &engine;
        wizard.AutoStart = true;
        QString label;
        connect(&wizard, &TUpdateWizard::WizardShown, this, [&](TUpdateWizardForm* form) {
            QTimer::singleShot(1500, form, [&, form] {
                label = form->VersionInfoLabel->text();
                form->close();
            });
        });
        wizard.Execute(false);
        QVERIFY(label.startsWith("Could not connect"));
    }

    // ---- Download, finish, failure and cancel: they need the engine's GetFileUpdates ----

    void downloadThenFinishWithExit() {
        if (!engineDownloads())
            QSKIP("the engine's GetFileUpdates does not download files yet");
        WizardRig rig;
        rig.engine().URL =
            publish("download.inf",
                    files({item("Programa", {"targetdir=" + rig.dir(), "filesize=50000"})}));
        bool succeeded = false;
        rig.engine().OnSuccess = [&](QObject*) { succeeded = true; };
        startAndGet(rig);
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet7"));
        QVERIFY(succeeded);
        QCOMPARE(rig.form().FileLabel->text(), QString("payload.bin"));
        QCOMPARE(rig.form().TotalProgress->maximum(), 50000);
        QCOMPARE(rig.form().TotalProgress->value(), 50000);
        QCOMPARE(rig.form().RestartButton->text(), QString("Exit"));
        QVERIFY(rig.form().Label8->text().isEmpty());
        QVERIFY(QFileInfo::exists(rig.dir() + "/payload.bin"));
        QTest::mouseClick(rig.form().RestartButton, Qt::LeftButton);
        QVERIFY(rig.closed());
    }

    void failedDownloadEndsTheUpdate() {
        if (!engineDownloads())
            QSKIP("the engine's GetFileUpdates does not download files yet");
        WizardRig rig;
        rig.engine().URL = publish(
            "failed.inf",
            files({{"url=" + fileUrl("missing.bin"), "descr=Falta", "targetdir=" + rig.dir()}}));
        MessageCatcher catcher(&rig.form());
        startAndGet(rig);
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        QCOMPARE(catcher.messages.size(), 1);
        QCOMPARE(catcher.messages[0].text, QString("Failed to download updates"));
        QCOMPARE(catcher.messages[0].page, QString("TabSheet6"));
        QVERIFY(rig.closed());
        QVERIFY(!rig.engine().InProgress());
    }

    // A download that finds no room says so under the failed-download message, in the
    // program's Portuguese, and leaves the target folder as it was.
    void aFullDiskIsSaidAsSuch() {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs the administrator");
        if (!engineDownloads())
            QSKIP("the engine's GetFileUpdates does not download files yet");
        WizardRig rig;
        const QString disk = rig.dir() + "/disco";
        QVERIFY(QDir().mkpath(disk));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk}) != 0)
            QSKIP("no tmpfs could be mounted here");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", disk}); });
        server->putFile("big.bin", QByteArray(1024 * 1024, 'b'));
        rig.engine().URL =
            publish("full.inf",
                    files({{"url=" + fileUrl("big.bin"), "descr=Grande", "targetdir=" + disk}}));
        MessageCatcher catcher(&rig.form());
        startAndGet(rig);
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        QCOMPARE(catcher.messages.size(), 1);
        QCOMPARE(catcher.messages[0].text,
                 QString("Failed to download updates\n\nO disco está cheio."));
        QVERIFY(rig.closed());
        QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void cancelDuringASlowDownload_data() {
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title-bar close") << true;
    }
    void cancelDuringASlowDownload() {
        QFETCH(bool, byCloseButton);
        if (!engineDownloads())
            QSKIP("the engine's GetFileUpdates does not download files yet");
        WizardRig rig;
        rig.engine().URL = publish("slow.inf", files({{"url=" + server->url("/slow/20000"),
                                                       "descr=Lento", "targetdir=" + rig.dir()}}));
        startAndGet(rig);
        // Press once the first bytes have arrived.
        QTimer press;
        connect(&press, &QTimer::timeout, this, [&] {
            if (rig.form().FileProgress->value() <= 0)
                return;
            press.stop();
            if (byCloseButton)
                rig.form().close();
            else
                QTest::mouseClick(rig.form().CancelButton, Qt::LeftButton);
        });
        press.start(10);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        QVERIFY(clock.elapsed() < 2500); // well before the receive time-out
        QVERIFY(rig.closed());
        QVERIFY(rig.engine().Cancelled());
        QVERIFY(!rig.engine().InProgress());
        QVERIFY(!QFileInfo::exists(rig.dir() + "/20000"));
    }

    // An update taken at start-up runs before the program's main event loop, where a plain quit
    // request is lost: the wizard must close and the program learn that it is ending. Last of
    // all, since the program stays "ending" for the rest of the process.
    void restartBeforeTheMainLoopEndsTheProgram() {
        if (!engineDownloads())
            QSKIP("the engine's GetFileUpdates does not download files yet");
        auto owned = std::make_unique<HandOverEngine>();
        HandOverEngine* engine = owned.get();
        WizardRig rig(std::move(owned));
        // The hand-over file goes to the documents folder: this test's own.
        qputenv("HOME", rig.dir().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (rig.dir() + "/.config").toLocal8Bit());
        rig.engine().URL = publish(
            "restart.inf", QStringList{"[application]", "appupdate=1",
                                       "appname=" + rig.dir() + "/app", "appcomps=payload.bin"} +
                               files({item("Programa", {"targetdir=" + rig.dir()})}));
        rig.engine().OnAppRestart = [](QObject*, bool& allow) { allow = true; };
        startAndGet(rig);
        QTest::mouseClick(rig.form().FilesButton, Qt::LeftButton);
        QCOMPARE(rig.page(), QStringLiteral("TabSheet7"));
        QVERIFY(rig.engine().AppNeedsRestart());
        QVERIFY(!TUpdateEngine::ApplicationTerminated());
        QTest::mouseClick(rig.form().RestartButton, Qt::LeftButton);
        QVERIFY(engine->updaterStarted);
        QVERIFY(TUpdateEngine::ApplicationTerminated());
        QVERIFY(rig.closed());
    }
};

QTEST_MAIN(UpdateWizardTest)
#include "UpdateWizardTest.moc"
