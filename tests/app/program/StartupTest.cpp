// Start-up and shutdown on a real settings folder: the encrypted and plain settings
// files, the missing-file warning, the saved window position and the style.
#include "app/Startup.h"
#include "UiTestSupport.h"
#include "app/StartupCheckProcess.h"
#include "settings/CryptFile.h"
#include "settings/SettingsDC.h"
#include "ui/EarlyStartupAnswer.h"
#include "ui/StyleManager.h"
#include "ui/uDlgMainMenu.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using uitest::ModalCatcher;

namespace {

const QString kWarningShown =
    QStringLiteral("O ficheiro 'controlo.ini' não foi encontrado no computador.\n"
                   "Serão usadas as definições por defeito.\n"
                   "O ficheiro será criado quando fechar o programa.\n"
                   "Por favor, não altere nem elimine o ficheiro!");

void WritePlain(const fs::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary);
    out << content;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves `content` in the folder as the encrypted settings of an earlier run.
void WriteEncrypted(const fs::path& folder, const std::string& content) {
    WritePlain(folder / "plain.tmp", content);
    settings::CryptFile(folder / "plain.tmp", folder / "controlo.ini", settings::kPassPhrase, true);
    fs::remove(folder / "plain.tmp");
}

std::string DecryptedSettings(const fs::path& folder) {
    const fs::path plain = folder / "check.dat";
    settings::CryptFile(folder / "controlo.ini", plain, settings::kPassPhrase, false);
    return ReadAll(plain);
}

QStringList BoxNames(const std::vector<uitest::CaughtBox>& boxes) {
    QStringList names;
    for (const uitest::CaughtBox& box : boxes) {
        names << box.objectName;
    }
    return names;
}

// One run of the program's start and end, with the window moved to `moveTo` when given.
struct RunResult {
    bool warned = false;
    QPoint startPosition;
    std::vector<uitest::CaughtBox> boxes;
};

RunResult RunOnce(const fs::path& folder, std::optional<QPoint> moveTo = std::nullopt) {
    RunResult result;
    ModalCatcher catcher;
    const app::Startup startup(folder);
    result.warned = !startup.RestoreSettings();
    app::Startup::PrepareApplication();
    {
        std::unique_ptr<ui::TdlgMainMenu> window = startup.CreateMainWindow();
        result.startPosition = window->pos();
        if (moveTo) {
            window->move(*moveTo);
        }
    }
    uitest::RunUntilIdle();
    result.boxes = catcher.boxes();
    return result;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunWarnsAndCreatesEncryptedFile();
    void secondRunRestoresThePosition();
    void leftOverPlainFileWarnsButIsUsed();
    void bothFilesPresentDecryptionWins();
    void damagedEncryptedFileKeepsDesignedPosition();
    void unwritableFolderShowsErrorAndGoesOn();
    void prepareSetsTitleAndStyle();
    void informationDialogFollowsItsSwitch_data();
    void informationDialogFollowsItsSwitch();
    void anUpdateAtWorkIsToldAndTheProgramEnds();
    void theCheckStartsOnlyFromTheExecutablesOwnFolder();
};

void StartupTest::firstRunWarnsAndCreatesEncryptedFile() {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const RunResult run = RunOnce(folder);
    QVERIFY(run.warned);
    // The warning, then the information dialog, which the first run shows.
    QCOMPARE(BoxNames(run.boxes),
             (QStringList{QStringLiteral("MissingSettingsBox"), QStringLiteral("dlgInformation")}));
    QCOMPARE(run.boxes[0].objectName, QStringLiteral("MissingSettingsBox"));
    QCOMPARE(run.boxes[0].title, QStringLiteral("Atenção"));
    QCOMPARE(run.boxes[0].text, kWarningShown);
    QCOMPARE(run.boxes[0].dialogType, QStringLiteral("warning"));
    QCOMPARE(run.boxes[0].buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(run.startPosition, QPoint(0, 0));
    QVERIFY(fs::exists(folder / "controlo.ini"));
    QVERIFY(!fs::exists(folder / "controlo.dat"));
    // The dialog's defaults were written first, then the window's position at the end.
    QCOMPARE(DecryptedSettings(folder), std::string("[Info]\r\nLeft=0\r\nTop=0\r\nChecked=0\r\n"
                                                    "[Main]\r\nLeft=0\r\nTop=0\r\n"));
}

void StartupTest::secondRunRestoresThePosition() {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    RunOnce(folder, QPoint(123, 45));
    const std::string encrypted = ReadAll(folder / "controlo.ini");
    QVERIFY(encrypted.find("[Main]") == std::string::npos); // not stored in plain

    const RunResult second = RunOnce(folder);
    QVERIFY(!second.warned);
    // Its box was left unticked, so the information dialog comes again.
    QCOMPARE(BoxNames(second.boxes), QStringList{QStringLiteral("dlgInformation")});
    QCOMPARE(second.startPosition, QPoint(123, 45));
    QVERIFY(fs::exists(folder / "controlo.ini"));
    QVERIFY(!fs::exists(folder / "controlo.dat"));
}

void StartupTest::leftOverPlainFileWarnsButIsUsed() {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    WritePlain(folder / "controlo.dat", "[Main]\r\nLeft=33\r\nTop=44\r\n");
    const RunResult run = RunOnce(folder);
    QVERIFY(run.warned);
    // No Info section: the dialog's switch reads as ticked, so only the warning shows.
    QCOMPARE(BoxNames(run.boxes), QStringList{QStringLiteral("MissingSettingsBox")});
    QCOMPARE(run.startPosition, QPoint(33, 44));
    QVERIFY(fs::exists(folder / "controlo.ini"));
    QVERIFY(!fs::exists(folder / "controlo.dat"));
}

void StartupTest::bothFilesPresentDecryptionWins() {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    RunOnce(folder, QPoint(70, 80)); // leaves controlo.ini with (70, 80)
    WritePlain(folder / "controlo.dat", "[Main]\r\nLeft=5\r\nTop=6\r\n");
    const RunResult run = RunOnce(folder);
    QVERIFY(!run.warned);
    QCOMPARE(run.startPosition, QPoint(70, 80));
}

void StartupTest::damagedEncryptedFileKeepsDesignedPosition() {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    WritePlain(folder / "controlo.ini", std::string(40, '\x5a'));
    const RunResult run = RunOnce(folder);
    QVERIFY(!run.warned);
    QCOMPARE(run.startPosition, QPoint(0, 0));
    // The keys written at the end are added to what the damaged file held.
    const fs::path plain = folder / "check.dat";
    settings::CryptFile(folder / "controlo.ini", plain, settings::kPassPhrase, false);
    QVERIFY(ReadAll(plain).find("[Main]") != std::string::npos);
}

void StartupTest::unwritableFolderShowsErrorAndGoesOn() {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "gone";
    const RunResult run = RunOnce(folder);
    // The warning, then the write errors of the information dialog's and the main
    // window's creation and destruction; the failed creation never shows the dialog.
    QVERIFY(run.warned);
    QCOMPARE(run.boxes.size(), size_t(5));
    const QString path = QString::fromStdString((folder / "controlo.dat").string());
    for (size_t i = 1; i < run.boxes.size(); ++i) {
        QCOMPARE(run.boxes[i].objectName, QStringLiteral("StandardErrorBox"));
        QCOMPARE(run.boxes[i].text, QStringLiteral("Unable to write to %1").arg(path));
    }
    QCOMPARE(run.startPosition, QPoint(0, 0));
    QVERIFY(!fs::exists(folder / "controlo.ini"));
}

void StartupTest::prepareSetsTitleAndStyle() {
    app::Startup::PrepareApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tessalune"));
    QCOMPARE(ui::ActiveStyleName(), QStringLiteral("Cyan Dusk"));
    const fs::path self = app::ExecutableFolder();
    QCOMPARE(QString::fromStdString(self.string()), QCoreApplication::applicationDirPath());
}

void StartupTest::informationDialogFollowsItsSwitch_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("shown");
    const QStringList dialog{QStringLiteral("dlgInformation")};
    QTest::newRow("unticked") << QStringLiteral("[Info]\r\nLeft=7\r\nTop=8\r\nChecked=0\r\n")
                              << dialog;
    QTest::newRow("ticked") << QStringLiteral("[Info]\r\nLeft=7\r\nTop=8\r\nChecked=1\r\n")
                            << QStringList{};
    QTest::newRow("2 is not ticked")
        << QStringLiteral("[Info]\r\nLeft=7\r\nTop=8\r\nChecked=2\r\n") << dialog;
    QTest::newRow("no Info section")
        << QStringLiteral("[Main]\r\nLeft=1\r\nTop=2\r\n") << QStringList{};
}

void StartupTest::informationDialogFollowsItsSwitch() {
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    WriteEncrypted(folder, stored.toStdString());
    const RunResult run = RunOnce(folder);
    QVERIFY(!run.warned);
    QCOMPARE(BoxNames(run.boxes), shown);
    if (!shown.isEmpty()) {
        QCOMPARE(run.boxes[0].position, QPoint(7, 8)); // where it was last closed
    }
}

// The box of a start that found upd placing files for the whole wait: one information box that
// says so in Portuguese, and the program's own exit status.
void StartupTest::anUpdateAtWorkIsToldAndTheProgramEnds() {
    ModalCatcher catcher;
    QCOMPARE(app::TellUpdateRunning(), app::kExitUpdateRunning);
    uitest::RunUntilIdle();
    QCOMPARE(BoxNames(catcher.boxes()), QStringList{QStringLiteral("UpdateRunningBox")});
    const uitest::CaughtBox& box = catcher.boxes()[0];
    QCOMPARE(box.title, QStringLiteral("Tessalune"));
    QCOMPARE(box.text, QStringLiteral("Está a decorrer uma actualização do programa.\n"
                                      "Volte a abrir o programa quando a actualização terminar."));
    QCOMPARE(box.dialogType, QStringLiteral("information"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
}

// The start-up check is the program beside the executable, found by the executable's absolute
// folder and never relative to the working folder; it answers down the pipe at descriptor 3.
void StartupTest::theCheckStartsOnlyFromTheExecutablesOwnFolder() {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString());
    const fs::path check = folder / "tessalune-update-check";
    {
        std::ofstream script(check);
        script << "#!/bin/sh\nprintf 1 >&3\n";
    }
    fs::permissions(check, fs::perms::owner_all);
    QTemporaryDir empty;

    const fs::path before = fs::current_path();
    fs::current_path(folder);
    QVERIFY(!app::StartCheckInChildProcess(fs::path()));
    QVERIFY(!app::StartCheckInChildProcess(fs::path(".")));
    fs::current_path(before);
    QVERIFY(!app::StartCheckInChildProcess(fs::path(empty.path().toStdString())));

    const std::unique_ptr<ui::EarlyStartupAnswer> answer = app::StartCheckInChildProcess(folder);
    QVERIFY(answer);
    QSignalSpy answered(answer.get(), &ui::EarlyStartupAnswer::Answered);
    answer->Watch();
    QVERIFY(answered.wait(10000));
    QCOMPARE(answered.first().first().toBool(), true);
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
