// The about dialog: its layout and texts, the web-site link and closing.
#include "ui/content/VersionLine.h"
#include "ui/content/WebAddresses.h"
#include "ui/content/uDlgAbout.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

// Qt Test fixture for the about dialog. QTEST_MAIN runs each private slot as one test, and a slot
// with a _data partner runs once for each row that partner adds.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void layoutAndTexts();
    void versionStringFromTheFileVersionWords_data();
    void versionStringFromTheFileVersionWords();
    void webSiteLinkOpensTheProgramsAddress();
    void okAndEnterClose_data();
    void okAndEnterClose();
    void menuCommandShowsItModallyCentredOnTheMainWindow();
};

void AboutBoxTest::layoutAndTexts() {
    // The dialog is built by its default constructor and never shown, so these checks see its
    // designed geometry and texts as they are before any show-time work.
    TAboutBox box;
    QCOMPARE(box.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Acerca do programa"));
    QCOMPARE(box.size(), QSize(329, 360));
    // Equal minimum and maximum sizes mean the window cannot be resized by the user.
    QCOMPARE(box.minimumSize(), box.maximumSize()); // not resizable
    QCOMPARE(box.ProductName->text(), QStringLiteral("Tessalune"));
    QVERIFY(box.ProductName->font().bold());
    QCOMPARE(
        box.Comments->text(),
        QStringLiteral("Programa para cálculo e verificação de dígitos de controlo de cartões e "
                       "outros números emitidos em Território Português. "));
    QCOMPARE(box.Panel->geometry(), QRect(8, 8, 313, 143));
    QCOMPARE(box.reNote->geometry(), QRect(8, 157, 313, 160));
    QCOMPARE(box.OKButton->geometry(), QRect(246, 326, 75, 25));
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box.reNote->toPlainText().startsWith(QStringLiteral("Notas:")));
    QVERIFY(box.reNote->toPlainText().contains(QStringLiteral("sem qualquer garantia")));
    QVERIFY(box.slWebSite->text().contains(content::ProgramWebSite().toString()));
    QCOMPARE(box.slWebSite->cursor().shape(), Qt::PointingHandCursor);
    // The description is never cut off, whatever font stands in for the designed one.
    QVERIFY(box.Comments->heightForWidth(box.Comments->width()) <= box.Comments->height());
    // Every widget inside the panel must lie wholly within the panel's own rectangle. On failure
    // the child's object name is printed to show which one sticks out.
    for (QWidget* child : box.Panel->findChildren<QWidget*>())
        QVERIFY2(box.Panel->rect().contains(child->geometry()), qPrintable(child->objectName()));
}

// Each row holds two 32-bit words and the expected line. The high and low 16 bits of ms give the
// first two parts, and those of ls give the third part and the build. For example 0x0002000A gives
// 2 and 10, and 0x00030578 gives 3 and 1400.
void AboutBoxTest::versionStringFromTheFileVersionWords_data() {
    QTest::addColumn<quint32>("ms");
    QTest::addColumn<quint32>("ls");
    QTest::addColumn<QString>("line");
    QTest::newRow("1.0.0.83") << quint32(0x00010000) << quint32(0x00000053)
                              << "Versão 1.0.0, build 83";
    QTest::newRow("2.10.3.1400") << quint32(0x0002000A) << quint32(0x00030578)
                                 << "Versão 2.10.3, build 1400";
    QTest::newRow("no padding of zeros") << quint32(0) << quint32(0) << "Versão 0.0.0, build 0";
    // 0xFFFF0001 splits into 65535 and 1, and 0x0002FFFF into 2 and 65535, so a full 16-bit half
    // must come out as 65535.
    QTest::newRow("largest parts")
        << quint32(0xFFFF0001) << quint32(0x0002FFFF) << "Versão 65535.1.2, build 65535";
}

void AboutBoxTest::versionStringFromTheFileVersionWords() {
    QFETCH(quint32, ms);
    QFETCH(quint32, ls);
    QFETCH(QString, line);
    QCOMPARE(content::VersionLine(version::tfvi{ms, ls}), line);
}

void AboutBoxTest::webSiteLinkOpensTheProgramsAddress() {
    QList<QUrl> opened;
    // The second constructor argument takes the place of the link's opener, so each address the
    // dialog asks to open is appended to opened.
    TAboutBox box(nullptr, [&opened](const QUrl& address) { opened << address; });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Press and release at the centre of the label, a point taken to lie on its link text.
    const QPoint onText(box.slWebSite->width() / 2, box.slWebSite->height() / 2);
    QTest::mousePress(box.slWebSite, Qt::LeftButton, {}, onText);
    QTest::mouseRelease(box.slWebSite, Qt::LeftButton, {}, onText);
    // Exactly one address is opened, and it is the program's web site.
    QCOMPARE(opened, QList<QUrl>{content::ProgramWebSite()});
    QVERIFY(box.isVisible()); // the dialog stays open
}

void AboutBoxTest::okAndEnterClose_data() {
    QTest::addColumn<bool>("withEnter");
    QTest::newRow("OK clicked") << false;
    QTest::newRow("Enter pressed") << true;
}

// Both rows expect the same accepted result, so Return must act like a click on OK.
void AboutBoxTest::okAndEnterClose() {
    QFETCH(bool, withEnter);
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    if (withEnter)
        QTest::keyClick(&box, Qt::Key_Return);
    else
        QTest::mouseClick(box.OKButton, Qt::LeftButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

// ExecAboutBox runs the dialog modally and returns only once it closes. The checks are therefore
// gathered by a queued call, which the dialog's own event loop delivers.
void AboutBoxTest::menuCommandShowsItModallyCentredOnTheMainWindow() {
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 684, 680);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    bool wasModal = false;
    QPoint centre;
    // Runs inside the dialog's own event loop, once it is up.
    QMetaObject::invokeMethod(
        this,
        [&] {
            // At that moment the active modal widget should be the about box. Any other widget, or
            // none, is treated as the dialog not being up.
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                QApplication::closeAllWindows(); // ends the dialog's loop; the checks below fail
                return;
            }
            wasModal = box->isModal();
            centre = box->geometry().center();
            // Clicking OK ends the dialog's loop, so ExecAboutBox returns and the checks below
            // run.
            QTest::mouseClick(box->OKButton, Qt::LeftButton);
        },
        Qt::QueuedConnection);
    ExecAboutBox(&mainWindow);
    QVERIFY(wasModal);
    // The two centres may differ by at most 2 pixels in x plus y, which allows for rounding. The
    // message prints both centres.
    QVERIFY2((centre - mainWindow.geometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(mainWindow.geometry().center().x())
                            .arg(mainWindow.geometry().center().y())));
    // No about box may be left among the top-level widgets after ExecAboutBox has returned.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(qobject_cast<TAboutBox*>(window) == nullptr); // destroyed when closed
}

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
