// The compiled-in texts and pictures, and their loading into real panes and labels.
#include "ui/content/ContentResources.h"
#include "checkdigit/checkdigit.h"
#include "ui/content/ContentPages.h"
#include "ui/content/FormulaLinks.h"
#include "ui/content/WebAddresses.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// All 14 rich-text resource names. The data-driven tests build their rows from this list, so a
// resource left out of it goes untested by them.
const QStringList kRichTexts = {"CALCULO_BI",
                                "CALCULO_CC",
                                "CALCULO_IBAN",
                                "CALCULO_NIF",
                                "CALCULO_NISS",
                                "CALCULO_NUIPC",
                                "BILHETE_IDENTIDADE",
                                "CARTAO_CIDADAO",
                                "IBAN",
                                "NIF",
                                "NISS",
                                "NUIPC",
                                "INFORMATION",
                                "WARNING"};

// Reads the raw RTF, converts it to HTML and lets QTextDocument parse it. The checks thus see the
// characters a pane would lay out, without any formatting.
QString PlainTextOf(const QString& name) {
    QTextDocument document;
    document.setHtml(content::RtfDocumentToHtml(content::ReadRichTextResource(name)));
    return document.toPlainText();
}

std::string Std(const QString& s) {
    return s.toStdString();
}

// A worked example as the texts write it, and how the engine confirms it.
struct ExampleRule {
    // Regular expression applied to the plain text. Its captures are passed to confirmed.
    const char* pattern;
    // Returns true when the checkdigit engine agrees with the digit or the validity that the
    // matched text states.
    std::function<bool(const QRegularExpressionMatch&)> confirmed;
};

// Built once, on first call, as a function-local static. Test rows pick a rule by index, so the
// order matters: 0 BI, 1 CC, 2 IBAN, 3 NIF, 4 NISS, 5 NUIPC.
const std::vector<ExampleRule>& ExampleRules() {
    static const std::vector<ExampleRule> rules = {
        {R"(BI (\d{8}) com DC (\d))",
         [](const QRegularExpressionMatch& m) {
             // A text such as "BI 12345678 com DC 9" passes only if CalcDCBI("12345678") returns
             // 9.
             return checkdigit::CalcDCBI(Std(m.captured(1))) == m.captured(2).toInt();
         }},
        {R"(CC (\d{8}) (\d[A-Z]{2}\d) válido)",
         [](const QRegularExpressionMatch& m) {
             return checkdigit::CheckCC(Std(m.captured(1)), Std(m.captured(2))) ==
                    checkdigit::CCResult::ccValid;
         }},
        {R"(IBAN ([A-Z]{2}\d{2})((?: [0-9A-Z]{1,4})+))",
         [](const QRegularExpressionMatch& m) {
             // The country code and check digits go in the first argument. The rest is passed as
             // captured, with its leading space and the spaces between groups of up to four
             // characters.
             return checkdigit::CheckIBAN(Std(m.captured(1)), Std(m.captured(2)));
         }},
        {R"(NIF completo: (\d{9}))",
         [](const QRegularExpressionMatch& m) { return checkdigit::CheckNIF(Std(m.captured(1))); }},
        {R"(NISS (\d{10}) com DC (\d))",
         [](const QRegularExpressionMatch& m) {
             // Same shape as the BI rule: the computed digit must equal the one written after "com
             // DC".
             return checkdigit::CalcDCNISS(Std(m.captured(1))) == m.captured(2).toInt();
         }},
        {R"((\d{6})/(\d{2})\.(\d))",
         [](const QRegularExpressionMatch& m) {
             // Matches six digits, a slash, two digits, a dot and one digit. For example
             // "000789/24.1" passes only if CalcDCNUIPC("000789", "24") returns 1.
             return checkdigit::CalcDCNUIPC(Std(m.captured(1)), Std(m.captured(2))) ==
                    m.captured(3).toInt();
         }},
    };
    return rules;
}

// The format is named explicitly, so the file is decoded as BMP rather than guessed from its
// contents.
QImage PictureOf(const QString& name) {
    return QImage(content::PictureResourcePath(name), "BMP");
}

// Converting to RGB32 makes comparisons depend on the pixels alone, not on how the pixmap stores
// them. A label without a pixmap yields a null image.
QImage Shown(const QLabel& label) {
    return label.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// Walks every fragment of every block. It returns true at the first fragment whose character
// format is an anchor, that is, a link.
bool HasAnchor(const QTextDocument* document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                return true;
    return false;
}

} // namespace

// Tests of the compiled-in texts and pictures, both alone and as loaded into real panes and labels
// by the content loaders.
class ContentResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void everyRichTextIsThereInPortuguese_data();
    void everyRichTextIsThereInPortuguese();
    void formulaTextsStartWithTheirHeading_data();
    void formulaTextsStartWithTheirHeading();
    void workedExamplesAreConfirmedByTheEngine_data();
    void workedExamplesAreConfirmedByTheEngine();
    void onlyTheTwoReferenceTextsCarryAWebAddress_data();
    void onlyTheTwoReferenceTextsCarryAWebAddress();
    void picturesAreTwentyFourBitOfTheirSize_data();
    void picturesAreTwentyFourBitOfTheirSize();
    void pictureLabelIsCentredAndNeverSmallerThanTheMinimum_data();
    void pictureLabelIsCentredAndNeverSmallerThanTheMinimum();
    void loadingReplacesWholeContentInRichTextMode();
    void pageChangeReloadsPictureAndNotesFromTheResources();
    void pageChangeLeavesFormulaPanesAlone();
    void showHandlerLoadsPictureThenFormulasInOrder();
    void hiddenFormulaPanesLoadWhenFirstShown();
    void startNotesAreThoseOfTheFirstPage();
    void noPaneShowsLinksWithoutLinkHandling();
    void everyRichTextKeepsToOneTypeface_data();
    void everyRichTextKeepsToOneTypeface();
    void preparedHtmlIsWhatTheReaderMakesOfEachDocument_data();
    void preparedHtmlIsWhatTheReaderMakesOfEachDocument();
};

// One row per name in kRichTexts.
void ContentResourcesTest::everyRichTextIsThereInPortuguese_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : kRichTexts)
        QTest::newRow(qPrintable(name)) << name;
}

// Checks that the resource starts with the RTF signature and yields more than 200 characters. It
// must also hold an accented letter, no U+FFFD replacement character from a failed decoding, and
// no backslash left over from an unconverted control word.
void ContentResourcesTest::everyRichTextIsThereInPortuguese() {
    QFETCH(QString, name);
    const QByteArray rtf = content::ReadRichTextResource(name);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    const QString text = PlainTextOf(name);
    QVERIFY2(text.size() > 200, qPrintable(text));
    // Accented letters come through the document's code page, not as stray bytes.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("[áéíóúãõçâêô]"))));
    QVERIFY(!text.contains(QChar(0xFFFD)));
    QVERIFY(!text.contains(QLatin1Char('\\')));
}

// Maps each page index to its heading. For example page 3 gives "NIF - forma de cálculo:".
void ContentResourcesTest::formulaTextsStartWithTheirHeading_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("heading");
    const char* abbreviations[] = {"BI", "CC", "IBAN", "NIF", "NISS", "NUIPC"};
    for (int page = 0; page < content::kPageCount; ++page)
        QTest::newRow(abbreviations[page])
            << page
            << QString::fromLatin1(abbreviations[page]) + QStringLiteral(" - forma de cálculo:");
}

void ContentResourcesTest::formulaTextsStartWithTheirHeading() {
    QFETCH(int, page);
    QFETCH(QString, heading);
    // Only the first line of the formula text, up to the first newline, is compared with the
    // heading.
    QCOMPARE(PlainTextOf(content::PageContentAt(page).formulaName).section(QLatin1Char('\n'), 0, 0),
             heading);
}

// Each row gives a resource, an index into ExampleRules and the fewest matches expected. The IBAN
// notes row expects at least 0, so it only checks that any example found there is confirmed.
void ContentResourcesTest::workedExamplesAreConfirmedByTheEngine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("minimumExamples");
    QTest::newRow("BI") << "CALCULO_BI" << 0 << 3;
    QTest::newRow("CC") << "CALCULO_CC" << 1 << 1;
    QTest::newRow("IBAN") << "CALCULO_IBAN" << 2 << 2;
    QTest::newRow("NIF") << "CALCULO_NIF" << 3 << 3;
    QTest::newRow("NISS") << "CALCULO_NISS" << 4 << 2;
    QTest::newRow("NUIPC") << "CALCULO_NUIPC" << 5 << 1;
    QTest::newRow("NUIPC notes") << "NUIPC" << 5 << 1;
    QTest::newRow("IBAN notes") << "IBAN" << 2 << 0;
}

void ContentResourcesTest::workedExamplesAreConfirmedByTheEngine() {
    QFETCH(QString, name);
    QFETCH(int, rule);
    QFETCH(int, minimumExamples);
    // Non-breaking spaces become plain spaces, so patterns written with ordinary spaces also match
    // numbers that the text keeps on one line.
    const QString text = PlainTextOf(name).replace(QChar(0x00A0), QLatin1Char(' '));
    const ExampleRule& example = ExampleRules()[static_cast<std::size_t>(rule)];
    int found = 0;
    // found goes up once per match after its check. QVERIFY2 returns from the test at the first
    // match the engine rejects, printing the matched text.
    for (auto it = QRegularExpression(QString::fromUtf8(example.pattern)).globalMatch(text);
         it.hasNext(); ++found) {
        const QRegularExpressionMatch match = it.next();
        QVERIFY2(example.confirmed(match), qPrintable(match.captured(0)));
    }
    // Without this count, a pattern that matched nothing would pass the loop without checking
    // anything.
    QVERIFY2(found >= minimumExamples, qPrintable(QStringLiteral("%1 examples").arg(found)));
}

// Only CALCULO_BI and CALCULO_NUIPC expect an address, each its own reference address. Every other
// resource gets an empty address, meaning none may be found.
void ContentResourcesTest::onlyTheTwoReferenceTextsCarryAWebAddress_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    for (const QString& name : kRichTexts) {
        const QString address =
            name == QLatin1String("CALCULO_BI")      ? content::BIReferenceAddress().toString()
            : name == QLatin1String("CALCULO_NUIPC") ? content::NUIPCReferenceAddress().toString()
                                                     : QString();
        QTest::newRow(qPrintable(name)) << name << address;
    }
}

void ContentResourcesTest::onlyTheTwoReferenceTextsCarryAWebAddress() {
    QFETCH(QString, name);
    QFETCH(QString, address);
    QStringList found;
    // The search runs line by line, so an address cannot span a line break. Each span found is cut
    // from its own line.
    for (const QString& line : PlainTextOf(name).split(QLatin1Char('\n')))
        for (const content::TextSpan& span : content::FindWebAddresses(line))
            found << line.mid(span.start, span.length);
    // The list of addresses is compared, so a second or repeated address also fails the test.
    QCOMPARE(found, address.isEmpty() ? QStringList() : QStringList{address});
}

void ContentResourcesTest::picturesAreTwentyFourBitOfTheirSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("BI") << "BILHETE_IDENTIDADE" << QSize(300, 208);
    QTest::newRow("CC") << "CARTAO_CIDADAO" << QSize(300, 190);
    QTest::newRow("IBAN") << "IBAN" << QSize(286, 208);
    QTest::newRow("NIF") << "NIF" << QSize(286, 209);
    QTest::newRow("NISS") << "NISS" << QSize(300, 208);
    QTest::newRow("NUIPC") << "NUIPC" << QSize(286, 209);
}

// The file must start with "BM", and the byte at offset 28, the low byte of the bits-per-pixel
// field of the BMP header, must be 24. The decoded image must also have the listed size.
void ContentResourcesTest::picturesAreTwentyFourBitOfTheirSize() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QLabel probe; // registers the resources through the loader
    QVERIFY(content::LoadPictureResource(&probe, name));
    // The file is opened through the same path that PictureOf and the loader use.
    QFile file(content::PictureResourcePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(30);
    QVERIFY(header.startsWith("BM"));
    QCOMPARE(static_cast<int>(static_cast<uchar>(header[28])), 24); // bits per pixel
    QCOMPARE(PictureOf(name).size(), size);
}

// The expected minimum is the picture's size raised to at least 286x208. So CARTAO_CIDADAO, at
// 300x190, gives 300x208, while IBAN at 286x208 stays as it is.
void ContentResourcesTest::pictureLabelIsCentredAndNeverSmallerThanTheMinimum_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("wider than minimum") << "BILHETE_IDENTIDADE" << QSize(300, 208);
    QTest::newRow("lower than minimum") << "CARTAO_CIDADAO" << QSize(300, 208);
    QTest::newRow("exactly minimum") << "IBAN" << QSize(286, 208);
    QTest::newRow("taller than minimum") << "NIF" << QSize(286, 209);
}

void ContentResourcesTest::pictureLabelIsCentredAndNeverSmallerThanTheMinimum() {
    QFETCH(QString, name);
    QFETCH(QSize, minimum);
    QLabel imgRight;
    // The label starts smaller than any picture, so the check below shows that loading enlarged
    // it.
    imgRight.resize(10, 10);
    QVERIFY(content::LoadPictureResource(&imgRight, name));
    QCOMPARE(imgRight.minimumSize(), minimum);
    QVERIFY(imgRight.width() >= minimum.width() && imgRight.height() >= minimum.height());
    QCOMPARE(imgRight.alignment(), Qt::AlignCenter);
    // The pixels shown equal the decoded file's, so the picture is not scaled.
    QCOMPARE(Shown(imgRight), PictureOf(name).convertToFormat(QImage::Format_RGB32));
}

// The pane starts in plain-text mode holding other text. A load must switch it to rich text and
// replace everything in it.
void ContentResourcesTest::loadingReplacesWholeContentInRichTextMode() {
    QTextBrowser pane;
    pane.setAcceptRichText(false);
    pane.setPlainText(QStringLiteral("texto anterior"));
    QVERIFY(content::LoadRichTextResource(&pane, QStringLiteral("CALCULO_NIF")));
    QVERIFY(pane.acceptRichText());
    QVERIFY(!pane.toPlainText().contains(QStringLiteral("texto anterior")));
    QVERIFY(pane.toPlainText().startsWith(QStringLiteral("NIF - forma de cálculo:")));
    // The heading is bold: the formatting reached the document.
    QTextCursor heading(pane.document());
    // A cursor's character format is that of the character before it, so position 1 reads the
    // heading's first character.
    heading.setPosition(1);
    QVERIFY(heading.charFormat().fontWeight() >= QFont::Bold);

    // A missing resource makes the call return false and leaves the pane empty, rather than
    // keeping the text loaded before it.
    QVERIFY(!content::LoadRichTextResource(&pane, QStringLiteral("NO_SUCH_TEXT")));
    QVERIFY(pane.toPlainText().isEmpty());
}

void ContentResourcesTest::pageChangeReloadsPictureAndNotesFromTheResources() {
    QLabel imgRight;
    QTextBrowser reNotes;
    struct Step {
        int page;
        const char* picture;
        const char* notesStart;
    };
    // Pages come out of order and page 4 appears twice. Each load must therefore depend only on
    // the page number, not on what was shown before.
    const Step steps[] = {{1, "CARTAO_CIDADAO", "Cartão de Cidadão"},
                          {0, "BILHETE_IDENTIDADE", "Bilhete de Identidade"},
                          {5, "NUIPC", "NUIPC"},
                          {2, "IBAN", "IBAN"},
                          {3, "NIF", "NIF"},
                          {4, "NISS", "NISS"},
                          {4, "NISS", "NISS"}};
    for (const Step& step : steps) {
        // Whatever the panel shows in between is replaced: nothing is cached.
        reNotes.setPlainText(QStringLiteral("alterado"));
        imgRight.clear();
        QVERIFY(content::LoadSidePanel(&imgRight, &reNotes, step.page));
        QCOMPARE(
            Shown(imgRight),
            PictureOf(QString::fromLatin1(step.picture)).convertToFormat(QImage::Format_RGB32));
        QVERIFY2(reNotes.toPlainText().startsWith(QString::fromUtf8(step.notesStart)),
                 qPrintable(reNotes.toPlainText().left(40)));
    }
}

// LoadSidePanel may change only the picture and the notes. Formula pane 1 must emit no textChanged
// and keep HTML identical to what it had.
void ContentResourcesTest::pageChangeLeavesFormulaPanesAlone() {
    QLabel imgRight;
    QTextBrowser reNotes;
    // The unique_ptrs own the panes, and raw holds the base-class pointers that the loader takes.
    std::array<std::unique_ptr<QTextBrowser>, content::kPageCount> panes;
    std::array<QTextEdit*, content::kPageCount> raw{};
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes[i] = std::make_unique<QTextBrowser>();
        panes[i]->show(); // as on the active page: loaded at once
        raw[i] = panes[i].get();
    }
    QVERIFY(content::LoadPictureAndFormulas(&imgRight, raw));
    const QString before = raw[1]->toHtml();
    QSignalSpy changed(raw[1], &QTextEdit::textChanged);
    QVERIFY(content::LoadSidePanel(&imgRight, &reNotes, 1));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(raw[1]->toHtml(), before);
}

// Each pane logs its index when it receives text, and notes whether the picture had been set by
// then. The expected log, 0 to 5 all with the picture, means the picture loads first and the panes
// load in index order.
void ContentResourcesTest::showHandlerLoadsPictureThenFormulasInOrder() {
    QLabel imgRight;
    std::array<std::unique_ptr<QTextBrowser>, content::kPageCount> panes;
    std::array<QTextEdit*, content::kPageCount> raw{};
    QStringList order;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes[i] = std::make_unique<QTextBrowser>();
        panes[i]->show(); // as on the active page: loaded at once
        raw[i] = panes[i].get();
        // i is captured by value because the loop variable changes. The other captures are locals
        // that outlive every pane. Emissions that leave a pane empty are not logged.
        QObject::connect(raw[i], &QTextEdit::textChanged, raw[i], [&order, &imgRight, i, &raw] {
            if (!raw[i]->toPlainText().isEmpty())
                order << QStringLiteral("%1:%2").arg(i).arg(
                    imgRight.pixmap().isNull() ? "no picture" : "picture");
        });
    }
    QVERIFY(content::LoadPictureAndFormulas(&imgRight, raw));
    QCOMPARE(order, (QStringList{"0:picture", "1:picture", "2:picture", "3:picture", "4:picture",
                                 "5:picture"}));
    for (int page = 0; page < content::kPageCount; ++page)
        QCOMPARE(raw[static_cast<std::size_t>(page)]->toPlainText(),
                 PlainTextOf(content::PageContentAt(page).formulaName));
    // After all pages, the picture shown is page 0's.
    QCOMPARE(Shown(imgRight),
             PictureOf(QStringLiteral("BILHETE_IDENTIDADE")).convertToFormat(QImage::Format_RGB32));
}

// Panes that are never shown stay empty after LoadPictureAndFormulas. A pane loads its formula on
// its first showing and not on later ones.
void ContentResourcesTest::hiddenFormulaPanesLoadWhenFirstShown() {
    QLabel imgRight;
    std::array<std::unique_ptr<QTextBrowser>, content::kPageCount> panes;
    std::array<QTextEdit*, content::kPageCount> raw{};
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes[i] = std::make_unique<QTextBrowser>();
        raw[i] = panes[i].get();
    }
    QVERIFY(content::LoadPictureAndFormulas(&imgRight, raw));
    QVERIFY(!imgRight.pixmap().isNull()); // the picture is visible at once
    for (QTextEdit* pane : raw)
        QVERIFY(pane->toPlainText().isEmpty());
    // Showing pane 3 loads only its own formula. Pane 2, still hidden, stays empty.
    raw[3]->show();
    QCOMPARE(raw[3]->toPlainText(), PlainTextOf(content::PageContentAt(3).formulaName));
    QVERIFY(raw[2]->toPlainText().isEmpty());
    // Shown again later, the pane keeps what it has and reads nothing more.
    raw[3]->setPlainText(QStringLiteral("kept"));
    raw[3]->hide();
    raw[3]->show();
    QCOMPARE(raw[3]->toPlainText(), QStringLiteral("kept"));
}

void ContentResourcesTest::startNotesAreThoseOfTheFirstPage() {
    QTextBrowser reNotes;
    // The start notes must equal the notes resource of page 0, BILHETE_IDENTIDADE.
    QVERIFY(content::LoadStartNotes(&reNotes));
    QCOMPARE(reNotes.toPlainText(), PlainTextOf(QStringLiteral("BILHETE_IDENTIDADE")));
}

void ContentResourcesTest::noPaneShowsLinksWithoutLinkHandling() {
    // Even a text that holds an address stays plain in a pane without link handling.
    QTextBrowser pane;
    // Link following is off and no InstallFormulaLink is made. Loading every resource, including
    // the two that hold addresses, must then produce no anchor at all.
    pane.setOpenLinks(false);
    for (const QString& name : kRichTexts) {
        QVERIFY(content::LoadRichTextResource(&pane, name));
        QVERIFY2(!HasAnchor(pane.document()), qPrintable(name));
    }
}

void ContentResourcesTest::everyRichTextKeepsToOneTypeface_data() {
    // Reuses the rows of one per name in kRichTexts.
    everyRichTextIsThereInPortuguese_data();
}

// Examples such as "000789/24.1 ABCDE" are set off by weight, not by a typewriter face
// that clashes with the panes' own.
void ContentResourcesTest::everyRichTextKeepsToOneTypeface() {
    QFETCH(QString, name);
    QTextDocument document;
    document.setHtml(content::RtfDocumentToHtml(content::ReadRichTextResource(name)));
    // Collects every font family named by any fragment, and rejects any fixed-pitch fragment. At
    // most one distinct family may appear over the whole document, so a document naming no family
    // passes.
    QSet<QString> families;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& family : format.fontFamilies().toStringList())
                families.insert(family);
            QVERIFY2(!format.fontFixedPitch(), qPrintable(it.fragment().text()));
        }
    }
    QVERIFY2(families.size() <= 1, qPrintable(QStringList(families.values()).join(u',')));
}

// One row per name in kRichTexts, so a document missing from the prepared table fails.
void ContentResourcesTest::preparedHtmlIsWhatTheReaderMakesOfEachDocument_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : kRichTexts)
        QTest::newRow(qPrintable(name)) << name;
}

// The panes show HTML made when the program was built; a document changed since, or one
// left out of the table, would show something else than the reader makes of it.
void ContentResourcesTest::preparedHtmlIsWhatTheReaderMakesOfEachDocument() {
    QFETCH(QString, name);
    // The prepared HTML must exist and equal a fresh conversion of the RTF. An unknown name must
    // give an empty string.
    const QString prepared = content::PreparedHtml(name);
    QVERIFY(!prepared.isEmpty());
    QCOMPARE(prepared, content::RtfDocumentToHtml(content::ReadRichTextResource(name)));
    QTextEdit pane;
    QVERIFY(content::LoadRichTextResource(&pane, name));
    QTextEdit fromTheDocument;
    fromTheDocument.setHtml(content::RtfDocumentToHtml(content::ReadRichTextResource(name)));
    // Both panes are serialised by Qt after parsing, so this compares what each pane ends up
    // holding rather than the raw input strings.
    QCOMPARE(pane.toHtml(), fromTheDocument.toHtml());
    QVERIFY(content::PreparedHtml(QStringLiteral("NO_SUCH_DOCUMENT")).isEmpty());
}

QTEST_MAIN(ContentResourcesTest)
#include "ContentResourcesTest.moc"
