// The window as an office clerk uses it: numbers pasted from e-mails the way people write
// them, the keyboard only, and every text in the program's Portuguese.
#include "UiTestSupport.h"
#include "WindowFixture.h"

#include "selfupdate/core/PortugueseTexts.h"
#include "selfupdate/engine/ProgramUpdateConfig.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/UpdateWizard.h"
#include "selfupdate/gui/UpdateWizardForm.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"
#include "selfupdate/gui/WizardTexts.h"
#include "ui/PasteIntoGroup.h"
#include "ui/UpdateCheckWindow.h"
#include "ui/UpdateEntry.h"
#include "ui/UpdateNotice.h"
#include "ui/content/WebAddresses.h"
#include "ui/content/uDlgAbout.h"
#include "ui/content/uDlgInformation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using uitest::ModalCatcher;
using uitest::WindowFixture;

namespace {

// Returns a field's text as the assertions compare it. A MaskEdit gives its fieldText() with
// surrounding blanks trimmed. Any other widget is cast to QLineEdit and its raw text() is
// returned, so the name must refer to one of those two kinds of widget.
QString FieldText(WindowFixture& f, const QString& name) {
    QWidget* widget = f.find<QWidget>(name.toLatin1().constData());
    if (auto* masked = qobject_cast<ui::MaskEdit*>(widget))
        return masked->fieldText().trimmed();
    return qobject_cast<QLineEdit*>(widget)->text();
}

// English words that must not reach a person; names such as Tessalune, IBAN, NIF pass.
const QStringList kEnglishWords = {
    "the",       "and",       "update",  "updates", "file",    "files",   "version", "new",
    "available", "download",  "cancel",  "next",    "exit",    "start",   "restart", "press",
    "click",     "error",     "failed",  "could",   "connect", "server",  "yes",     "invalid",
    "input",     "value",     "escape",  "key",     "abandon", "changes", "found",   "current",
    "progress",  "completed", "license", "accept",  "view",    "copy",    "paste",   "select",
    "delete",    "undo",      "redo",    "cut",     "close",   "help",    "apply",   "notepad",
    "couldn't",  "timeout",   "reached", "another", "running", "aborted", "what's",  "please"};

// Returns every word of text that is in kEnglishWords, repeats included. Ampersands are stripped
// first, so a mnemonic such as "&Password:" yields "password". The text is lower-cased and split
// on runs of characters that are neither word characters nor apostrophes, so "couldn't" and
// "what's" stay whole and can match their list entries. For example, "Download update files ?"
// gives download, update and files.
QStringList EnglishWordsIn(const QString& text) {
    QStringList found;
    // The copy is needed because remove() works in place and text is const.
    const QStringList words = QString(text)
                                  .remove(QLatin1Char('&'))
                                  .toLower()
                                  .split(QRegularExpression("[^\\w']+"), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (kEnglishWords.contains(word))
            found << word;
    }
    return found;
}

// Every text a person can read in a window: labels, buttons, group captions, tabs, menus
// and the window title.
QStringList VisibleTexts(QWidget* window) {
    // findChildren searches recursively and does not check visibility, so widgets on hidden tab
    // pages and in nested layouts are collected too.
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        texts << box->title();
    // Tab captions belong to the QTabBar itself rather than to child widgets, so each one is read
    // by index.
    for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    }
    // Each menu gives its title and the text of every action. Separators add empty strings, which
    // produce no words.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        texts << menu->title();
        for (QAction* action : menu->actions())
            texts << action->text();
    }
    return texts;
}

// Each text is checked on its own, so a failure message names the place, the whole offending text
// and the English words found in it. QVERIFY2 returns from this helper only, so the calling test
// goes on to its next check.
void ExpectPortuguese(const QString& where, const QStringList& texts) {
    for (const QString& text : texts) {
        const QStringList english = EnglishWordsIn(text);
        QVERIFY2(english.isEmpty(),
                 qPrintable(where + ": \"" + text + "\" has " + english.join(", ")));
    }
}

} // namespace

// QTEST_MAIN runs each private slot as a test function. A slot named with a _data suffix supplies
// the rows for the slot of the same name without the suffix.
class ClerkTest : public QObject {
    Q_OBJECT
private slots:
    void pasteFillsTheGroupOrRefuses_data();
    void pasteFillsTheGroupOrRefuses();
    void droppedNumberFillsTheGroup();
    void clickInAnEmptyFieldPutsTheCaretOnTheFirstFreePosition();
    void keyboardOnlyRunOfEveryPage_data();
    void keyboardOnlyRunOfEveryPage();
    void f10OpensTheMenuAndEnterClosesTheInformation();
    void resultsCanBeSelected();
    void everyVisibleTextIsPortuguese();
    void wizardClosesWithEscapeOnItsFirstPage();
    void wizardShowsInstalledFileNames_data();
    void wizardShowsInstalledFileNames();
};

// Nothing has been asked of the server yet: Escape, like the title-bar close, ends the wizard.
void ClerkTest::wizardClosesWithEscapeOnItsFirstPage() {
    QMainWindow window;
    // The configuration callback applies the program's normal update settings and then points the
    // engine at a loopback address. Escape is pressed on the welcome page, so no download is
    // expected to begin.
    ui::UpdateEntry entry(&window, [](selfupdate::TUpdateEngine& engine) {
        selfupdate::ApplyProgramUpdateConfig(engine);
        engine.URL = QStringLiteral("http://127.0.0.1:9/wuTestWU/TestWU.INF");
    });
    QString page;
    // The check cannot run before Execute(), because Execute() blocks. Instead, once the form is
    // shown, a 100 ms single-shot timer runs the check inside the wizard's own event loop. The
    // timer uses the form as its context, so it is dropped if the form is destroyed first.
    connect(entry.UpdateWizard(), &selfupdate::TUpdateWizard::WizardShown, this,
            [&page](selfupdate::TUpdateWizardForm* form) {
                QTimer::singleShot(100, form, [form, &page] {
                    // Records whether the welcome page was showing when Escape was pressed. If the
                    // timer never fires, page stays empty and the comparison below fails.
                    page = form->findChild<QWidget*>(QStringLiteral("WelcomeLabel"))->isVisible()
                               ? QStringLiteral("welcome")
                               : QStringLiteral("other");
                    QTest::keyClick(form, Qt::Key_Escape);
                });
            });
    QElapsedTimer clock;
    clock.start();
    // The comparisons below assume Execute(false) returns only once the wizard has ended. The 5000
    // ms limit fails the test if Escape did not end it promptly.
    entry.UpdateWizard()->Execute(false);
    QCOMPARE(page, QStringLiteral("welcome"));
    QVERIFY(clock.elapsed() < 5000);
}

// Each row pairs a download path or address with the name the wizard shows. The rows cover several
// cases: the folder part is dropped, and a trailing _NEW is removed in either case. An address
// also loses its query and path. A plain file name is kept as it is, and a name made only of the
// suffix stays whole rather than becoming empty.
void ClerkTest::wizardShowsInstalledFileNames_data() {
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("shown");
    QTest::newRow("component") << "/tmp/x/tessalune_NEW"
                               << "tessalune";
    QTest::newRow("lower-case suffix") << "tessalune-dc_new"
                                       << "tessalune-dc";
    QTest::newRow("address") << "http://127.0.0.1:8080/wuTestWU/upd_NEW?x=1"
                             << "upd";
    QTest::newRow("plain file") << "/tmp/x/leia-me.txt"
                                << "leia-me.txt";
    QTest::newRow("only the suffix") << "_NEW"
                                     << "_NEW";
}

void ClerkTest::wizardShowsInstalledFileNames() {
    QFETCH(QString, download);
    QFETCH(QString, shown);
    QCOMPARE(selfupdate::InstalledFileName(download), shown);
}

// Columns: the target field, and the clipboard text. Then the name=text pairs expected afterwards,
// a button to click, and the one box expected, where an empty string means no box at all. In the
// first row the pasted IBAN is split: "PT50" goes to the country part, and the remaining 21 digits
// go to the account field with the blanks removed.
void ClerkTest::pasteFillsTheGroupOrRefuses_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("expected"); // name=text after the paste
    QTest::addColumn<QString>("button");       // run after the paste, "" for none
    QTest::addColumn<QString>("answer");       // the box expected: the paste's or the check's
    const QString correct = QStringLiteral("O número está correcto.");
    QTest::newRow("IBAN with blanks into the country part")
        << "meNumberCheckIBAN1"
        << "PT50 0002 0123 1234 5678 9015 4"
        << QStringList{"meNumberCheckIBAN1=PT50", "edtNumberCheckIBAN2=000201231234567890154"}
        << "sbCheckIBAN" << correct;
    QTest::newRow("compact IBAN into the account")
        << "edtNumberCheckIBAN2"
        << "PT50000201231234567890154"
        << QStringList{"meNumberCheckIBAN1=PT50", "edtNumberCheckIBAN2=000201231234567890154"}
        << "sbCheckIBAN" << correct;
    // Lower-case letters are raised and the word IBAN is dropped: "es91 IBAN 2100 …" becomes ES91
    // plus 20 digits.
    QTest::newRow("IBAN in lower case with the word IBAN")
        << "edtNumberCheckIBAN2"
        << "es91 IBAN 2100 0418 4502 0005 1332"
        << QStringList{"meNumberCheckIBAN1=ES91", "edtNumberCheckIBAN2=21000418450200051332"}
        << "sbCheckIBAN" << correct;
    // Checking a NIF gives a box that repeats the compacted number, unlike the general "correcto"
    // text of the other checks.
    QTest::newRow("NIF with blanks")
        << "meNumberCheckNIF"
        << "123 456 789" << QStringList{"meNumberCheckNIF=123456789"} << "sbCheckNIF"
        << QStringLiteral("O número 123456789 está correcto.");
    // Dots are accepted as separators. The empty button and empty answer require that the paste
    // itself raises no box.
    QTest::newRow("NIF with dots")
        << "meNumberCheckNIF"
        << "123.456.789" << QStringList{"meNumberCheckNIF=123456789"} << ""
        << "";
    // The eight leading digits go to the number field. The rest, "7 zw2", goes to the letters
    // field as "7ZW2": blanks removed, letters raised.
    QTest::newRow("CC with blanks and lower-case letters")
        << "meNumberCheckCC"
        << "12945666 7 zw2" << QStringList{"meNumberCheckCC=12945666", "meLetrasCheckCC=7ZW2"}
        << "sbCheckCC" << correct;
    // Eleven digits are split into ten for the number and the last one for the check digit field.
    QTest::newRow("NISS of eleven digits")
        << "meNumberCheckNISS"
        << "12345678901" << QStringList{"meNumberCheckNISS=1234567890", "meDCCheckNISS=1"} << ""
        << "";
    // The paste leaves the field empty. The refusal box carries the digits with their blanks
    // removed.
    QTest::newRow("nine digits do not fit the NIF to calculate")
        << "meNumberCalcNIF"
        << "123 456 789" << QStringList{"meNumberCalcNIF="} << "" << ui::PasteRefusal("123456789");
}

void ClerkTest::pasteFillsTheGroupOrRefuses() {
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QStringList, expected);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    WindowFixture f;
    ModalCatcher catcher;
    // The field is prepared through the fixture with no text. Then Ctrl+V is sent to it while the
    // row's text is on the system clipboard.
    f.type(field.toLatin1().constData(), QString());
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(f.find<QWidget>(field.toLatin1().constData()), Qt::Key_V, Qt::ControlModifier);
    uitest::RunUntilIdle();
    for (const QString& pair : expected) {
        // Each pair is split at its first '=': section(0, 0) gives the field name and section(1)
        // gives the rest. An expected text can therefore be empty, as in "meNumberCalcNIF=".
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        QCOMPARE(FieldText(f, name), pair.section(QLatin1Char('='), 1));
    }
    if (!button.isEmpty())
        f.click(button.toLatin1().constData());
    // All boxes caught since the catcher was made are counted, from the paste and from the button
    // alike. No box is allowed when answer is empty; otherwise exactly one, with exactly that
    // text.
    if (answer.isEmpty()) {
        QCOMPARE(catcher.boxes().size(), size_t(0));
    } else {
        QCOMPARE(catcher.boxes().size(), size_t(1));
        QCOMPARE(catcher.boxes().front().text, answer);
    }
}

void ClerkTest::droppedNumberFillsTheGroup() {
    WindowFixture f;
    // Page 1 is shown first, so the field receiving the events is on the visible page.
    f.showPage(1);
    ui::MaskEdit* number = f.field("meNumberCheckCC");
    QMimeData data;
    data.setText(QStringLiteral("12945666 7 zw2"));
    // The drag-enter must be accepted, or a real drop would never be delivered. The mime data
    // lives on the stack, which works because sendEvent delivers both events synchronously.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(number, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(number, &drop);
    // A drop splits the text the same way as a paste: eight digits in the number field and "7ZW2"
    // in the letters field.
    QCOMPARE(number->fieldText(), QStringLiteral("12945666"));
    QCOMPARE(f.field("meLetrasCheckCC")->fieldText(), QStringLiteral("7ZW2"));
}

void ClerkTest::clickInAnEmptyFieldPutsTheCaretOnTheFirstFreePosition() {
    WindowFixture f;
    ui::MaskEdit* nif = f.field("meNumberCheckNIF");
    f.showPage(3);
    // The click lands near the right edge, six pixels in, yet the caret must go to position 0 of
    // the empty field. After "12" has been typed, the same click must put it at 2, just after the
    // typed digits.
    QTest::mouseClick(nif, Qt::LeftButton, {}, QPoint(nif->width() - 6, nif->height() / 2));
    QCOMPARE(nif->cursorPosition(), 0);
    uitest::TypeText(nif, QStringLiteral("12"));
    QCOMPARE(nif->fieldText().trimmed(), QStringLiteral("12"));
    QTest::mouseClick(nif, Qt::LeftButton, {}, QPoint(nif->width() - 6, nif->height() / 2));
    QCOMPARE(nif->cursorPosition(), 2);
}

// From the keyboard alone: the page's first field has the keys after Ctrl+Tab, Enter moves on,
// and Alt+C / Alt+V run the page's commands.
void ClerkTest::keyboardOnlyRunOfEveryPage_data() {
    // Columns: the page index, the field that should have focus after the Ctrl+Tab presses, the
    // keys, the Alt letter and the expected result. In the CC row, "12945666" is typed, then
    // Enter, then "7ZW2", and Alt+V must raise a box with the given text.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("keys"); // '\n' is Enter
    QTest::addColumn<char>("mnemonic");
    QTest::addColumn<QString>("result"); // name of a label, or "box:" and the box's text
    QTest::newRow("BI") << 0 << "meNumberCalcBI"
                        << "1234567" << 'C' << "lblDCBI";
    QTest::newRow("CC") << 1 << "meNumberCheckCC"
                        << "12945666\n7ZW2" << 'V' << "box:O número está correcto.";
    QTest::newRow("IBAN") << 2 << "meNumberCheckIBAN1"
                          << "ES91\n21000418450200051332" << 'V' << "box:O número está correcto.";
    QTest::newRow("NIF") << 3 << "meNumberCalcNIF"
                         << "12345678" << 'C' << "lblDCNIF";
    QTest::newRow("NISS") << 4 << "meNumberCalcNISS"
                          << "1234567890" << 'C' << "lblDCNISS";
    QTest::newRow("NUIPC") << 5 << "meNumberCalcNUIPC"
                           << "123456\n24" << 'C' << "lblDCNUIPC";
}

void ClerkTest::keyboardOnlyRunOfEveryPage() {
    QFETCH(int, page);
    QFETCH(QString, first);
    QFETCH(QString, keys);
    QFETCH(char, mnemonic);
    QFETCH(QString, result);
    WindowFixture f;
    ModalCatcher catcher;
    // Focus starts in meNumberCalcBI. One Ctrl+Tab is sent per page index, each followed by
    // RunUntilIdle so the focus has settled before the next key goes to focusWidget().
    QCOMPARE(QApplication::focusWidget(), f.find<QWidget>("meNumberCalcBI"));
    for (int i = 0; i < page; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        uitest::RunUntilIdle();
    }
    QCOMPARE(f.find<QTabWidget>("PageControl")->currentIndex(), page);
    QCOMPARE(QApplication::focusWidget(), f.find<QWidget>(first.toLatin1().constData()));
    // Enter is sent before every part except the first, which is found by comparing with the text
    // before the first newline. Keys always go to the current focus widget, so Enter must itself
    // have moved the focus to the next field.
    for (const QString& part : keys.split(QLatin1Char('\n'))) {
        if (part != keys.section(QLatin1Char('\n'), 0, 0))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        uitest::TypeText(QApplication::focusWidget(), part);
    }
    uitest::RunUntilIdle();
    QTest::keyClick(QApplication::focusWidget(), mnemonic, Qt::AltModifier);
    // QTRY_VERIFY keeps polling up to its default timeout of five seconds. It succeeds once a box
    // has been caught or the result label has text, whichever the row expects.
    QTRY_VERIFY(result.startsWith("box:") ? !catcher.boxes().empty()
                                          : !f.find<QLabel>(result.toLatin1())->text().isEmpty());
    if (result.startsWith("box:"))
        QCOMPARE(catcher.boxes().front().text, result.mid(4));
}

void ClerkTest::f10OpensTheMenuAndEnterClosesTheInformation() {
    WindowFixture f;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // F10 must open the File1 popup. The first Escape closes that popup. The second Escape goes to
    // any popup still open, or else to MainMenu, so menu mode is left before the information
    // command runs.
    QTRY_COMPARE(QApplication::activePopupWidget(), f.find<QWidget>("File1"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : f.find<QWidget>("MainMenu"),
                    Qt::Key_Escape);
    // This catcher closes each box by pressing Enter. lastClosed() confirms that Enter really
    // closed the one box raised by ActionInfo.
    ModalCatcher catcher(uitest::CloseBy::pressEnter);
    f.action("ActionInfo")->trigger();
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QVERIFY(catcher.lastClosed());
}

void ClerkTest::resultsCanBeSelected() {
    WindowFixture f;
    f.type("meNumberCalcNIF", QStringLiteral("12345678"));
    f.click("sbCalcNIF");
    QLabel* todo = f.find<QLabel>("lblTodoNIF");
    // After Calcular, the explanation label must have text. The flags are tested as a bit mask
    // because other interaction flags may be set as well.
    QVERIFY(!todo->text().isEmpty());
    QVERIFY(todo->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(f.find<QLabel>("lblDCNIF")->textInteractionFlags() & Qt::TextSelectableByMouse);
}

void ClerkTest::everyVisibleTextIsPortuguese() {
    WindowFixture f;
    ExpectPortuguese("main window", VisibleTexts(&f.window()));
    ExpectPortuguese("field refusal", {ui::MaskEdit::kInvalidInput});

    QTemporaryDir folder;
    // The dialog is given a file path inside a temporary folder, which is removed when folder goes
    // out of scope.
    TdlgInformation information(folder.filePath(QStringLiteral("controlo.dat")).toStdString());
    ExpectPortuguese("information dialog", VisibleTexts(&information));
    TAboutBox about;
    ExpectPortuguese("about box", VisibleTexts(&about));

    // The notice is checked with the flag both true and false, because each form may show
    // different texts.
    ui::UpdateNotice notice(QStringLiteral("1.0.1"), true, &f.window());
    ExpectPortuguese("update notice", VisibleTexts(&notice));
    ui::UpdateNotice readOnly(QStringLiteral("1.0.1"), false, &f.window());
    ExpectPortuguese("update notice, read-only", VisibleTexts(&readOnly));
    ui::UpdateCheckWindow checking(&f.window());
    ExpectPortuguese("checking window", VisibleTexts(&checking));

    selfupdate::TUpdateWizardPortuguese portuguese;
    selfupdate::TUpdateWizardForm wizard;
    // InitLanguage fills the form from the Portuguese language object. The FStr* members are
    // checked separately because they hold texts that VisibleTexts cannot find on any widget.
    selfupdate::TUpdateWizard::InitLanguage(&wizard, &portuguese);
    ExpectPortuguese("wizard", VisibleTexts(&wizard));
    ExpectPortuguese("wizard texts",
                     {wizard.FStrNewFound, wizard.FStrNewVersion, wizard.FStrCurVersion,
                      wizard.FStrNoNewVersion, wizard.FStrUCNewVersion, wizard.FStrGetUpdate,
                      wizard.FStrNoNewFiles, wizard.FStrNoUpdate, wizard.FStrCannotConnect,
                      wizard.FFailedDownload, wizard.FStrWhatsNewPopup, wizard.FStrExit});

    // The engine's errors and questions as the boxes show them, and Qt's own buttons.
    for (const char* error : {"Couldn't connect to server", "Timeout was reached",
                              "Another transfer of this engine is running",
                              "Operation was aborted by an application callback",
                              "Something the program has never heard of"}) {
        // The last message is one the program has no entry for, so this check also covers the text
        // used as a fallback.
        ExpectPortuguese(QStringLiteral("engine error"),
                         {selfupdate::PortugueseUpdateError(QString::fromLatin1(error))});
    }
    for (const char* text :
         {"Download update files ?", "Connect to 127.0.0.1", "&User name: ", "&Password:", "Cancel",
          "Shutdown application to update executable files ?"}) {
        // Some of these texts carry '&' mnemonics and trailing colons. EnglishWordsIn strips both
        // before matching.
        ExpectPortuguese(QStringLiteral("engine question"),
                         {selfupdate::PortugueseUpdateText(QString::fromLatin1(text))});
    }
    ExpectPortuguese("rollback", {ui::RollbackText(QStringLiteral("1.0.1"))});
    ExpectPortuguese("no browser", {content::NoBrowserText(content::ProgramWebSite())});
    ExpectPortuguese("paste refusal", {ui::PasteRefusal(QStringLiteral("123"))});
    ExpectPortuguese("menu check", {ui::kCheckFailedText, ui::kNoNewVersionText});

    // QMessageBox takes its standard button captions from Qt's own strings. They read Sim, Não and
    // Cancelar only when a Portuguese translation of those strings is loaded in the test
    // application.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Confirmação"),
                         QStringLiteral("Continuar?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    ExpectPortuguese("standard buttons", VisibleTexts(&question));
    QCOMPARE(question.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Sim"));
    QCOMPARE(question.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Não"));
    QCOMPARE(question.button(QMessageBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
    // The wizard's version dates.
    QCOMPARE(QLocale().toString(QDate(2099, 12, 31), QLocale::ShortFormat),
             QStringLiteral("31/12/99"));
}

// QTEST_MAIN creates the application and runs ClerkTest. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ClerkTest)
#include "ClerkTest.moc"
