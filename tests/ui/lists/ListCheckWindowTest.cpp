// The list checker window driven as a person drives it, on real files: open, paste, filter,
// change a column's type, double-click a value, export and read the copy back, cancel.
#include "ui/lists/ListCheckWindow.h"
#include "ui/lists/ListCheckModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using ui::lists::ListCheckWindow;

namespace {

// Nome;NIF;IBAN with one good row, one with both numbers wrong, one malformed NIF.
const QByteArray Suppliers = "Nome;NIF;IBAN\r\n"
                             "Ana;123456789;PT50 0002 0123 1234 5678 9015 4\r\n"
                             "Rui;123456780;ES92 2100 0418 4502 0005 1332\r\n"
                             "Zé;12345678;PT50000201231234567890154\r\n";

QString Cell(ListCheckWindow& window, int row, int column) {
    // Reads through the window's model, which is the view after filtering, so row numbers follow
    // what is on screen.
    return window.Model()->index(row, column).data().toString();
}

QString Header(ListCheckWindow& window, int column) {
    return window.Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

} // namespace

class ListCheckWindowTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole test object, so each test writes files under its own name.
    QTemporaryDir dir_;

    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        // A short write counts as a failure too; qFatal stops the run, because later checks would
        // be meaningless on a partial file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return file.fileName();
    }

    static void WaitIdle(ListCheckWindow& window) {
        // Polls Busy for up to 60 s, long enough for the two-million-line file.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 60000);
    }

    // Waits event by event until the status starts with `prefix`. Checking a million values
    // takes a few tenths of a second on two cores: a test that acts during a check must act
    // the moment it starts, not at the next of polls tens of milliseconds apart.
    static bool StatusBecomes(const ListCheckWindow& window, const QString& prefix) {
        const QDeadlineTimer deadline(60000);
        while (!window.StatusText().startsWith(prefix)) {
            if (deadline.hasExpired())
                return false;
            // At most 1 ms of event handling, so the status change is seen as soon as it is
            // posted.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // The short sleep keeps the loop from spinning flat out between polls.
            QThread::usleep(200);
        }
        return true;
    }

    static QString Label(ListCheckWindow& window, const char* name) {
        // Labels are found by object name, because the window offers no accessor for them.
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

private slots:
    void opensCsvAndShowsVerdictsAndCounts() {
        ListCheckWindow window;
        window.show();
        window.OpenFile(Write("fornecedores.csv", Suppliers));
        WaitIdle(window);
        QCOMPARE(window.Model()->rowCount(), 3);
        // Each checked column gets a verdict column right after it: Nome 0, NIF 1, its verdict 2,
        // IBAN 3, its verdict 4.
        QCOMPARE(Header(window, 2), QStringLiteral("NIF (verificação)"));
        QCOMPARE(Header(window, 4), QStringLiteral("IBAN (verificação)"));
        QCOMPARE(Cell(window, 0, 2), QStringLiteral("válido"));
        QCOMPARE(Cell(window, 1, 2),
                 QStringLiteral("inválido: dígito de controlo errado: esperado 9"));
        QCOMPARE(Cell(window, 1, 4),
                 QStringLiteral("inválido: dígitos de controlo errados: esperados 91"));
        QCOMPARE(Cell(window, 2, 2), QStringLiteral("formato inválido: comprimento errado (8 "
                                                    "caracteres): o NIF tem 9 dígitos"));
        // Worked counts: NIF gives Ana valid, Rui invalid and Zé malformed; IBAN gives Ana and the
        // spaceless Zé value valid and Rui invalid.
        QCOMPARE(Label(window, "lblListCounts"),
                 QStringLiteral("NIF (NIF): 1 válido, 1 inválido, 1 com formato inválido\n"
                                "IBAN (IBAN): 2 válidos, 1 inválido, 0 com formato inválido"));
        // Combo boxes are numbered from 1 by source column, so cbColumnType2 is the NIF column and
        // cbColumnType1 is Nome.
        QCOMPARE(window.findChild<QComboBox*>("cbColumnType2")->currentText(),
                 QStringLiteral("NIF"));
        QCOMPARE(window.findChild<QComboBox*>("cbColumnType1")->currentText(),
                 QStringLiteral("(nenhum)"));
    }

    void filterShowsOnlyRowsWithAProblem() {
        ListCheckWindow window;
        window.show();
        window.OpenFile(Write("filtro.csv", Suppliers));
        WaitIdle(window);
        auto* filter = window.findChild<QCheckBox*>("chkProblemsOnly");
        // x = 5 at half height clicks the check box itself.
        QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(5, filter->height() / 2));
        QVERIFY(filter->isChecked());
        // Only Rui and Zé have a problem, so 2 rows remain.
        QCOMPARE(window.Model()->rowCount(), 2);
        QCOMPARE(Cell(window, 0, 0), QStringLiteral("Rui"));
        QCOMPARE(window.Model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 4);
        QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(5, filter->height() / 2));
        QCOMPARE(window.Model()->rowCount(), 3);
    }

    void changingAColumnsTypeChecksItAgain() {
        ListCheckWindow window;
        window.show();
        window.OpenFile(Write("tipo.csv", Suppliers));
        WaitIdle(window);
        auto* types = window.findChild<QComboBox*>("cbColumnType2");
        const int bi = types->findText(QStringLiteral("BI"));
        types->setCurrentIndex(bi);
        // setCurrentIndex does not emit activated, so the test emits it to act as a user's choice.
        emit types->activated(bi);
        WaitIdle(window);
        // As a BI, 12345678 is the number 1234567 with a wrong check digit, not a short NIF.
        QVERIFY(Label(window, "lblListCounts")
                    .startsWith(QStringLiteral("NIF (BI): 1 válido, 2 inválidos, 0 com formato")));
        const int none = types->findText(QStringLiteral("(nenhum)"));
        types->setCurrentIndex(none);
        emit types->activated(none);
        WaitIdle(window);
        // With its type cleared the NIF column loses its verdict, leaving Nome, NIF, IBAN and the
        // IBAN verdict.
        QCOMPARE(window.Model()->columnCount(), 4); // the NIF column has no verdict any more
    }

    void pastedColumnAndDoubleClickOpensTheNumber() {
        ListCheckWindow window;
        window.show();
        // Two lines pasted as one column with no header, so the verdict lands in column 1.
        QApplication::clipboard()->setText(QStringLiteral("99990000 5ZZ7\n99990000 4ZZ7\n"));
        QTest::mouseClick(window.findChild<QPushButton*>("btnPasteList"), Qt::LeftButton);
        WaitIdle(window);
        QCOMPARE(Cell(window, 1, 1),
                 QStringLiteral("inválido: 1.º dígito de controlo errado: esperado 5"));
        // The spy is set up before the clicks, so it records only the double-click.
        QSignalSpy opened(&window, &ListCheckWindow::OpenNumberRequested);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* view = window.findChild<QTableView*>("tvList");
        const QRect cell = view->visualRect(window.Model()->index(1, 0));
        QVERIFY(cell.isValid());
        // A double-click is a press and release, then a second press the system calls double.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened.count(), 1);
        // The signal carries the column's type and the value as it appears in the list.
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("cc"));
        QCOMPARE(opened.at(0).at(1).toString(), QStringLiteral("99990000 4ZZ7"));
    }

    void exportsCsvAndXlsxAndLeavesTheListAlone() {
        ListCheckWindow window;
        window.show();
        const QString list = Write("exportar.csv", Suppliers);
        window.OpenFile(list);
        WaitIdle(window);
        window.ExportTo(dir_.filePath("copia.csv"));
        WaitIdle(window);
        QFile copy(dir_.filePath("copia.csv"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // Lines end in CRLF, so splitting on '\n' leaves '\r' at the end of each line.
        const QList<QByteArray> lines = copy.readAll().split('\n');
        QCOMPARE(lines.value(0),
                 QByteArray("Nome;NIF;NIF (verificação);IBAN;IBAN (verificação)\r"));
        QCOMPARE(lines.value(2), QByteArray("Rui;123456780;inválido;ES92 2100 0418 4502 0005 1332;"
                                            "inválido\r"));

        window.ExportTo(dir_.filePath("copia.xlsx"));
        WaitIdle(window);
        QProcess python;
        // openpyxl reads the workbook on its own, and s[3] counts rows from 1, so it is Rui's row
        // again.
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1]).active; "
                            "print('|'.join(str(c.value) for c in s[3]))"),
             dir_.filePath("copia.xlsx")});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Rui|123456780|inválido|ES92 2100 0418 4502 0005 1332|inválido"));

        QVERIFY(window.SaveReportPdfTo(dir_.filePath("relatorio.pdf")));
        QFile pdf(dir_.filePath("relatorio.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file always starts with these five bytes.
        QVERIFY(pdf.read(5) == "%PDF-");

        window.ExportTo(list); // the list itself is refused
        WaitIdle(window);
        // The refusal shows only in the status line; nothing is written over the list.
        QVERIFY(window.StatusText().startsWith(QStringLiteral("O ficheiro de saída não pode ser")));
        QFile original(list);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), Suppliers);
    }

    void cancelStopsALongCheck() {
        QByteArray many;
        // The reserve is exact: each of the 2,000,000 lines has 10 bytes.
        many.reserve(10 * 2000000);
        for (int i = 0; i < 2000000; ++i)
            many += "123456789\n";
        ListCheckWindow window;
        window.show();
        window.OpenFile(Write("muitos.txt", many));
        // The cancel must come while the check is running, which StatusBecomes ensures.
        QVERIFY(StatusBecomes(window, QStringLiteral("A verificar")));
        auto* cancel = window.findChild<QPushButton*>("btnCancelList");
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        WaitIdle(window);
        QCOMPARE(window.StatusText(), QStringLiteral("Cancelado."));
        // Only the source column is left, so a cancelled check adds no verdict column.
        QCOMPARE(window.Model()->columnCount(), 1); // no verdicts of a check left half done
        QVERIFY(!cancel->isVisible());
    }

    void typeChangedDuringACheckEndsWithTheLastType() {
        QByteArray many;
        for (int i = 0; i < 1000000; ++i)
            many += "123456789\n";
        ListCheckWindow window;
        window.show();
        window.OpenFile(Write("mudar.txt", many));
        QVERIFY(StatusBecomes(window, QStringLiteral("A verificar")));
        // Two changes in a row while the first check still runs; only the last type may decide the
        // result.
        window.SetColumnType(0, checkdigit::FindIdentifier("bi"));
        window.SetColumnType(0, checkdigit::FindIdentifier("nif"));
        WaitIdle(window);
        QCOMPARE(
            Label(window, "lblListCounts"),
            QStringLiteral("coluna 1 (NIF): 1000000 válidos, 0 inválidos, 0 com formato inválido"));
        QCOMPARE(window.findChild<QComboBox*>("cbColumnType1")->currentText(),
                 QStringLiteral("NIF"));
    }

    void badFilesGetOneClearMessage() {
        const struct {
            const char* name;
            QByteArray bytes;
            const char* message;
        } cases[] = {
            {"vazio.csv", {}, "O ficheiro está vazio."},
            {"binario.csv",
             QByteArray("\x7f"
                        "ELF\0\0",
                        6),
             "O ficheiro não é de texto (CSV) nem um livro XLSX ou ODS."},
            {"danificado.xlsx", QByteArray("PK\x03\x04garbage"), "O livro está danificado"},
        };
        for (const auto& c : cases) {
            // A new window for each case, so no list or status carries over from the previous
            // case.
            ListCheckWindow window;
            window.show();
            window.OpenFile(Write(QString::fromLatin1(c.name), c.bytes));
            WaitIdle(window);
            QVERIFY2(window.StatusText().startsWith(QString::fromUtf8(c.message)), c.name);
            // A bad file leaves no rows behind.
            QCOMPARE(window.Model()->rowCount(), 0);
        }
    }
};

QTEST_MAIN(ListCheckWindowTest)
#include "ListCheckWindowTest.moc"
