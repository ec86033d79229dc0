// The six pages driven like a user: typing into the real fields, clicking the real
// buttons, reading the result labels and the result boxes.
#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/MBoxDlg.h"
#include "ui/WaveList.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

using uitest::CaughtBox;
using uitest::ModalCatcher;
using uitest::WindowFixture;

namespace {

// "field=keys;field=keys" typed in order.
void TypeAll(WindowFixture& f, const QString& entries) {
    // Splits on ';' and then only at the first '=', so a value keeps any later '=' and its own
    // leading or trailing blanks; rows such as "IBAN with spaces" rely on those blanks reaching
    // the field. Empty pieces from a trailing ';' are skipped. Each entry is typed in turn, so
    // fields fill in the order the row lists them.
    for (const QString& entry : entries.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // The part before '=' is the field's object name and is passed as Latin-1 bytes; the rest
        // is typed key by key through the fixture, as a user would type it.
        f.type(entry.left(eq).toLatin1().constData(), entry.mid(eq + 1));
    }
}

// Looks up the label by object name and dereferences it directly, so every name used by the rows
// must exist in the window.
QString LabelText(WindowFixture& f, const QString& name) {
    return f.find<QLabel>(name.toLatin1().constData())->text();
}

// The lambda holds the fixture by reference. Each catcher that takes it is declared after its
// fixture, so the catcher is destroyed first and never calls into a dead window. It reports the
// sound the window last asked its sound player for.
std::function<int()> SoundOf(WindowFixture& f) {
    return [&f] { return f.window().Sounds()->lastRequested(); };
}

} // namespace

// Every private slot is run by QTest as a test; each name ending in _data fills the table of rows
// that its partner with the same stem reads back with QFETCH. NISS check shows no _data table
// because it runs a single fixed sequence.
class PagesTest : public QObject {
    Q_OBJECT
private slots:
    void calcShowsDigitAndNumber_data();
    void calcShowsDigitAndNumber();
    void checkShowsVerdict_data();
    void checkShowsVerdict();
    void commandsEnableAtTheirThresholds_data();
    void commandsEnableAtTheirThresholds();
    void countersCountLettersAndDigitsOnly_data();
    void countersCountLettersAndDigitsOnly();
    void typingClearsCalcResults_data();
    void typingClearsCalcResults();
    void blankInsideNumberShowsConversionError_data();
    void blankInsideNumberShowsConversionError();
    void nuipcYearAboveFiftyIsRefused_data();
    void nuipcYearAboveFiftyIsRefused();
    void nissRepeatsThePreviousSound();
    void resultBoxHasOneOkButtonClosedByEnterOrEscape_data();
    void resultBoxHasOneOkButtonClosedByEnterOrEscape();
};

// Each row names the text typed, the calc button, the two result labels and the exact texts they
// must show afterwards. The example numbers are read straight from the rows: BI 12345678 gives "DC
// = 9" and shows the digit in brackets, while NIF 12345678 gives 9 appended with no brackets.
void PagesTest::calcShowsDigitAndNumber_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dcLabel");
    QTest::addColumn<QString>("todoLabel");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QString>("todo");
    // Holds the button, the digit label and the full-number label, in that order, so each BI row
    // can index them instead of repeating the names.
    const QString bi[] = {"sbCalcBI", "lblDCBI", "lblTodoBI"};
    QTest::newRow("BI 8 digits") << "meNumberCalcBI=12345678" << bi[0] << bi[1] << bi[2] << "DC = 9"
                                 << "BI com DC: 12345678 [9]";
    QTest::newRow("BI 6 digits") << "meNumberCalcBI=123456" << bi[0] << bi[1] << bi[2] << "DC = 0"
                                 << "BI com DC: 123456 [0]";
    QTest::newRow("BI 7 digits") << "meNumberCalcBI=1234567" << bi[0] << bi[1] << bi[2] << "DC = 9"
                                 << "BI com DC: 1234567 [9]";
    // A BI whose remainder case is named "10" still shows 0 as its digit, so a ten never appears
    // as a two-character check digit.
    QTest::newRow("BI remainder 10")
        << "meNumberCalcBI=10000007" << bi[0] << bi[1] << bi[2] << "DC = 0"
        << "BI com DC: 10000007 [0]";
    QTest::newRow("BI 50000000") << "meNumberCalcBI=50000000" << bi[0] << bi[1] << bi[2] << "DC = 0"
                                 << "BI com DC: 50000000 [0]";
    QTest::newRow("BI 11111111") << "meNumberCalcBI=11111111" << bi[0] << bi[1] << bi[2] << "DC = 0"
                                 << "BI com DC: 11111111 [0]";
    // NIF results join the digit onto the number with no separator, so the full number is nine
    // characters long: for example 12345671 with DC 1 becomes 123456711.
    const QString nif[] = {"sbCalcNIF", "lblDCNIF", "lblTodoNIF"};
    QTest::newRow("NIF 12345678") << "meNumberCalcNIF=12345678" << nif[0] << nif[1] << nif[2]
                                  << "DC = 9"
                                  << "NIF com DC: 123456789";
    QTest::newRow("NIF 12345671") << "meNumberCalcNIF=12345671" << nif[0] << nif[1] << nif[2]
                                  << "DC = 1"
                                  << "NIF com DC: 123456711";
    QTest::newRow("NIF 50000000") << "meNumberCalcNIF=50000000" << nif[0] << nif[1] << nif[2]
                                  << "DC = 0"
                                  << "NIF com DC: 500000000";
    QTest::newRow("NIF 11111111") << "meNumberCalcNIF=11111111" << nif[0] << nif[1] << nif[2]
                                  << "DC = 0"
                                  << "NIF com DC: 111111110";
    const QString niss[] = {"sbCalcNISS", "lblDCNISS", "lblTodoNISS"};
    QTest::newRow("NISS 1234567890")
        << "meNumberCalcNISS=1234567890" << niss[0] << niss[1] << niss[2] << "DC = 2"
        << "NISS com DC: 12345678902";
    // Ten zeros still give a non-zero digit (9), so a zero input does not simply produce a zero
    // check digit.
    QTest::newRow("NISS zeros") << "meNumberCalcNISS=0000000000" << niss[0] << niss[1] << niss[2]
                                << "DC = 9"
                                << "NISS com DC: 00000000009";
    QTest::newRow("NISS 1000000000")
        << "meNumberCalcNISS=1000000000" << niss[0] << niss[1] << niss[2] << "DC = 0"
        << "NISS com DC: 10000000000";
    QTest::newRow("NISS nines") << "meNumberCalcNISS=9999999999" << niss[0] << niss[1] << niss[2]
                                << "DC = 8"
                                << "NISS com DC: 99999999998";
    // NUIPC needs a number and a two-digit year, and shows its result as number/year.DC. Year 50
    // is the highest year these rows accept; 51 is refused later in this file.
    const QString nuipc[] = {"sbCalcNUIPC", "lblDCNUIPC", "lblTodoNUIPC"};
    QTest::newRow("NUIPC 123456/23") << "meNumberCalcNUIPC=123456;meYearCalcNUIPC=23" << nuipc[0]
                                     << nuipc[1] << nuipc[2] << "DC = 2"
                                     << "Número com DC: 123456/23.2";
    QTest::newRow("NUIPC 1/00") << "meNumberCalcNUIPC=1;meYearCalcNUIPC=00" << nuipc[0] << nuipc[1]
                                << nuipc[2] << "DC = 9"
                                << "Número com DC: 1/00.9";
    QTest::newRow("NUIPC year 50") << "meNumberCalcNUIPC=123456;meYearCalcNUIPC=50" << nuipc[0]
                                   << nuipc[1] << nuipc[2] << "DC = 0"
                                   << "Número com DC: 123456/50.0";
    QTest::newRow("NUIPC 5/10") << "meNumberCalcNUIPC=5;meYearCalcNUIPC=10" << nuipc[0] << nuipc[1]
                                << nuipc[2] << "DC = 3"
                                << "Número com DC: 5/10.3";
}

void PagesTest::calcShowsDigitAndNumber() {
    QFETCH(QString, input);
    QFETCH(QString, button);
    QFETCH(QString, dcLabel);
    QFETCH(QString, todoLabel);
    QFETCH(QString, dc);
    QFETCH(QString, todo);
    WindowFixture f;
    ModalCatcher catcher;
    TypeAll(f, input);
    // Checking that the label is empty before the click proves the click itself filled it, and
    // that a fresh window starts without a leftover result.
    QVERIFY(LabelText(f, dcLabel).isEmpty());
    f.click(button.toLatin1().constData());
    QCOMPARE(LabelText(f, dcLabel), dc);
    QCOMPARE(LabelText(f, todoLabel), todo);
    // A successful calculation must answer only through the labels; any modal box caught here
    // would fail the row.
    QVERIFY(catcher.boxes().empty());
}

// Each row gives the typed fields, the check button, and what the single box must carry: its kind,
// the sound number it requested, its caption and its exact text. In every row a correct number
// pairs "information" with sound 2, and a wrong one pairs "warning" with sound 1.
void PagesTest::checkShowsVerdict_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("sound");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString info = QStringLiteral("information");
    const QString warn = QStringLiteral("warning");
    const QString correct = QStringLiteral("Informação");
    const QString wrong = QStringLiteral("Atenção");
    // This suffix follows most wrong verdicts. The rows show "CC first dc" as the one case where
    // it is left off.
    const QString again = QStringLiteral("\n\nVerifique os valores introduzidos.");
    QTest::newRow("BI right") << "meNumberCheckBI=12345678;meDCCheckBI=9"
                              << "sbCheckBI" << info << 2 << correct
                              << "O número 12345678 [9] está correcto.";
    QTest::newRow("BI wrong") << "meNumberCheckBI=12345678;meDCCheckBI=8"
                              << "sbCheckBI" << warn << 1 << wrong
                              << "O número 12345678 [8] NÃO está correcto!" + again;
    // The BI "remainder 10" number 10000007 is accepted with DC 0, which matches the calc table
    // above.
    QTest::newRow("BI zero for ten")
        << "meNumberCheckBI=10000007;meDCCheckBI=0"
        << "sbCheckBI" << info << 2 << correct << "O número 10000007 [0] está correcto.";
    QTest::newRow("NIF right") << "meNumberCheckNIF=123456789"
                               << "sbCheckNIF" << info << 2 << correct
                               << "O número 123456789 está correcto.";
    QTest::newRow("NIF 123456711")
        << "meNumberCheckNIF=123456711"
        << "sbCheckNIF" << info << 2 << correct << "O número 123456711 está correcto.";
    QTest::newRow("NIF 123456710")
        << "meNumberCheckNIF=123456710"
        << "sbCheckNIF" << warn << 1 << wrong << "O número 123456710 NÃO está correcto!" + again;
    // A leading zero is kept as typed and the number still passes, so the NIF field is read as
    // nine characters and not as a stripped integer.
    QTest::newRow("NIF leading zero")
        << "meNumberCheckNIF=012345679"
        << "sbCheckNIF" << info << 2 << correct << "O número 012345679 está correcto.";
    QTest::newRow("NIF 123456780")
        << "meNumberCheckNIF=123456780"
        << "sbCheckNIF" << warn << 1 << wrong << "O número 123456780 NÃO está correcto!" + again;
    QTest::newRow("NUIPC right") << "meNumberCheckNUIPC=123456;meYearCheckNUIPC=23;meDCCheckNUIPC=2"
                                 << "sbCheckNUIPC" << info << 2 << correct
                                 << "O número 123456 no ano 2023 está correcto.";
    QTest::newRow("NUIPC wrong") << "meNumberCheckNUIPC=123456;meYearCheckNUIPC=23;meDCCheckNUIPC=3"
                                 << "sbCheckNUIPC" << warn << 1 << wrong
                                 << "O número 123456 no ano 2023 NÃO está correcto!" + again;
    // The number is shown padded to six places, so "5" appears after five blanks, and the
    // two-digit year is shown as 2000 plus its value (10 becomes 2010).
    QTest::newRow("NUIPC short number keeps blanks")
        << "meNumberCheckNUIPC=5;meYearCheckNUIPC=10;meDCCheckNUIPC=3"
        << "sbCheckNUIPC" << info << 2 << correct << "O número      5 no ano 2010 está correcto.";
    // Each string holds eight digits, one blank and four characters. left(8) takes the digits and
    // mid(9) skips the blank, so "99990000 5ZZ7" becomes number "99990000" and letters "5ZZ7". The
    // literal also serves as the row name.
    const char* ccValid[] = {"99990000 5ZZ7", "04521224 4ZZ7", "13326289 8ZZ3", "12945666 7ZW2"};
    for (const char* number : ccValid) {
        const QString n = QString::fromLatin1(number);
        QTest::newRow(number) << "meNumberCheckCC=" + n.left(8) + ";meLetrasCheckCC=" + n.mid(9)
                              << "sbCheckCC" << info << 2 << correct << "O número está correcto.";
    }
    QTest::newRow("CC lower case")
        << "meNumberCheckCC=99990000;meLetrasCheckCC=5zz7"
        << "sbCheckCC" << info << 2 << correct << "O número está correcto.";
    // Changing only the first check character (5 to 4) gives a message that names that character
    // and carries no "check again" suffix. Changing the last one (7 to 8) gives the generic wrong
    // message.
    QTest::newRow("CC first dc") << "meNumberCheckCC=99990000;meLetrasCheckCC=4ZZ7"
                                 << "sbCheckCC" << warn << 1 << wrong
                                 << "O 1.º DC <4> NÃO está correcto!";
    QTest::newRow("CC second dc") << "meNumberCheckCC=99990000;meLetrasCheckCC=5ZZ8"
                                  << "sbCheckCC" << warn << 1 << wrong
                                  << "O número NÃO está correcto!" + again;
    // As with the CC list, the first four characters go to the country field and everything after
    // the blank at index 4 goes to the free-text field.
    const char* ibanValid[] = {"ES91 21000418450200051332", "BR08 11703662000190000001001C1",
                               "DE89 370400440532013000", "FR14 20041010050500013M02606"};
    for (const char* number : ibanValid) {
        const QString n = QString::fromLatin1(number);
        QTest::newRow(number) << "meNumberCheckIBAN1=" + n.left(4) +
                                     ";edtNumberCheckIBAN2=" + n.mid(5)
                              << "sbCheckIBAN" << info << 2 << correct << "O número está correcto.";
    }
    QTest::newRow("IBAN with spaces")
        << "meNumberCheckIBAN1=ES91;edtNumberCheckIBAN2= 2100 0418 4502 0005 1332 "
        << "sbCheckIBAN" << info << 2 << correct << "O número está correcto.";
    // Lower-case country letters and a leading "iban" word are still accepted. Hyphens inside the
    // number, in the last row, make it fail, so only blanks and that word are ignored.
    QTest::newRow("IBAN word removed")
        << "meNumberCheckIBAN1=es91;edtNumberCheckIBAN2=iban 2100 0418 4502 0005 1332"
        << "sbCheckIBAN" << info << 2 << correct << "O número está correcto.";
    QTest::newRow("IBAN remainder 2")
        << "meNumberCheckIBAN1=ES92;edtNumberCheckIBAN2=21000418450200051332"
        << "sbCheckIBAN" << warn << 1 << wrong << "O número NÃO está correcto!" + again;
    QTest::newRow("IBAN hyphens")
        << "meNumberCheckIBAN1=ES91;edtNumberCheckIBAN2=2100-0418-4502-0005-1332"
        << "sbCheckIBAN" << warn << 1 << wrong << "O número NÃO está correcto!" + again;
}

void PagesTest::checkShowsVerdict() {
    QFETCH(QString, input);
    QFETCH(QString, button);
    QFETCH(QString, kind);
    QFETCH(int, sound);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    WindowFixture f;
    // This catcher closes each box by clicking OK and stamps it with the sound the window had
    // requested when the box appeared.
    ModalCatcher catcher(uitest::CloseBy::clickOk, SoundOf(f));
    TypeAll(f, input);
    f.click(button.toLatin1().constData());
    // Exactly one box is expected, so a check that opened a second box, or none at all, fails here
    // before the fields are compared.
    QCOMPARE(catcher.boxes().size(), size_t(1));
    const CaughtBox& box = catcher.boxes().front();
    QCOMPARE(box.objectName, QStringLiteral("MBoxDlg"));
    QCOMPARE(box.dialogType, kind);
    QCOMPARE(box.sound, sound);
    QCOMPARE(box.title, caption);
    QCOMPARE(box.text, text);
    // Confirms the box was actually dismissed, so the click returned control instead of leaving a
    // modal open.
    QVERIFY(catcher.lastClosed());
}

// Each row types some fields and states whether the named action is then enabled. The pairs mark
// the thresholds: BI calc switches on at six digits, NIF calc at eight, a NUIPC year needs two
// digits while its number needs only one, and the IBAN country field needs four characters.
void PagesTest::commandsEnableAtTheirThresholds_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("BI calc 5") << "meNumberCalcBI=12345"
                               << "ActionCalcBI" << false;
    QTest::newRow("BI calc 6") << "meNumberCalcBI=123456"
                               << "ActionCalcBI" << true;
    QTest::newRow("BI check no dc") << "meNumberCheckBI=123456"
                                    << "ActionCheckBI" << false;
    QTest::newRow("BI check with dc") << "meNumberCheckBI=123456;meDCCheckBI=0"
                                      << "ActionCheckBI" << true;
    QTest::newRow("NIF calc 7") << "meNumberCalcNIF=1234567"
                                << "ActionCalcNIF" << false;
    QTest::newRow("NIF calc 8") << "meNumberCalcNIF=12345678"
                                << "ActionCalcNIF" << true;
    QTest::newRow("NIF check 8") << "meNumberCheckNIF=12345678"
                                 << "ActionCheckNIF" << false;
    QTest::newRow("NISS calc 9") << "meNumberCalcNISS=123456789"
                                 << "ActionCalcNISS" << false;
    QTest::newRow("NISS check no dc") << "meNumberCheckNISS=1234567890"
                                      << "ActionCheckNISS" << false;
    QTest::newRow("NUIPC calc year 1") << "meNumberCalcNUIPC=123;meYearCalcNUIPC=2"
                                       << "ActionCalcNUIPC" << false;
    QTest::newRow("NUIPC calc 1 digit") << "meNumberCalcNUIPC=1;meYearCalcNUIPC=23"
                                        << "ActionCalcNUIPC" << true;
    QTest::newRow("NUIPC check year 1")
        << "meNumberCheckNUIPC=123;meYearCheckNUIPC=2;meDCCheckNUIPC=1"
        << "ActionCheckNUIPC" << false;
    QTest::newRow("CC 7 digits") << "meNumberCheckCC=1234567;meLetrasCheckCC=5ZZ7"
                                 << "ActionCheckCC" << false;
    QTest::newRow("CC letter gap") << "meNumberCheckCC=99990000;meLetrasCheckCC=5Z"
                                   << "ActionCheckCC" << false;
    // An accented letter in the CC letters field leaves the command off, which matches the counter
    // test below, where such a letter is shown but not counted.
    QTest::newRow("CC accented") << "meNumberCheckCC=99990000;meLetrasCheckCC=5ÇZ7"
                                 << "ActionCheckCC" << false;
    QTest::newRow("IBAN one char") << "meNumberCheckIBAN1=ES91;edtNumberCheckIBAN2=1"
                                   << "ActionCheckIBAN" << false;
    // Two blanks in the free IBAN field are enough to enable the command, while a single digit is
    // not. So this field's threshold counts characters, not digits.
    QTest::newRow("IBAN two blanks") << "meNumberCheckIBAN1=ES91;edtNumberCheckIBAN2=  "
                                     << "ActionCheckIBAN" << true;
    QTest::newRow("IBAN country 3") << "meNumberCheckIBAN1=ES9;edtNumberCheckIBAN2=12"
                                    << "ActionCheckIBAN" << false;
}

void PagesTest::commandsEnableAtTheirThresholds() {
    QFETCH(QString, input);
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    WindowFixture f;
    ModalCatcher catcher;
    QAction* command = f.action(action.toLatin1().constData());
    // Checked before any typing, so an action left enabled by a default state would fail every
    // row, not just the disabled ones.
    QVERIFY(!command->isEnabled()); // every counter starts at zero
    TypeAll(f, input);
    QCOMPARE(command->isEnabled(), enabled);
    // The bound button follows its action, and a disabled one does nothing when clicked.
    QString button = action;
    // Button names are derived from action names, so "ActionCalcBI" becomes "sbCalcBI". Any new
    // action must keep that naming for this test to find its button.
    button.replace(QStringLiteral("Action"), QStringLiteral("sb"));
    auto* sb = f.find<QToolButton>(button.toLatin1().constData());
    QCOMPARE(sb->isEnabled(), enabled);
    // Only disabled buttons are clicked. Clicking an enabled one would run the command and could
    // open a box or fill labels, which this test does not expect.
    if (!enabled) {
        f.click(button.toLatin1().constData());
        QVERIFY(catcher.boxes().empty());
    }
}

// Each row types keys into one masked field, then reads back both what the field shows and what
// its counter holds. Number fields right-align into eight places and keep typed blanks without
// counting them: "12 34" reads "   12 34" and counts 4.
void PagesTest::countersCountLettersAndDigitsOnly_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("count");
    QTest::newRow("four digits") << "meNumberCalcBI"
                                 << "1234"
                                 << "    1234" << 4;
    QTest::newRow("blank between") << "meNumberCalcBI"
                                   << "12 34"
                                   << "   12 34" << 4;
    // Letters typed into a number field are dropped, so only the two digits arrive and the field
    // shows "      12".
    QTest::newRow("letters refused") << "meNumberCalcBI"
                                     << "1a2b"
                                     << "      12" << 2;
    QTest::newRow("lower case letters") << "meLetrasCheckCC"
                                        << "5zz7"
                                        << "5ZZ7" << 4;
    // The accented letter is accepted and upper-cased on screen but not counted, so four visible
    // characters give a count of 3.
    QTest::newRow("accented letter") << "meLetrasCheckCC"
                                     << "5éZ7"
                                     << "5ÉZ7" << 3;
    // The first 5 fills the digit position; the second, typed where a letter is expected, is
    // refused, leaving "   5" with one counted.
    QTest::newRow("digit refused for letter") << "meLetrasCheckCC"
                                              << "55"
                                              << "   5" << 1;
    QTest::newRow("country") << "meNumberCheckIBAN1"
                             << "pt50"
                             << "PT50" << 4;
}

void PagesTest::countersCountLettersAndDigitsOnly() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, read);
    QFETCH(int, count);
    WindowFixture f;
    f.type(field.toLatin1().constData(), keys);
    QCOMPARE(f.field(field.toLatin1().constData())->fieldText(), read);
    const ui::FieldCounters& c = f.window().Counters();
    // Only three fields appear in the rows, so any other name falls through to the IBAN country
    // counter. A new row for another field needs its own branch here.
    const int counted = field == QLatin1String("meNumberCalcBI")    ? c.contaNCalcBI
                        : field == QLatin1String("meLetrasCheckCC") ? c.contaLCheckCC
                                                                    : c.contaNCheckIBAN;
    QCOMPARE(counted, count);
}

// Each row fills a calc page, clicks its button so both result labels hold text, then sends one
// key to a field and states whether the labels must be emptied. In these rows the labels are
// emptied by a digit or Backspace, while Delete, a refused letter and a paste leave them as they
// were.
void PagesTest::typingClearsCalcResults_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typedInto");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<bool>("cleared");
    const QString bi = "lblDCBI,lblTodoBI";
    QTest::newRow("BI digit") << "meNumberCalcBI=123456"
                              << "sbCalcBI"
                              << "meNumberCalcBI" << int(Qt::Key_7) << bi << true;
    QTest::newRow("BI backspace") << "meNumberCalcBI=123456"
                                  << "sbCalcBI"
                                  << "meNumberCalcBI" << int(Qt::Key_Backspace) << bi << true;
    QTest::newRow("BI refused letter") << "meNumberCalcBI=123456"
                                       << "sbCalcBI"
                                       << "meNumberCalcBI" << int(Qt::Key_A) << bi << false;
    QTest::newRow("BI delete") << "meNumberCalcBI=123456"
                               << "sbCalcBI"
                               << "meNumberCalcBI" << int(Qt::Key_Delete) << bi << false;
    const QString nif = "lblDCNIF,lblTodoNIF";
    QTest::newRow("NIF digit") << "meNumberCalcNIF=12345678"
                               << "sbCalcNIF"
                               << "meNumberCalcNIF" << int(Qt::Key_1) << nif << true;
    QTest::newRow("NIF delete") << "meNumberCalcNIF=12345678"
                                << "sbCalcNIF"
                                << "meNumberCalcNIF" << int(Qt::Key_Delete) << nif << false;
    QTest::newRow("NIF paste") << "meNumberCalcNIF=12345678"
                               << "sbCalcNIF"
                               << "meNumberCalcNIF" << int(Qt::Key_V) << nif << false;
    const QString niss = "lblDCNISS,lblTodoNISS";
    QTest::newRow("NISS backspace") << "meNumberCalcNISS=1234567890"
                                    << "sbCalcNISS"
                                    << "meNumberCalcNISS" << int(Qt::Key_Backspace) << niss << true;
    const QString nuipc = "lblDCNUIPC,lblTodoNUIPC";
    QTest::newRow("NUIPC number digit") << "meNumberCalcNUIPC=123;meYearCalcNUIPC=23"
                                        << "sbCalcNUIPC"
                                        << "meNumberCalcNUIPC" << int(Qt::Key_4) << nuipc << true;
    QTest::newRow("NUIPC year backspace")
        << "meNumberCalcNUIPC=123;meYearCalcNUIPC=23"
        << "sbCalcNUIPC"
        << "meYearCalcNUIPC" << int(Qt::Key_Backspace) << nuipc << true;
    QTest::newRow("NUIPC year delete")
        << "meNumberCalcNUIPC=123;meYearCalcNUIPC=23"
        << "sbCalcNUIPC"
        << "meYearCalcNUIPC" << int(Qt::Key_Delete) << nuipc << false;
}

// WindowFixture is created without a ModalCatcher here, so every row must press a calc button that
// fills labels without opening a box.
void PagesTest::typingClearsCalcResults() {
    QFETCH(QString, input);
    QFETCH(QString, button);
    QFETCH(QString, typedInto);
    QFETCH(int, key);
    QFETCH(QString, labels);
    QFETCH(bool, cleared);
    WindowFixture f;
    TypeAll(f, input);
    f.click(button.toLatin1().constData());
    const QStringList names = labels.split(QLatin1Char(','));
    for (const QString& name : names) {
        // This precondition makes sure the labels hold text before the key, so a false "cleared"
        // result is not just labels that were never filled.
        QVERIFY(!LabelText(f, name).isEmpty());
    }
    ui::MaskEdit* field = f.field(typedInto.toLatin1().constData());
    field->setFocus();
    if (key == Qt::Key_Delete) {
        // At the end of the text Delete would have nothing to remove. Placing the cursor at the
        // start makes it remove a real digit, so the row tests an actual change.
        field->setCursorPosition(0); // Delete removes the first digit
    }
    const QString before = field->fieldText();
    if (key == Qt::Key_V) {
        // Pastes a single "9" at the start. The check below confirms the paste changed the text,
        // so the unchanged labels cannot come from a paste that did nothing.
        QApplication::clipboard()->setText(QStringLiteral("9"));
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(field->fieldText() != before);
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt::Key_0 to Key_9 are consecutive, so the offset gives the matching character; Key_7
        // becomes '7'. Sending a character, not a bare key code, delivers the text the field
        // reacts to.
        QTest::keyClick(field, char('0' + (key - Qt::Key_0)));
    } else if (key == Qt::Key_A) {
        // A lower-case 'a' is sent as text so that the number field's refusal of letters is what
        // gets tested.
        QTest::keyClick(field, 'a');
    } else {
        QTest::keyClick(field, Qt::Key(key));
    }
    // Lets pending events run before the labels are read, so a clear that arrives through the
    // event queue is not missed.
    uitest::RunUntilIdle();
    if (key == Qt::Key_Delete) {
        // Delete did change the field, so the labels staying filled shows that Delete is ignored
        // on purpose, not that the key was lost.
        QVERIFY(field->fieldText() != before); // the counter falls, the labels stay
    }
    for (const QString& name : names) {
        QCOMPARE(LabelText(f, name).isEmpty(), cleared);
    }
}

// A blank between digits of a number that must be read as an integer makes the conversion fail.
// The message quotes the field's text as typed, for example "'123 456' is not a valid integer
// value".
void PagesTest::blankInsideNumberShowsConversionError_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("BI calc") << "meNumberCalcBI=123 456"
                             << "sbCalcBI"
                             << "'123 456' is not a valid integer value";
    QTest::newRow("BI check") << "meNumberCheckBI=12 3456;meDCCheckBI=1"
                              << "sbCheckBI"
                              << "'12 3456' is not a valid integer value";
    QTest::newRow("NUIPC calc") << "meNumberCalcNUIPC=1 3;meYearCalcNUIPC=23"
                                << "sbCalcNUIPC"
                                << "'1 3' is not a valid integer value";
    QTest::newRow("NUIPC check") << "meNumberCheckNUIPC=1 3;meYearCheckNUIPC=23;meDCCheckNUIPC=1"
                                 << "sbCheckNUIPC"
                                 << "'1 3' is not a valid integer value";
}

void PagesTest::blankInsideNumberShowsConversionError() {
    QFETCH(QString, input);
    QFETCH(QString, button);
    QFETCH(QString, text);
    WindowFixture f;
    ModalCatcher catcher;
    TypeAll(f, input);
    f.click(button.toLatin1().constData());
    QCOMPARE(catcher.boxes().size(), size_t(1));
    // The failure opens one standard error box of type "error" instead of a verdict box, and the
    // default catcher closes it so the test can go on.
    QCOMPARE(catcher.boxes().front().objectName, QStringLiteral("StandardErrorBox"));
    QCOMPARE(catcher.boxes().front().text, text);
    QCOMPARE(catcher.boxes().front().dialogType, QStringLiteral("error"));
    // All four calc labels are checked whatever the row, because none of them may be filled by a
    // calculation that failed to convert its number.
    for (const char* label : {"lblDCBI", "lblTodoBI", "lblDCNUIPC", "lblTodoNUIPC"}) {
        QVERIFY(f.find<QLabel>(label)->text().isEmpty());
    }
    // The program goes on: the window still answers the next command.
    QVERIFY(f.window().isVisible());
}

// Rows pair each refused year with the caption and text of its single box. Calc and check use
// different captions and wording for the same refusal.
void PagesTest::nuipcYearAboveFiftyIsRefused_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("calc 51") << "meNumberCalcNUIPC=123456;meYearCalcNUIPC=51"
                             << "sbCalcNUIPC"
                             << "Atenção"
                             << "O programa só faz os cálculos a partir do ano 2000.";
    // The number contains a blank, yet the only box is the year refusal, so the year is checked
    // before the number is converted and no conversion error follows.
    QTest::newRow("calc 99, number with blank")
        << "meNumberCalcNUIPC=1 3;meYearCalcNUIPC=99"
        << "sbCalcNUIPC"
        << "Atenção"
        << "O programa só faz os cálculos a partir do ano 2000.";
    QTest::newRow("check 51") << "meNumberCheckNUIPC=123456;meYearCheckNUIPC=51;meDCCheckNUIPC=0"
                              << "sbCheckNUIPC"
                              << "Informação"
                              << "O programa só verifica os números a partir do ano 2000.";
}

void PagesTest::nuipcYearAboveFiftyIsRefused() {
    QFETCH(QString, input);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    WindowFixture f;
    ModalCatcher catcher(uitest::CloseBy::clickOk, SoundOf(f));
    // An earlier result stays in place when the year is refused.
    f.type("meNumberCalcNUIPC", QStringLiteral("5"));
    f.type("meYearCalcNUIPC", QStringLiteral("10"));
    f.click("sbCalcNUIPC");
    // Setting the fields directly empties them without key presses, so the row's keys start from
    // blank fields instead of being added after "5" and "10".
    f.field("meNumberCalcNUIPC")->setFieldText(QString());
    f.field("meYearCalcNUIPC")->setFieldText(QString());
    TypeAll(f, input);
    // Read after typing, because typing into a calc field can itself clear the label. The
    // comparison then checks only that the refused click changes nothing further.
    const QString beforeTodo = f.find<QLabel>("lblTodoNUIPC")->text();
    f.click(button.toLatin1().constData());
    QCOMPARE(catcher.boxes().size(), size_t(1));
    const CaughtBox& box = catcher.boxes().front();
    QCOMPARE(box.dialogType, QStringLiteral("information"));
    // The refusal box requests no sound of its own (0) and is always of type "information",
    // whatever its caption says.
    QCOMPARE(box.sound, 0);
    QCOMPARE(box.title, caption);
    QCOMPARE(box.text, text);
    QCOMPARE(f.find<QLabel>("lblTodoNUIPC")->text(), beforeTodo);
}

// Runs three checks in one window so that the sound state carries from one box to the next. The
// first NISS check reuses 1234567890 with DC 2, which the calc table above shows to be correct.
void PagesTest::nissRepeatsThePreviousSound() {
    WindowFixture f;
    ModalCatcher catcher(uitest::CloseBy::clickOk, SoundOf(f));
    // The first message of the run with no sound of its own plays the warning sound.
    TypeAll(f, QStringLiteral("meNumberCheckNISS=1234567890;meDCCheckNISS=2"));
    f.click("sbCheckNISS");
    // A wrong BI selects the error sound; the NISS box that follows plays it again.
    TypeAll(f, QStringLiteral("meNumberCheckBI=12345678;meDCCheckBI=8"));
    f.click("sbCheckBI");
    // Run again with the NISS fields unchanged, so the third box gives the same correct verdict;
    // only the sound left over from the BI box differs.
    f.click("sbCheckNISS");
    QCOMPARE(catcher.boxes().size(), size_t(3));
    // The NISS verdict joins the digit onto the number with no brackets, so it shows
    // "12345678902".
    QCOMPARE(catcher.boxes()[0].text, QStringLiteral("O número 12345678902 está correcto."));
    QCOMPARE(catcher.boxes()[0].dialogType, QStringLiteral("information"));
    QCOMPARE(catcher.boxes()[0].sound, 0);
    QCOMPARE(catcher.boxes()[1].sound, 1);
    // The repeated NISS box has the same sound number as the wrong BI box before it, 1, and still
    // keeps the "Informação" caption.
    QCOMPARE(catcher.boxes()[2].sound, 1);
    QCOMPARE(catcher.boxes()[2].title, QStringLiteral("Informação"));
}

void PagesTest::resultBoxHasOneOkButtonClosedByEnterOrEscape_data() {
    QTest::addColumn<int>("how");
    // The close method travels as an int because a QTest column needs a registered type; it is
    // cast back when the catcher is made.
    QTest::newRow("click") << int(uitest::CloseBy::clickOk);
    QTest::newRow("enter") << int(uitest::CloseBy::pressEnter);
    QTest::newRow("escape") << int(uitest::CloseBy::pressEscape);
}

void PagesTest::resultBoxHasOneOkButtonClosedByEnterOrEscape() {
    QFETCH(int, how);
    WindowFixture f;
    // The catcher dismisses each box with the chosen gesture. If that gesture failed to close the
    // first box, the second click could not bring up the second box that is counted below.
    ModalCatcher catcher(static_cast<uitest::CloseBy>(how));
    TypeAll(f, QStringLiteral("meNumberCheckNIF=123456780"));
    f.click("sbCheckNIF");
    // The same wrong NIF is checked twice, so both boxes must have the same single OK button
    // whichever way the first one was closed.
    f.click("sbCheckNIF");
    QCOMPARE(catcher.boxes().size(), size_t(2));
    for (const CaughtBox& box : catcher.boxes()) {
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box.defaultButton, QStringLiteral("OK"));
        QCOMPARE(box.focusedButton, QStringLiteral("OK"));
        // The wrong-number text carries the line-break suffix, so this checks that line breaks in
        // the box are plain '\n' with no '\r'.
        QVERIFY(box.text.contains(QLatin1Char('\n')));
        QVERIFY(!box.text.contains(QLatin1Char('\r')));
    }
    QVERIFY(catcher.lastClosed());
}

// Builds the test's main(), which creates the application object and runs every private slot. The
// moc include is needed because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(PagesTest)
#include "PagesTest.moc"
