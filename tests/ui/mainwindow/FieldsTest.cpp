// The masked fields and the keyboard of the main window: refusals, required letters,
// Escape, upper-casing, and Enter moving on without running a command.
#include "UiTestSupport.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

using uitest::ModalCatcher;
using uitest::WindowFixture;

namespace {

// The window gets the activation back once a box has closed, as on a desktop.
void Reactivate(WindowFixture& f) {
    // Any failure to become active is ignored here. The callers check the focus widget directly
    // afterwards.
    f.window().activateWindow();
    (void)QTest::qWaitForWindowActive(&f.window());
}

} // namespace

class FieldsTest : public QObject {
    Q_OBJECT
private slots:
    void leavingWithEmptyLetterIsRefused_data();
    void leavingWithEmptyLetterIsRefused();
    void leavingUnchangedFieldIsAllowed();
    void escapeRestoresTheTextOnEntry_data();
    void escapeRestoresTheTextOnEntry();
    void typedLettersAreUpperCased_data();
    void typedLettersAreUpperCased();
    void fieldsHoldNoMoreThanTheirPositions_data();
    void fieldsHoldNoMoreThanTheirPositions();
    void enterMovesToTheNextTabStop_data();
    void enterMovesToTheNextTabStop();
    void endStopsAtTheFirstFreePosition_data();
    void endStopsAtTheFirstFreePosition();
    void endAfterCalcularLetsTheNextDigitIn();
    void escapeAfterRefusalRestoresTextOfAClickDuringReactivation();
    void refusedFieldKeepsTheUserOnItsPage_data();
    void refusedFieldKeepsTheUserOnItsPage();
};

// Columns: the field, the keys typed into it, and the caret position expected after the refusal.
// The "IBAN digits only" row types nothing; the test types a letter and erases it instead.
void FieldsTest::leavingWithEmptyLetterIsRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("cursor");
    QTest::newRow("CC one digit") << "meLetrasCheckCC"
                                  << "5" << 1;
    QTest::newRow("CC one letter") << "meLetrasCheckCC"
                                   << "5Z" << 2;
    QTest::newRow("IBAN one letter") << "meNumberCheckIBAN1"
                                     << "E" << 1;
    QTest::newRow("IBAN digits only") << "meNumberCheckIBAN1"
                                      << "" << 0;
}

void FieldsTest::leavingWithEmptyLetterIsRefused() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(int, cursor);
    WindowFixture f;
    ModalCatcher catcher;
    ui::MaskEdit* edit = f.field(field.toLatin1().constData());
    f.type(field.toLatin1().constData(), keys);
    if (keys.isEmpty()) {
        // Typed and erased again: still a change of the field.
        QTest::keyClick(edit, 'A');
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    // Tab is the attempt to leave. With the letters incomplete, it must raise the error box.
    QTest::keyClick(edit, Qt::Key_Tab);
    uitest::RunUntilIdle();
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QCOMPARE(catcher.boxes().front().objectName, QStringLiteral("StandardErrorBox"));
    QCOMPARE(catcher.boxes().front().text,
             QStringLiteral("Valor inválido. Prima Esc para anular as alterações."));
    // After the refusal the focus stays in the field, with the caret where typing stopped, for
    // example 2 after "5Z".
    QCOMPARE(f.window().focusWidget(), static_cast<QWidget*>(edit));
    QCOMPARE(edit->cursorPosition(), cursor);
    Reactivate(f);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    // Leaving again is refused again; Escape abandons the change and lets the user go.
    QTest::keyClick(edit, Qt::Key_Tab);
    uitest::RunUntilIdle();
    QCOMPARE(catcher.boxes().size(), size_t(2));
    Reactivate(f);
    // Escape restores the text the field had on entry, here empty. After that, Tab leaves with no
    // new box, so the count stays at two.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->fieldText().trimmed(), QString());
    QTest::keyClick(edit, Qt::Key_Tab);
    uitest::RunUntilIdle();
    QCOMPARE(catcher.boxes().size(), size_t(2));
    QVERIFY(f.window().focusWidget() != edit);
}

void FieldsTest::leavingUnchangedFieldIsAllowed() {
    WindowFixture f;
    ModalCatcher catcher;
    ui::MaskEdit* edit = f.field("meLetrasCheckCC");
    // The field is only entered, with nothing typed. Leaving it must raise no box, even though its
    // letters are empty.
    f.type("meLetrasCheckCC", QString());
    QTest::keyClick(edit, Qt::Key_Tab);
    uitest::RunUntilIdle();
    QVERIFY(catcher.boxes().empty());
    QVERIFY(f.window().focusWidget() != edit);
}

// Columns: the field, the text typed on the first visit, the text typed on the second, and the
// fieldText expected after Escape. For BI, "1234" reads as "    1234": four blanks and four digits
// across its eight positions.
void FieldsTest::escapeRestoresTheTextOnEntry_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("read");
    QTest::newRow("BI") << "meNumberCalcBI"
                        << "1234"
                        << "56"
                        << "    1234";
    QTest::newRow("CC letters") << "meLetrasCheckCC"
                                << "5ZZ7"
                                << "4"
                                << "5ZZ7";
}

void FieldsTest::escapeRestoresTheTextOnEntry() {
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, read);
    WindowFixture f;
    ModalCatcher catcher;
    ui::MaskEdit* edit = f.field(field.toLatin1().constData());
    f.type(field.toLatin1().constData(), first);
    QTest::keyClick(edit, Qt::Key_Tab);
    uitest::RunUntilIdle();
    // A new visit: the text on entry is what the first visit left.
    edit->setFocus(Qt::TabFocusReason);
    // The caret goes just after the first text, or to 0 when that text already fills the field, as
    // "5ZZ7" does in the four CC letter positions. Typing the second text then changes the field,
    // and Escape must bring back what the first visit left, not an empty field.
    edit->setCursorPosition(first.size() == edit->maxLength() ? 0 : static_cast<int>(first.size()));
    QTest::keyClicks(edit, second);
    QVERIFY(edit->fieldText() != read);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->fieldText(), read);
    QVERIFY(catcher.boxes().empty());
}

void FieldsTest::typedLettersAreUpperCased_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // Letters typed in lower case must appear in upper case. In the IBAN account field, the blank
    // and the word itself are kept.
    QTest::newRow("CC letters") << "meLetrasCheckCC"
                                << "5zw2"
                                << "5ZW2";
    QTest::newRow("IBAN country") << "meNumberCheckIBAN1"
                                  << "de89"
                                  << "DE89";
    QTest::newRow("IBAN account") << "edtNumberCheckIBAN2"
                                  << "iban 13m02606"
                                  << "IBAN 13M02606";
}

void FieldsTest::typedLettersAreUpperCased() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    WindowFixture f;
    f.type(field.toLatin1().constData(), keys);
    QCOMPARE(f.find<QLineEdit>(field.toLatin1().constData())->text(), shown);
}

void FieldsTest::fieldsHoldNoMoreThanTheirPositions_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("positions");
    QTest::newRow("BI") << "meNumberCalcBI" << 8;
    QTest::newRow("BI dc") << "meDCCheckBI" << 1;
    QTest::newRow("NIF check") << "meNumberCheckNIF" << 9;
    QTest::newRow("NISS") << "meNumberCalcNISS" << 10;
    QTest::newRow("NUIPC") << "meNumberCalcNUIPC" << 6;
    QTest::newRow("NUIPC year") << "meYearCheckNUIPC" << 2;
    QTest::newRow("IBAN account") << "edtNumberCheckIBAN2" << 30;
}

// The field's maxLength must equal its number of positions. Typing three more sevens than that
// must leave exactly positions sevens, for example eleven typed and "77777777" shown for BI.
void FieldsTest::fieldsHoldNoMoreThanTheirPositions() {
    QFETCH(QString, field);
    QFETCH(int, positions);
    WindowFixture f;
    auto* edit = f.find<QLineEdit>(field.toLatin1().constData());
    QCOMPARE(edit->maxLength(), positions);
    f.type(field.toLatin1().constData(), QString(positions + 3, QLatin1Char('7')));
    QCOMPARE(edit->text(), QString(positions, QLatin1Char('7')));
}

// Columns: the text typed, the field where Enter is pressed, and the object name that must have
// focus afterwards. Enter in the last field of a page moves to that page's formula pane.
void FieldsTest::enterMovesToTheNextTabStop_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("BI calc to check") << "12345678"
                                      << "meNumberCalcBI"
                                      << "meNumberCheckBI";
    QTest::newRow("BI last field to pane") << "9"
                                           << "meDCCheckBI"
                                           << "reTS1";
    QTest::newRow("CC letters to pane") << "5ZZ7"
                                        << "meLetrasCheckCC"
                                        << "reTS2";
    QTest::newRow("IBAN account to pane") << "21000418450200051332"
                                          << "edtNumberCheckIBAN2"
                                          << "reTS3";
    QTest::newRow("NIF check to pane") << "123456789"
                                       << "meNumberCheckNIF"
                                       << "reTS4";
    QTest::newRow("NUIPC year to check number") << "23"
                                                << "meYearCalcNUIPC"
                                                << "meNumberCheckNUIPC";
    QTest::newRow("NUIPC dc to pane") << "2"
                                      << "meDCCheckNUIPC"
                                      << "reTS6";
}

void FieldsTest::enterMovesToTheNextTabStop() {
    QFETCH(QString, input);
    QFETCH(QString, from);
    QFETCH(QString, to);
    WindowFixture f;
    ModalCatcher catcher;
    // For these rows another field of the same group is filled before the tested one.
    if (from == QLatin1String("meDCCheckBI")) {
        f.type("meNumberCheckBI", QStringLiteral("12345678"));
    }
    if (from == QLatin1String("meNumberCheckNIF") || from == QLatin1String("meLetrasCheckCC")) {
        f.type(from == QLatin1String("meLetrasCheckCC") ? "meNumberCheckCC" : "meNumberCheckNIF",
               QStringLiteral("99990000"));
    }
    f.type(from.toLatin1().constData(), input);
    QWidget* source = f.find<QWidget>(from.toLatin1().constData());
    QTest::keyClick(source, Qt::Key_Return);
    uitest::RunUntilIdle();
    QCOMPARE(f.window().focusWidget()->objectName(), to);
    QVERIFY(catcher.boxes().empty()); // Enter never runs Verificar
}

// Columns: the field, the text typed first, the text typed after Home and End, and the full text()
// expected, with '_' marking the free positions. For BI, "123456" puts End at 6, and "7" then
// gives "1234567_".
void FieldsTest::endStopsAtTheFirstFreePosition_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("shown");
    QTest::newRow("BI partly filled") << "meNumberCalcBI"
                                      << "123456"
                                      << "7"
                                      << "1234567_";
    QTest::newRow("BI empty") << "meNumberCalcBI" << QString() << "5"
                              << "5_______";
    QTest::newRow("BI full: the last digit stays") << "meNumberCalcBI"
                                                   << "12345678"
                                                   << "9"
                                                   << "12345678";
    QTest::newRow("IBAN country letters only") << "meNumberCheckIBAN1"
                                               << "ES"
                                               << "91"
                                               << "ES91";
    QTest::newRow("NUIPC year") << "meYearCalcNUIPC"
                                << "2"
                                << "3"
                                << "23";
}

// Home, then End, then more keys: typing goes on after what is there.
void FieldsTest::endStopsAtTheFirstFreePosition() {
    QFETCH(QString, field);
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, shown);
    WindowFixture f;
    ui::MaskEdit* edit = f.field(field.toLatin1().constData());
    f.type(field.toLatin1().constData(), first);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End);
    // The caret must be at the first free position, which is capped at maxLength. A full BI field
    // puts it at 8, and the extra "9" changes nothing.
    QCOMPARE(edit->cursorPosition(), static_cast<int>(qMin(first.size(), edit->maxLength())));
    uitest::TypeText(edit, then);
    QCOMPARE(edit->text(), shown);
    // Shift+End selects up to the same place.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    // The selection must run from 0 up to the first '_', or over the whole text when there is
    // none. For "1234567_", that is 7 characters.
    QCOMPARE(edit->selectionStart(), 0);
    QCOMPARE(edit->selectedText().size(),
             shown.indexOf(QLatin1Char('_')) < 0 ? shown.size() : shown.indexOf(QLatin1Char('_')));
}

// The sequence: "123456__" on the BI page, Calcular, End, then 7.
void FieldsTest::endAfterCalcularLetsTheNextDigitIn() {
    WindowFixture f;
    ui::MaskEdit* edit = f.field("meNumberCalcBI");
    f.type("meNumberCalcBI", QStringLiteral("123456"));
    f.click("sbCalcBI");
    auto* dc = f.find<QLabel>("lblDCBI");
    auto* todo = f.find<QLabel>("lblTodoBI");
    // Both result labels have text after Calcular. The next digit typed must clear them.
    QVERIFY(!dc->text().isEmpty());
    QVERIFY(!todo->text().isEmpty());
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, '7');
    QVERIFY(dc->text().isEmpty());
    QVERIFY(todo->text().isEmpty());
    // text() shows the mask with '_' in the free position. fieldText() gives the same seven digits
    // in the eight positions, with a leading blank instead.
    QCOMPARE(edit->text(), QStringLiteral("1234567_"));
    QCOMPARE(edit->fieldText(), QStringLiteral(" 1234567"));
    QCOMPARE(f.window().Counters().contaNCalcBI, 7);
}

// The sequence on the IBAN page: ES91 / 21000418450200051332, Verificar, Enter
// closes the result; the click on "Cód. País" lands before the window is active again;
// Ctrl+A, Backspace, E, Tab is refused; Enter closes the refusal; Escape brings back ES91,
// the text the field had when this visit began.
void FieldsTest::escapeAfterRefusalRestoresTextOfAClickDuringReactivation() {
    WindowFixture f;
    ModalCatcher catcher(uitest::CloseBy::pressEnter);
    ui::MaskEdit* country = f.field("meNumberCheckIBAN1");
    f.type("meNumberCheckIBAN1", QStringLiteral("ES91"));
    f.type("edtNumberCheckIBAN2", QStringLiteral("21000418450200051332"));
    f.click("sbCheckIBAN");
    QCOMPARE(catcher.boxes().size(), size_t(1));
    // The box has just closed and the window is not yet active. The click on the country field
    // therefore happens during reactivation, and the focus must still end up there.
    QVERIFY(!f.window().isActiveWindow());
    QTest::mouseClick(country, Qt::LeftButton, {}, QPoint(8, country->height() / 2));
    Reactivate(f);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(country));
    QTest::keyClick(country, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(country, Qt::Key_Backspace);
    QTest::keyClick(country, 'E');
    // Ctrl+A and Backspace clear the four positions, and "E" then fills only the first one.
    QCOMPARE(country->text(), QStringLiteral("E___"));
    QTest::keyClick(country, Qt::Key_Tab);
    uitest::RunUntilIdle();
    QCOMPARE(catcher.boxes().size(), size_t(2));
    QCOMPARE(catcher.boxes().back().text, ui::MaskEdit::kInvalidInput);
    Reactivate(f);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(country));
    QTest::keyClick(country, Qt::Key_Escape);
    // Escape restores the text from the start of this visit, ES91, both in the masked text and in
    // fieldText().
    QCOMPARE(country->text(), QStringLiteral("ES91"));
    QCOMPARE(country->fieldText(), QStringLiteral("ES91"));
}

void FieldsTest::refusedFieldKeepsTheUserOnItsPage_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the BI tab") << "click";
    QTest::newRow("Ctrl+Tab") << "ctrl+tab";
    QTest::newRow("wheel over the tabs") << "wheel";
}

// "5Z" in the CC letters field, then an attempt to go to another page: the refusal is
// shown, the CC page stays, the focus is back in the field. Escape abandons the change,
// after which the page can be left.
void FieldsTest::refusedFieldKeepsTheUserOnItsPage() {
    QFETCH(QString, how);
    WindowFixture f;
    ModalCatcher catcher;
    auto* tabs = f.find<QTabWidget>("PageControl");
    QTabBar* bar = tabs->tabBar();
    ui::MaskEdit* letters = f.field("meLetrasCheckCC");
    f.type("meLetrasCheckCC", QStringLiteral("5Z"));
    QCOMPARE(tabs->currentIndex(), 1);
    QSignalSpy switched(tabs, &QTabWidget::currentChanged);
    // Tries to leave the page in one of three ways: clicking the BI tab, pressing Ctrl+Tab in the
    // focused widget, or sending a wheel event. The wheel event carries a vertical angle delta of
    // 120 over the BI tab. Each attempt is followed by RunUntilIdle, so any resulting box has been
    // caught.
    const auto tryToLeave = [&] {
        if (how == QLatin1String("click")) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        } else if (how == QLatin1String("ctrl+tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        } else {
            const QPointF at = bar->tabRect(0).center();
            QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        }
        uitest::RunUntilIdle();
    };
    tryToLeave();
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QCOMPARE(catcher.boxes().front().text, ui::MaskEdit::kInvalidInput);
    // The spy must record no currentChanged at all. A switch to another page and back again would
    // therefore fail too.
    QCOMPARE(switched.count(), 0);
    QCOMPARE(tabs->currentIndex(), 1);
    Reactivate(f);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(letters));
    QCOMPARE(letters->cursorPosition(), 2);
    // After the refusal the field still shows "5Z__", with the caret just after the two entries.
    QCOMPARE(letters->text(), QStringLiteral("5Z__"));

    QTest::keyClick(letters, Qt::Key_Escape);
    // After Escape the same attempt must raise no further box, and the page must change.
    tryToLeave();
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QVERIFY(tabs->currentIndex() != 1);
}

// QTEST_MAIN runs FieldsTest, and the moc include builds its meta-object from this .cpp.
QTEST_MAIN(FieldsTest)
#include "FieldsTest.moc"
