// The message sounds on a real audio device: a private PulseAudio server with a null sink.
// Each recording reaches the sink in its own format, and each result kind of the window
// plays its described sound.
#include "NullSinkServer.h"
#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/WaveList.h"

#include <QDeadlineTimer>
#include <QTest>

#include <memory>

using uitest::ModalCatcher;
using uitest::WindowFixture;

namespace {

std::unique_ptr<uitest::NullSinkServer> g_server;

// The rate of the stream that plays into the sink, once it shows up; empty when none does.
QString RateOnTheSink() {
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        const QStringList rates = g_server->playingRates();
        if (!rates.isEmpty()) {
            return rates.join(QLatin1Char(','));
        }
        QTest::qWait(20);
    }
    return {};
}

} // namespace

class SoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachRecordingPlaysIntoTheSink_data();
    void eachRecordingPlaysIntoTheSink();
    void resultKindsPlayTheirSounds_data();
    void resultKindsPlayTheirSounds();
};

void SoundTest::initTestCase() {
    g_server = std::make_unique<uitest::NullSinkServer>();
    QVERIFY2(g_server->running(), "pulseaudio with a null sink did not start");
    // Read by the audio output when the first sound loads it.
    qputenv("PULSE_SERVER", g_server->address().toUtf8());
}

void SoundTest::cleanupTestCase() {
    g_server.reset();
}

void SoundTest::eachRecordingPlaysIntoTheSink_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("rate");
    QTest::newRow("warning") << 0 << "44100";
    QTest::newRow("error") << 1 << "48000";
    QTest::newRow("ok") << 2 << "44100";
}

void SoundTest::eachRecordingPlaysIntoTheSink() {
    QFETCH(int, index);
    QFETCH(QString, rate);
    ui::WaveList sounds;
    QVERIFY(!sounds.outputLoaded());
    QVERIFY(sounds.Play(index));
    QVERIFY(sounds.outputLoaded());
    QCOMPARE(RateOnTheSink(), rate);
    sounds.Stop();
}

void SoundTest::resultKindsPlayTheirSounds_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QString>("rate");
    QTest::newRow("correct: ok") << "12345678"
                                 << "9"
                                 << "44100";
    QTest::newRow("wrong: error") << "12345678"
                                  << "8"
                                  << "48000";
}

// Verificar on the BI page; while the result box is open, the sink plays the sound of
// its kind.
void SoundTest::resultKindsPlayTheirSounds() {
    QFETCH(QString, number);
    QFETCH(QString, dc);
    QFETCH(QString, rate);
    WindowFixture f;
    QString heard;
    ModalCatcher catcher(uitest::CloseBy::clickOk, [&heard] {
        heard = RateOnTheSink();
        return 0;
    });
    f.type("meNumberCheckBI", number);
    f.type("meDCCheckBI", dc);
    f.click("sbCheckBI");
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QCOMPARE(heard, rate);
}

QTEST_MAIN(SoundTest)
#include "SoundTest.moc"
