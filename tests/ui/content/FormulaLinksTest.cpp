// Link handling of the formula panes reTS1 and reTS6, on real panes driven with the mouse.
#include "ui/content/FormulaLinks.h"
#include "ui/content/ContentResources.h"
#include "PanePoint.h"
#include "ui/content/WebAddresses.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Collects every address the link handling asks to open, in order. opener() captures this, so the
// Recorder must outlive any pane it is installed on.
struct Recorder {
    QList<QUrl> opened;
    content::UrlOpener opener() {
        return [this](const QUrl& address) { opened << address; };
    }
};

// The browser's own link following is off, so any opening seen comes through InstallFormulaLink.
// The size is the formula pane's designed 355x217.
std::unique_ptr<QTextBrowser> MakeFormulaPane(QWidget* parent = nullptr) {
    auto pane = std::make_unique<QTextBrowser>(parent);
    pane->setOpenLinks(false);
    pane->setOpenExternalLinks(false);
    pane->resize(355, 217);
    return pane;
}

using uitest::PointOnText;

// A negative x from PointOnText is taken to mean the text was not found. Otherwise the anchor at
// that point must equal the whole address.
bool ShownAsLink(QTextEdit* pane, const QString& address) {
    const QPoint at = PointOnText(pane, address);
    return at.x() >= 0 && pane->anchorAt(at) == address;
}

// A press and a release at the same point, making one click without a double-click.
void Click(QWidget* viewport, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(viewport, button, {}, at);
    QTest::mouseRelease(viewport, button, {}, at);
}

// A one-paragraph RTF document holding the two given texts, converted to Latin-1 bytes for
// RtfDocumentToHtml.
QByteArray RtfWithAddresses(const QString& first, const QString& second) {
    return QStringLiteral("{\\rtf1\\ansi Ver %1 e tamb\\'e9m %2.\\par}")
        .arg(first, second)
        .toLatin1();
}

// Loads any RTF through the same conversion the resources use, without going through the resource
// table.
void LoadRtf(QTextEdit* pane, const QByteArray& rtf) {
    pane->setAcceptRichText(true);
    pane->setHtml(content::RtfDocumentToHtml(rtf));
}

// A pane whose native window the test can destroy and create again.
class RecreatablePane : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // destroy(true, true) drops the native windows of the pane and its children, and create()
    // makes a new one. show() maps it again.
    void Recreate() {
        destroy(true, true);
        create();
        show();
    }
};

// Counts WinIdChange events and returns false, so every event still reaches the pane.
struct WinIdChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange)
            ++count;
        return false;
    }
};

} // namespace

class FormulaLinksTest : public QObject {
    Q_OBJECT
private slots:
    void releaseOnTheReferenceLinkOpensItOnce_data();
    void releaseOnTheReferenceLinkOpensItOnce();
    void linkWhoseTextDiffersFromTheFixedAddressOpensNothing();
    void otherButtonsAndOtherPlacesOpenNothing();
    void paneWithoutLinkHandlingShowsNoLink_data();
    void paneWithoutLinkHandlingShowsNoLink();
    void linkSurvivesRecreationOfTheNativeWindow();
    void linksFollowEveryNewContent();
    void detectionFindsAddressesWithoutSentencePunctuation_data();
    void detectionFindsAddressesWithoutSentencePunctuation();
};

// Each resource is paired with its own reference address. Installing the handling before or after
// loading must give the same working link.
void FormulaLinksTest::releaseOnTheReferenceLinkOpensItOnce_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<bool>("installBeforeLoading");
    // At start-up the handling is installed before the window's first showing loads the text.
    QTest::newRow("reTS1, installed first")
        << "CALCULO_BI" << content::BIReferenceAddress() << true;
    QTest::newRow("reTS6, installed first")
        << "CALCULO_NUIPC" << content::NUIPCReferenceAddress() << true;
    QTest::newRow("reTS1, installed after")
        << "CALCULO_BI" << content::BIReferenceAddress() << false;
    QTest::newRow("reTS6, installed after")
        << "CALCULO_NUIPC" << content::NUIPCReferenceAddress() << false;
}

// The link opens on release, not on press, and exactly once.
void FormulaLinksTest::releaseOnTheReferenceLinkOpensItOnce() {
    QFETCH(QString, resource);
    QFETCH(QUrl, address);
    QFETCH(bool, installBeforeLoading);
    auto pane = MakeFormulaPane();
    Recorder recorder;
    if (installBeforeLoading)
        content::InstallFormulaLink(pane.get(), address, recorder.opener());
    QVERIFY(content::LoadRichTextResource(pane.get(), resource));
    if (!installBeforeLoading)
        content::InstallFormulaLink(pane.get(), address, recorder.opener());
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));

    QVERIFY(ShownAsLink(pane.get(), address.toString()));
    const QPoint at = PointOnText(pane.get(), address.toString());
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(recorder.opened.isEmpty()); // pressing alone opens nothing
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(recorder.opened, QList<QUrl>{address});
}

// Both addresses are shown as links, but a click opens only the one equal to the installed
// address.
void FormulaLinksTest::linkWhoseTextDiffersFromTheFixedAddressOpensNothing() {
    auto pane = MakeFormulaPane();
    Recorder recorder;
    content::InstallFormulaLink(pane.get(), content::BIReferenceAddress(), recorder.opener());
    const QString fixed = content::BIReferenceAddress().toString();
    const QString other = QStringLiteral("https://example.org/outra");
    LoadRtf(pane.get(), RtfWithAddresses(other, fixed));
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));

    QVERIFY(ShownAsLink(pane.get(), other)); // every address is shown as a link ...
    Click(pane->viewport(), PointOnText(pane.get(), other));
    QVERIFY(recorder.opened.isEmpty()); // ... but only the fixed one opens
    Click(pane->viewport(), PointOnText(pane.get(), fixed));
    QCOMPARE(recorder.opened, QList<QUrl>{content::BIReferenceAddress()});
}

// Right and middle clicks on the link, a left click on plain text and a double click elsewhere
// must all leave the recorder empty.
void FormulaLinksTest::otherButtonsAndOtherPlacesOpenNothing() {
    auto pane = MakeFormulaPane();
    Recorder recorder;
    content::InstallFormulaLink(pane.get(), content::BIReferenceAddress(), recorder.opener());
    QVERIFY(content::LoadRichTextResource(pane.get(), QStringLiteral("CALCULO_BI")));
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    const QString address = content::BIReferenceAddress().toString();

    Click(pane->viewport(), PointOnText(pane.get(), address), Qt::RightButton);
    Click(pane->viewport(), PointOnText(pane.get(), address), Qt::MiddleButton);
    Click(pane->viewport(), PointOnText(pane.get(), QStringLiteral("Observação")));
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {},
                       PointOnText(pane.get(), QStringLiteral("múltipla")));
    QVERIFY(recorder.opened.isEmpty());
}

// The plain pane takes each of these object names in turn. Being named like a real pane must not
// give it link handling.
void FormulaLinksTest::paneWithoutLinkHandlingShowsNoLink_data() {
    QTest::addColumn<QString>("pane");
    QTest::newRow("reTS2") << "reTS2";
    QTest::newRow("reTS5") << "reTS5";
    QTest::newRow("reNotes") << "reNotes";
}

void FormulaLinksTest::paneWithoutLinkHandlingShowsNoLink() {
    QFETCH(QString, pane);
    // The two armed panes beside it must not arm this one.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto reTS1 = MakeFormulaPane(&window);
    auto reTS6 = MakeFormulaPane(&window);
    auto plain = MakeFormulaPane(&window);
    plain->setObjectName(pane);
    for (QTextBrowser* p : {reTS1.get(), reTS6.get(), plain.get()})
        layout->addWidget(p);
    Recorder recorder;
    content::InstallFormulaLink(reTS1.get(), content::BIReferenceAddress(), recorder.opener());
    content::InstallFormulaLink(reTS6.get(), content::NUIPCReferenceAddress(), recorder.opener());
    const QString address = content::BIReferenceAddress().toString();
    // The second address has no scheme, so both forms are present in the unarmed pane.
    LoadRtf(plain.get(), RtfWithAddresses(address, QStringLiteral("www.example.org")));
    window.resize(360, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The fixed address shows as no link there, and a click on it opens nothing.
    QVERIFY(!ShownAsLink(plain.get(), address));
    Click(plain->viewport(), PointOnText(plain.get(), address));
    QVERIFY(recorder.opened.isEmpty());
}

// The link must still show and open after the pane's native window is destroyed and created again.
void FormulaLinksTest::linkSurvivesRecreationOfTheNativeWindow() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto pane = std::make_unique<RecreatablePane>(&window);
    pane->setOpenLinks(false);
    layout->addWidget(pane.get());
    Recorder recorder;
    content::InstallFormulaLink(pane.get(), content::NUIPCReferenceAddress(), recorder.opener());
    QVERIFY(content::LoadRichTextResource(pane.get(), QStringLiteral("CALCULO_NUIPC")));
    window.resize(360, 230);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString address = content::NUIPCReferenceAddress().toString();

    QVERIFY(pane->winId() != 0); // the pane gets a native window of its own
    WinIdChanges changes;
    pane->installEventFilter(&changes);
    pane->Recreate();
    QVERIFY(pane->winId() != 0);
    QVERIFY(changes.count >= 2); // the old native window went away and a new one came
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(ShownAsLink(pane.get(), address));
    Click(pane->viewport(), PointOnText(pane.get(), address));
    QCOMPARE(recorder.opened, QList<QUrl>{content::NUIPCReferenceAddress()});
}

// Reloading, alternating two resources three times, must keep the link each time. One click must
// open once, so repeated loads must not add handlers.
void FormulaLinksTest::linksFollowEveryNewContent() {
    auto pane = MakeFormulaPane();
    Recorder recorder;
    content::InstallFormulaLink(pane.get(), content::BIReferenceAddress(), recorder.opener());
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    const QString address = content::BIReferenceAddress().toString();
    for (int round = 0; round < 3; ++round) {
        QVERIFY(content::LoadRichTextResource(pane.get(), QStringLiteral("CALCULO_CC")));
        QVERIFY(content::LoadRichTextResource(pane.get(), QStringLiteral("CALCULO_BI")));
        QVERIFY(ShownAsLink(pane.get(), address));
    }
    Click(pane->viewport(), PointOnText(pane.get(), address));
    QCOMPARE(recorder.opened.size(), 1);
}

// Sentence punctuation after an address is left out. Brackets, a www form without a scheme, two
// addresses in order and an upper-case scheme are all covered.
void FormulaLinksTest::detectionFindsAddressesWithoutSentencePunctuation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("none") << "sem endereços aqui" << QStringList();
    QTest::newRow("alone") << "https://a.pt/x" << QStringList{"https://a.pt/x"};
    QTest::newRow("full stop") << "Ver https://a.pt/x." << QStringList{"https://a.pt/x"};
    QTest::newRow("bracketed") << "(ver http://a.pt/y)," << QStringList{"http://a.pt/y"};
    QTest::newRow("www") << "em www.a.pt; ou" << QStringList{"www.a.pt"};
    // The colon inside the scheme stays part of the address, while the trailing colon is dropped.
    QTest::newRow("two") << "https://a.pt e ftp://b.pt/f:"
                         << QStringList{"https://a.pt", "ftp://b.pt/f"};
    QTest::newRow("upper case scheme") << "HTTPS://A.PT" << QStringList{"HTTPS://A.PT"};
}

// Each span found is cut from the text, and the resulting list is compared, so both the order and
// the count matter.
void FormulaLinksTest::detectionFindsAddressesWithoutSentencePunctuation() {
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QStringList found;
    for (const content::TextSpan& span : content::FindWebAddresses(text))
        found << text.mid(span.start, span.length);
    QCOMPARE(found, addresses);
}

QTEST_MAIN(FormulaLinksTest)
#include "FormulaLinksTest.moc"
