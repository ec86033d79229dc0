// This executable carries the version record 2.10.3.1400; the about dialog reads it from
// the file itself.
#include "ui/content/uDlgAbout.h"

#include <QLabel>
#include <QtTest>

class AboutVersionTest : public QObject {
    Q_OBJECT
private slots:
    void versionLineComesFromTheExecutablesRecord();
};

void AboutVersionTest::versionLineComesFromTheExecutablesRecord() {
    TAboutBox box;
    box.show(); // the line is set when the dialog is shown
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.Version->text(), QStringLiteral("Versão 2.10.3, build 1400"));
    QVERIFY(box.Version->sizeHint().width() <= box.Panel->width() - box.Version->x());
}

QTEST_MAIN(AboutVersionTest)
#include "AboutVersionTest.moc"
