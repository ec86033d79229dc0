// The information dialog on a real settings file: where it opens, its check box, and what
// its destruction writes.
#include "settings/SettingsDC.h"
#include "ui/content/uDlgInformation.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace {

// Builds the settings path inside the temporary folder, so each test starts with a file that does
// not exist until something writes it.
std::filesystem::path SettingsIn(const QTemporaryDir& dir) {
    return std::filesystem::path(dir.path().toStdString()) / "controlo.dat";
}

QString FileText(const std::filesystem::path& file) {
    // Reads the file back as Latin-1 text; a file that cannot be opened gives an empty string, so
    // a later contains() check fails instead of stopping the run.
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

void WriteFile(const std::filesystem::path& file, const QByteArray& bytes) {
    QFile f(QString::fromStdString(file.string()));
    // Truncate replaces anything already there, so the test controls every byte the dialog reads;
    // a failed QVERIFY here only leaves this helper, and the caller goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

settings::InfoSettings Stored(const std::filesystem::path& file) {
    // Starts from -1, -1, which no test expects as a position, so a check against a stored 0 or 40
    // cannot pass just on the starting value.
    settings::InfoSettings values{-1, -1, false};
    settings::ReadInfoSettings(file, values);
    return values;
}

// Uses the dialog as the user does: toggles the box with the mouse if needed, then closes
// with "Ir para o programa" and lets the dialog be destroyed.
void CloseWithBox(std::unique_ptr<TdlgInformation> dialog, bool ticked) {
    // The dialog must be shown and exposed before the mouse clicks below reach its controls.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Clicks only when the box differs from the wanted state; x = 8 at half height falls at the
    // left end of the check box rather than on its text.
    if (dialog->cbVisible->isChecked() != ticked)
        QTest::mouseClick(dialog->cbVisible, Qt::LeftButton, {},
                          QPoint(8, dialog->cbVisible->height() / 2));
    // Confirms the click really toggled the box before closing.
    QCOMPARE(dialog->cbVisible->isChecked(), ticked);
    QTest::mouseClick(dialog->sbClose, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Closing with the button must accept the dialog; when the function returns, the unique_ptr
    // destroys the dialog and that destruction writes the settings.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

} // namespace

class InformationDialogTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndTexts();
    void firstRunPlacesDialogAtOriginAndWritesInfo();
    void tickingAndUntickingDecideTheNextStart_data();
    void tickingAndUntickingDecideTheNextStart();
    void movedDialogReopensAtItsPlace();
    void settingsFileWithoutInfoSectionSuppressesTheDialog();
    void storedValuesAreReadBack_data();
    void storedValuesAreReadBack();
    void unwritableSettingsAreReportedNotFatal();
    void menuCommandShowsModallyAndDestroysTheDialog();
    void controlsMadeWhenShownKeepTheStoredPlaceAndBox_data();
    void controlsMadeWhenShownKeepTheStoredPlaceAndBox();
};

void InformationDialogTest::layoutAndTexts() {
    QTemporaryDir dir;
    TdlgInformation dialog(SettingsIn(dir));
    QCOMPARE(dialog.objectName(), QStringLiteral("dlgInformation"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("O programa ..."));
    // Fixed design size; the button's right edge 319 + 118 = 437 and bottom 582 + 25 = 607 fit in
    // 443 x 616, and the text area ends at 6 + 566 = 572, 10 px above the button.
    QCOMPARE(dialog.size(), QSize(443, 616));
    QCOMPARE(dialog.cbVisible->text(), QStringLiteral("Não mostrar no início do programa"));
    QCOMPARE(dialog.sbClose->text(), QStringLiteral("Ir para o programa"));
    QCOMPARE(dialog.sbClose->geometry(), QRect(319, 582, 118, 25));
    QCOMPARE(dialog.reInfo->geometry(), QRect(6, 6, 431, 566));
    QVERIFY(dialog.reInfo->isReadOnly());
    // The text is read only when the dialog is shown.
    QVERIFY(dialog.reInfo->toPlainText().isEmpty());
    // Showing is what loads the text, so the two checks below depend on this call.
    dialog.show();
    QVERIFY(dialog.reInfo->toPlainText().contains(QStringLiteral("algarismo verificador")));
    QVERIFY(dialog.reInfo->toPlainText().contains(QStringLiteral("NUIPC")));
    // Nothing of the layout lies outside the dialog.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(dialog.rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void InformationDialogTest::firstRunPlacesDialogAtOriginAndWritesInfo() {
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    auto dialog = std::make_unique<TdlgInformation>(file);
    dialog->move(40, 50); // wherever the window system put it, the first run means (0, 0)
    dialog.reset();
    // The destruction alone created the file, with the moved position in it.
    QVERIFY(std::filesystem::exists(file));

    dialog = std::make_unique<TdlgInformation>(file);
    QCOMPARE(dialog->pos(), QPoint(40, 50)); // the position written by the first destruction
    dialog.reset();

    // A second temporary folder gives a settings file that has never existed, the true first run.
    QTemporaryDir fresh;
    const auto freshFile = SettingsIn(fresh);
    dialog = std::make_unique<TdlgInformation>(freshFile);
    QCOMPARE(dialog->pos(), QPoint(0, 0));
    QVERIFY(!dialog->cbVisible->isChecked());
    // Start-up display is the opposite of the box: unticked here means the dialog shows next time.
    QVERIFY(dialog->ShowAtStartUp());
    // The creation itself wrote the defaults.
    QVERIFY(FileText(freshFile).contains(QStringLiteral("[Info]")));
    const settings::InfoSettings written = Stored(freshFile);
    QCOMPARE(written.left, 0);
    QCOMPARE(written.top, 0);
    QCOMPARE(written.checked, false);
    dialog.reset(); // while its folder still exists
}

void InformationDialogTest::tickingAndUntickingDecideTheNextStart_data() {
    QTest::addColumn<bool>("tick");
    QTest::newRow("ticked: not shown next time") << true;
    QTest::newRow("unticked again: shown next time") << false;
}

void InformationDialogTest::tickingAndUntickingDecideTheNextStart() {
    QFETCH(bool, tick);
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    // Start from the opposite state, stored by an earlier closing.
    settings::WriteInfoSettings(file, {10, 20, !tick});
    // The stored state is the opposite of tick, so CloseWithBox must click the box once; this
    // exercises the mouse path in both rows.
    CloseWithBox(std::make_unique<TdlgInformation>(file), tick);
    // Stored reads the file again, after the destruction inside CloseWithBox has written it.
    QCOMPARE(Stored(file).checked, tick);
    QVERIFY(
        FileText(file).contains(tick ? QStringLiteral("Checked=1") : QStringLiteral("Checked=0")));

    // A dialog that is never shown still reads the file on creation, and ShowAtStartUp follows the
    // box.
    const TdlgInformation next(file);
    QCOMPARE(next.cbVisible->isChecked(), tick);
    QCOMPARE(next.ShowAtStartUp(), !tick);
}

void InformationDialogTest::movedDialogReopensAtItsPlace() {
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    auto dialog = std::make_unique<TdlgInformation>(file);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The move comes after exposure, so the window system's own placement cannot override it.
    dialog->move(123, 77);
    QTest::mouseClick(dialog->sbClose, Qt::LeftButton);
    // The destruction, not the click, writes Left=123 and Top=77.
    dialog.reset();
    QCOMPARE(Stored(file).left, 123);
    QCOMPARE(Stored(file).top, 77);

    const TdlgInformation reopened(file);
    QCOMPARE(reopened.pos(), QPoint(123, 77));
}

void InformationDialogTest::settingsFileWithoutInfoSectionSuppressesTheDialog() {
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    // The file exists but has no [Info] section; unlike the missing file of the first-run test,
    // this counts as ticked, so the dialog is not shown at start-up.
    WriteFile(file, "[Main]\r\nLeft=5\r\nTop=6\r\n");
    const TdlgInformation dialog(file);
    QVERIFY(dialog.cbVisible->isChecked());
    QVERIFY(!dialog.ShowAtStartUp());
}

void InformationDialogTest::storedValuesAreReadBack_data() {
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("ticked");
    // Each row gives the keys under [Info], the position the dialog must take and the box state.
    QTest::newRow("ticked") << QByteArray("Left=300\r\nTop=200\r\nChecked=1\r\n")
                            << QPoint(300, 200) << true;
    QTest::newRow("unticked") << QByteArray("Left=1\r\nTop=2\r\nChecked=0\r\n") << QPoint(1, 2)
                              << false;
    // Checked=2 reads as unticked while the next row's word reads as ticked; without Left and Top
    // the position stays (0, 0).
    QTest::newRow("two is not ticked") << QByteArray("Checked=2\r\n") << QPoint(0, 0) << false;
    QTest::newRow("a word reads as ticked")
        << QByteArray("Checked=yes\r\n") << QPoint(0, 0) << true;
    // Both prefix cases are read as hexadecimal: 0x10 is 16 and 0X20 is 32.
    QTest::newRow("hexadecimal position")
        << QByteArray("Left=0x10\r\nTop=0X20\r\nChecked=0\r\n") << QPoint(16, 32) << false;
}

void InformationDialogTest::storedValuesAreReadBack() {
    QFETCH(QByteArray, info);
    QFETCH(QPoint, position);
    QFETCH(bool, ticked);
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    // The header is added here, so the rows hold only keys.
    WriteFile(file, "[Info]\r\n" + info);
    auto dialog = std::make_unique<TdlgInformation>(file);
    // A key that is absent keeps the designed position (0, 0).
    QCOMPARE(dialog->pos(), position);
    QCOMPARE(dialog->cbVisible->isChecked(), ticked);
    dialog.reset();
    // Values read in odd forms are written back as the plain box state, so "yes" is stored as
    // ticked.
    QCOMPARE(Stored(file).checked, ticked); // what was shown is what gets written
}

void InformationDialogTest::unwritableSettingsAreReportedNotFatal() {
    QTemporaryDir dir;
    // A folder that does not exist cannot take the settings file.
    const auto file = std::filesystem::path(dir.path().toStdString()) / "missing" / "controlo.dat";
    QStringList reported;
    // The third argument takes each error message, so nothing is shown to a user and the test can
    // count the reports.
    auto dialog = std::make_unique<TdlgInformation>(
        file, nullptr, [&reported](const QString& message) { reported << message; });
    // The creation tries one write and reports it once; the dialog is still built.
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported[0].startsWith(QStringLiteral("Unable to write to ")),
             qPrintable(reported[0]));
    QVERIFY(reported[0].contains(QStringLiteral("controlo.dat")));
    dialog.reset();
    // The destruction tries its write and reports a second time.
    QCOMPARE(reported.size(), 2);
    QVERIFY(reported[1].startsWith(QStringLiteral("Unable to write to ")));
}

void InformationDialogTest::menuCommandShowsModallyAndDestroysTheDialog() {
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    // Stores (7, 8) and an unticked box, so the click below must tick it.
    settings::WriteInfoSettings(file, {7, 8, false});
    bool wasModal = false;
    QPoint openedAt;
    // Runs inside the dialog's own event loop, once it is up.
    QMetaObject::invokeMethod(
        this,
        [&] {
            // The dialog is only reachable as the active modal widget, because
            // ExecInformationDialog makes it and does not return it.
            auto* dialog = qobject_cast<TdlgInformation*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                QApplication::closeAllWindows(); // ends the dialog's loop; the checks below fail
                return;
            }
            wasModal = dialog->isModal();
            openedAt = dialog->pos();
            QTest::mouseClick(dialog->cbVisible, Qt::LeftButton, {},
                              QPoint(8, dialog->cbVisible->height() / 2));
            QTest::mouseClick(dialog->sbClose, Qt::LeftButton);
        },
        Qt::QueuedConnection);
    // Blocks in the dialog's modal loop until the queued clicks close it.
    ExecInformationDialog(file);
    QVERIFY(wasModal);
    QCOMPARE(openedAt, QPoint(7, 8));
    // No information dialog remains among the top-level windows, so the command deleted it instead
    // of only hiding it.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(qobject_cast<TdlgInformation*>(window) == nullptr);
    const settings::InfoSettings stored = Stored(file); // destroyed, and its destruction wrote:
    QCOMPARE(stored.checked, true);                     // the box as left,
    QCOMPARE(QPoint(stored.left, stored.top), QPoint(7, 8)); // the place, without drifting
}

// The start-up dialog makes its controls only if it is shown: created, it reads its settings
// as always; shown, its controls carry what was read; destroyed, it stores what it holds.
void InformationDialogTest::controlsMadeWhenShownKeepTheStoredPlaceAndBox_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("shown");
    // In the first row the controls are never made; in the second the box starts unticked and the
    // user ticks it.
    QTest::newRow("ticked, not shown") << true << false;
    QTest::newRow("unticked, shown and ticked") << false << true;
}

void InformationDialogTest::controlsMadeWhenShownKeepTheStoredPlaceAndBox() {
    QFETCH(bool, ticked);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    const auto file = SettingsIn(dir);
    WriteFile(file, QByteArray("[Info]\r\nLeft=40\r\nTop=50\r\nChecked=") + (ticked ? "1" : "0") +
                        "\r\n");
    // An empty reporter and whenShown, so the check box is made only on show.
    auto dialog = std::make_unique<TdlgInformation>(file, nullptr, ErrorReporter{},
                                                    InformationControls::whenShown);
    QCOMPARE(dialog->objectName(), QStringLiteral("dlgInformation"));
    // Settings are read at creation even though no control exists yet.
    QCOMPARE(dialog->ShowAtStartUp(), !ticked);
    QCOMPARE(dialog->pos(), QPoint(40, 50));
    // Before showing, the check box pointer is null.
    QVERIFY(!dialog->cbVisible);
    if (shown) {
        // Showing makes the controls with the stored place and box; CloseWithBox ticks the box and
        // then destroys the dialog.
        CloseWithBox(std::move(dialog), true);
        QCOMPARE(Stored(file).checked, true);
    } else {
        // Destroyed without being shown, it writes back the state it read, unchanged.
        dialog.reset();
        QCOMPARE(Stored(file).checked, ticked);
    }
    // Either way the place read at creation is the place written.
    QCOMPARE(Stored(file).left, 40);
    QCOMPARE(Stored(file).top, 50);
}

QTEST_MAIN(InformationDialogTest)
#include "InformationDialogTest.moc"
