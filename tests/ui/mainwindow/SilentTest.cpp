// No audio device at all (the sound server's address leads nowhere): the window starts
// without touching the audio output, and results are shown silently, without failing.
#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/WaveList.h"

#include <QTest>

using uitest::ModalCatcher;
using uitest::WindowFixture;

class SilentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void resultsAreShownWithoutSound();
};

void SilentTest::initTestCase() {
    qputenv("PULSE_SERVER", "unix:/nonexistent/tessalune-no-sound");
}

void SilentTest::resultsAreShownWithoutSound() {
    WindowFixture f;
    ui::WaveList* sounds = f.window().Sounds();
    QVERIFY(!sounds->outputLoaded()); // start-up leaves the audio output alone
    ModalCatcher catcher;
    f.type("meNumberCheckBI", QStringLiteral("12345678"));
    f.type("meDCCheckBI", QStringLiteral("8"));
    f.click("sbCheckBI");
    f.type("meDCCheckBI", QStringLiteral("\b9"));
    f.click("sbCheckBI");
    QCOMPARE(catcher.boxes().size(), size_t(2));
    QCOMPARE(catcher.boxes().back().text, QStringLiteral("O número 12345678 [9] está correcto."));
    QCOMPARE(sounds->lastRequested(), 2);
    QVERIFY(sounds->outputLoaded());
    QVERIFY(!sounds->Play(0));
}

QTEST_MAIN(SilentTest)
#include "SilentTest.moc"
