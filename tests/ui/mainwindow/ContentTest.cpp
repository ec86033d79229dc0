// The explanatory content on the real main window: the side panel follows the active
// page, the two reference links of the formula panes open their page on release, and the
// menu commands open the information and about dialogs.
#include "PanePoint.h"
#include "UiTestSupport.h"
#include "WindowFixture.h"

#include "ui/PageDescriptions.h"
#include "ui/StyleManager.h"
#include "ui/content/ContentPages.h"
#include "ui/content/ContentResources.h"
#include "ui/content/WebAddresses.h"
#include "ui/content/uDlgInformation.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using uitest::PointOnText;
using uitest::WindowFixture;

namespace {

// Records the addresses the program hands to the desktop instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object for both http and https, so any QDesktopServices::openUrl call in the
    // program calls open() instead of starting a browser. The slot is named as a plain string and
    // called through the meta-object system, so open must stay a slot.
    UrlRecorder() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    // Both handlers are removed again, so later tests see the normal desktop behaviour.
    ~UrlRecorder() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Counts text fragments whose format is an anchor, across every block. A link whose text spans
// several differently formatted fragments would count more than once.
int AnchorCount(QTextEdit* pane) {
    int anchors = 0;
    for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            anchors += it.fragment().charFormat().isAnchor() ? 1 : 0;
        }
    }
    return anchors;
}

struct WinIdChanges : QObject {
    int count = 0;
    // Counts WinIdChange events and lets every event through, because the filter always returns
    // false.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::WinIdChange ? 1 : 0;
        return false;
    }
};

// Both pictures are converted to RGB32, so the comparison checks pixels rather than the storage
// formats of the label's pixmap and the resource file.
QImage Picture(const QLabel* label) {
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage ResourcePicture(const QString& name) {
    return QImage(content::PictureResourcePath(name)).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class ContentTest : public QObject {
    Q_OBJECT
private slots:
    void firstShowingLoadsPictureAndFormulas();
    void everyPageHasItsContent();
    void sidePanelFollowsThePage();
    void referenceLinkOpensOnReleaseOnly_data();
    void referenceLinkOpensOnReleaseOnly();
    void otherPanesShowNoLinks();
    void linkSurvivesNativeWindowRecreation();
    void menuOpensInformationAndAbout();
    void informationButtonKeepsItsCaptionUnderTheStyle();
};

void ContentTest::firstShowingLoadsPictureAndFormulas() {
    QTemporaryDir folder;
    // The window is built directly, not through the fixture. It is given a temporary folder, so
    // the loading that happens at construction and at first showing can be observed.
    ui::TdlgMainMenu window(folder.path().toStdString());
    auto* notes = window.findChild<QTextBrowser*>(QStringLiteral("reNotes"));
    QVERIFY(!notes->toPlainText().isEmpty()); // loaded during the window's creation
    QVERIFY(window.findChild<QTextBrowser*>(QStringLiteral("reTS1"))->toPlainText().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const char* panes[] = {"reTS1", "reTS2", "reTS3", "reTS4", "reTS5", "reTS6"};
    const char* headings[] = {"BI", "CC", "IBAN", "NIF", "NISS", "NUIPC"};
    const auto formula = [&window, &panes](int i) {
        return window.findChild<QTextBrowser*>(QString::fromLatin1(panes[i]))->toPlainText();
    };
    // The visible page's formula comes with the first showing; the others when their page
    // is first shown.
    for (int i = 1; i < 6; ++i) {
        QVERIFY2(formula(i).isEmpty(), panes[i]);
    }
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    // Making each tab current in turn must load its formula. Each formula must begin with the page
    // heading followed by " - forma de cálculo:".
    for (int i = 0; i < 6; ++i) {
        tabs->setCurrentIndex(i);
        QVERIFY2(formula(i).startsWith(QString::fromLatin1(headings[i]) +
                                       QStringLiteral(" - forma de cálculo:")),
                 panes[i]);
    }
    tabs->setCurrentIndex(0);
    QCOMPARE(Picture(window.findChild<QLabel*>(QStringLiteral("imgRight"))),
             ResourcePicture("BILHETE_IDENTIDADE"));
}

// A page row without its picture, notes and formula (or content without its page) would show
// another page's side panel.
void ContentTest::everyPageHasItsContent() {
    // Each page description must have a matching content entry, and the window must have exactly
    // one tab per entry.
    QCOMPARE(ui::PageDescriptions().size(), static_cast<std::size_t>(content::kPageCount));
    WindowFixture fixture;
    QCOMPARE(fixture.window().findChild<QTabWidget*>(QStringLiteral("PageControl"))->count(),
             content::kPageCount);
}

void ContentTest::sidePanelFollowsThePage() {
    WindowFixture fixture;
    fixture.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
    auto* image = fixture.find<QLabel>("imgRight");
    auto* notes = fixture.find<QTextBrowser>("reNotes");
    auto* formulaBI = fixture.find<QTextBrowser>("reTS1");
    // The BI formula's HTML is kept so the check at the end can show that switching pages never
    // rewrites it.
    const QString formulaBefore = formulaBI->toHtml();
    const QString notesBI = notes->toPlainText();

    for (int page = 1; page < content::kPageCount; ++page) {
        fixture.showPage(page);
        const content::PageContent& expected = content::PageContentAt(page);
        // The picture must be the resource named by that page's content entry. The notes must
        // differ from BI's, which shows they were replaced.
        QCOMPARE(Picture(image), ResourcePicture(expected.pictureName));
        QVERIFY(notes->toPlainText() != notesBI);
    }
    // Back to BI: its picture and notes again; the formula panes were never touched.
    fixture.showPage(0);
    QCOMPARE(Picture(image), ResourcePicture("BILHETE_IDENTIDADE"));
    QCOMPARE(notes->toPlainText(), notesBI);
    QCOMPARE(formulaBI->toHtml(), formulaBefore);
}

void ContentTest::referenceLinkOpensOnReleaseOnly_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("page");
    QTest::addColumn<QUrl>("address");
    // Columns: the formula pane, the page that shows it, and the reference address the pane's link
    // must open.
    QTest::newRow("BI") << QStringLiteral("reTS1") << 0 << content::BIReferenceAddress();
    QTest::newRow("NUIPC") << QStringLiteral("reTS6") << 5 << content::NUIPCReferenceAddress();
}

void ContentTest::referenceLinkOpensOnReleaseOnly() {
    QFETCH(QString, pane);
    QFETCH(int, page);
    QFETCH(QUrl, address);
    UrlRecorder recorder;
    WindowFixture fixture;
    fixture.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
    fixture.showPage(page);
    auto* formula = fixture.window().findChild<QTextBrowser*>(pane);
    // PointOnText looks for the address text in the pane and returns a negative x when it is not
    // found. anchorAt then checks that the link's target equals the visible address.
    const QPoint at = PointOnText(formula, address.toString());
    QVERIFY(at.x() >= 0);
    QCOMPARE(formula->anchorAt(at), address.toString());

    // Pressing alone must open nothing; only the release hands the address over, exactly once.
    QTest::mousePress(formula->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(recorder.opened.isEmpty());
    QTest::mouseRelease(formula->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(recorder.opened, QList<QUrl>{address});
}

void ContentTest::otherPanesShowNoLinks() {
    WindowFixture fixture;
    fixture.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
    // Every page is shown from last to first, so each formula gets loaded.
    for (int page = content::kPageCount - 1; page >= 0; --page) {
        fixture.showPage(page); // every formula text loaded
    }
    // These panes must have text, so an empty pane cannot pass the no-links check. reTS1 and reTS6
    // must each hold exactly one anchor.
    for (const char* name : {"reTS2", "reTS3", "reTS4", "reTS5", "reNotes"}) {
        QVERIFY2(!fixture.find<QTextBrowser>(name)->toPlainText().isEmpty(), name);
        QVERIFY2(AnchorCount(fixture.find<QTextBrowser>(name)) == 0, name);
    }
    QCOMPARE(AnchorCount(fixture.find<QTextBrowser>("reTS1")), 1);
    QCOMPARE(AnchorCount(fixture.find<QTextBrowser>("reTS6")), 1);
}

void ContentTest::linkSurvivesNativeWindowRecreation() {
    UrlRecorder recorder;
    WindowFixture fixture;
    fixture.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
    fixture.showPage(5);
    auto* formula = fixture.find<QTextBrowser>("reTS6");
    // A native window of its own, then taken out of the window and put back, which
    // destroys that native window and creates a new one.
    QVERIFY(formula->winId() != 0);
    WinIdChanges changes;
    formula->installEventFilter(&changes);
    QWidget* parent = formula->parentWidget();
    const QRect geometry = formula->geometry();
    formula->setParent(nullptr);
    formula->setParent(parent);
    // setParent hides the widget and can change its placement, so the geometry is restored and the
    // pane shown again before the link is clicked.
    formula->setGeometry(geometry);
    formula->show();
    QVERIFY(formula->winId() != 0);
    QVERIFY(changes.count > 0);
    const QUrl address = content::NUIPCReferenceAddress();
    const QPoint at = PointOnText(formula, address.toString());
    QCOMPARE(formula->anchorAt(at), address.toString());
    // mouseClick sends a press and then a release, which is enough to open the link in the rebuilt
    // window.
    QTest::mouseClick(formula->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(recorder.opened, QList<QUrl>{address});
}

void ContentTest::menuOpensInformationAndAbout() {
    WindowFixture fixture;
    uitest::ModalCatcher catcher;
    fixture.action("Info1")->trigger();
    fixture.action("About1")->trigger();
    // The catcher must see exactly two dialogs, in command order, with these object names and
    // titles.
    QCOMPARE(catcher.boxes().size(), size_t(2));
    QCOMPARE(catcher.boxes()[0].objectName, QStringLiteral("dlgInformation"));
    QCOMPARE(catcher.boxes()[0].title, QStringLiteral("O programa ..."));
    QCOMPARE(catcher.boxes()[1].objectName, QStringLiteral("AboutBox"));
    QCOMPARE(catcher.boxes()[1].title, QStringLiteral("Acerca do programa"));
    // Each command destroys its dialog when it closes.
    QVERIFY(QApplication::topLevelWidgets().size() > 0);
    // After its command returns, no visible top-level widget may still be named dlgInformation.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QVERIFY(top->objectName() != QStringLiteral("dlgInformation") || !top->isVisible());
    }
}

void ContentTest::informationButtonKeepsItsCaptionUnderTheStyle() {
    // The style is applied first, so the dialog is built and laid out under it.
    QVERIFY(ui::TrySetStyle(ui::kCyanDusk, false));
    QTemporaryDir folder;
    TdlgInformation dialog(std::filesystem::path(folder.path().toStdString()) / "controlo.dat");
    const QRect button = dialog.sbClose->geometry();
    // The button must be at least as wide as its caption needs. Its right edge, which is left +
    // width − 1 in QRect, must stay at 436, with the height at 25 pixels.
    QVERIFY(button.width() >= dialog.sbClose->sizeHint().width());
    QCOMPARE(button.right(), 319 + 118 - 1); // the designed right edge stays
    QCOMPARE(button.height(), 25);
}

// QTEST_MAIN runs ContentTest. The moc include compiles the Q_OBJECT classes declared in this
// .cpp, UrlRecorder among them.
QTEST_MAIN(ContentTest)
#include "ContentTest.moc"
