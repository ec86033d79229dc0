// The message box component on its own: its configured buttons, the icon per dialog type,
// the sound index rule and the sound list.
#include "UiTestSupport.h"
#include "ui/MBoxDlg.h"
#include "ui/WaveList.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

using uitest::ModalCatcher;

// Each test builds its own WaveList and passes its address to a new MBoxDlg. The tests then read
// the list's lastRequested() to see which sound the box asked for.
class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsAsConfigured_data();
    void buttonsAsConfigured();
    void waveIndexIgnoresNegativesAndOutOfRangeIsSilent();
    void soundListHoldsThreeRecordings();
    void textKeepsARightMarginLikeTheIconsLeftOne();
};

// Button flags are combined with | and stored as int. Titles are listed in the order the shown box
// must present them. Only the custom type has no icon, and every row expects OK as the default
// button, even when Yes and No are also configured.
void MessageBoxTest::buttonsAsConfigured_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<bool>("icon");
    QTest::newRow("as configured")
        << int(ui::mbYes | ui::mbNo | ui::mbOK) << int(ui::DialogType::information)
        << QStringList{"Sim", "Não", "OK"} << "information" << true;
    QTest::newRow("ok only, warning")
        << int(ui::mbOK) << int(ui::DialogType::warning) << QStringList{"OK"} << "warning" << true;
    QTest::newRow("error") << int(ui::mbOK) << int(ui::DialogType::error) << QStringList{"OK"}
                           << "error" << true;
    QTest::newRow("custom has no icon")
        << int(ui::mbOK) << int(ui::DialogType::custom) << QStringList{"OK"} << "custom" << false;
}

// The zero-delay timer runs once Execute has entered its modal loop, so it inspects the open box
// for an imgIcon child. The catcher then closes the box with Escape.
void MessageBoxTest::buttonsAsConfigured() {
    QFETCH(int, buttons);
    QFETCH(int, type);
    QFETCH(QStringList, titles);
    QFETCH(QString, typeName);
    QFETCH(bool, icon);
    ui::WaveList sounds;
    ui::MBoxDlg box(&sounds);
    box.setButtons(buttons);
    box.setDialogType(static_cast<ui::DialogType>(type));
    bool hadIcon = false;
    QTimer::singleShot(0, [&hadIcon] {
        hadIcon = QApplication::activeModalWidget() &&
                  QApplication::activeModalWidget()->findChild<QWidget*>(QStringLiteral("imgIcon"));
    });
    ModalCatcher catcher(uitest::CloseBy::pressEscape);
    box.Execute(QStringLiteral("Título"), QStringLiteral("linha 1\rlinha 2"));
    QCOMPARE(catcher.boxes().size(), size_t(1));
    const uitest::CaughtBox& shown = catcher.boxes().front();
    QCOMPARE(shown.buttons, titles);
    QCOMPARE(shown.defaultButton, QStringLiteral("OK"));
    QCOMPARE(shown.dialogType, typeName);
    QCOMPARE(shown.title, QStringLiteral("Título"));
    // The \r in the message passed to Execute must come back as a \n line break.
    QCOMPARE(shown.text, QStringLiteral("linha 1\nlinha 2"));
    QCOMPARE(hadIcon, icon);
}

// The wave index starts at 0, and a negative value leaves it unchanged, here still 2. Index 3 lies
// past the three sounds (0 to 2): the box is still shown, but lastRequested() stays -1. With sound
// turned off nothing is requested either; once it is back on, index 1 is requested.
void MessageBoxTest::waveIndexIgnoresNegativesAndOutOfRangeIsSilent() {
    ui::WaveList sounds;
    ui::MBoxDlg box(&sounds);
    QCOMPARE(box.waveIndex(), 0);
    box.setWaveIndex(2);
    box.setWaveIndex(-1);
    QCOMPARE(box.waveIndex(), 2);
    // An index past the sound list shows the box without a sound.
    box.setWaveIndex(3);
    ModalCatcher catcher;
    box.Execute(QStringLiteral("c"), QStringLiteral("t"));
    QCOMPARE(catcher.boxes().size(), size_t(1));
    QCOMPARE(sounds.lastRequested(), -1);
    // Sound off: nothing is asked of the sound list either.
    box.setWaveIndex(1);
    box.setPlaySound(false);
    box.Execute(QStringLiteral("c"), QStringLiteral("t"));
    QCOMPARE(sounds.lastRequested(), -1);
    box.setPlaySound(true);
    box.Execute(QStringLiteral("c"), QStringLiteral("t"));
    QCOMPARE(sounds.lastRequested(), 1);
}

// All three recordings are stereo with non-empty samples, at 44100, 48000 and 44100 Hz. Play(7) is
// out of range: it returns false and leaves lastRequested() at 2.
void MessageBoxTest::soundListHoldsThreeRecordings() {
    ui::WaveList sounds;
    QCOMPARE(sounds.count(), 3);
    const int rates[] = {44100, 48000, 44100};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sounds.wave(i).sampleRate, rates[i]);
        QCOMPARE(sounds.wave(i).channels, 2);
        QVERIFY(!sounds.wave(i).samples.isEmpty());
    }
    // Playing with or without an audio output never fails loudly, and a new sound
    // replaces the one still playing.
    sounds.Play(0);
    sounds.Play(2);
    QCOMPARE(sounds.lastRequested(), 2);
    QVERIFY(!sounds.Play(7));
    QCOMPARE(sounds.lastRequested(), 2);
}

// The longest verdict: the text ends well before the right edge, at least as far in as the
// icon starts from the left edge, rather than running up against the frame.
void MessageBoxTest::textKeepsARightMarginLikeTheIconsLeftOne() {
    ui::WaveList sounds;
    ui::MBoxDlg box(&sounds);
    box.setButtons(ui::mbOK);
    box.setDialogType(ui::DialogType::warning);
    int iconLeft = -1;
    int textRight = -1;
    int textInkRight = -1;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            return;
        }
        auto* icon = modal->findChild<QWidget*>(QStringLiteral("imgIcon"));
        auto* text = modal->findChild<QLabel*>(QStringLiteral("lblMessage"));
        iconLeft = icon->mapTo(modal, QPoint(0, 0)).x();
        // Distance from the label's right edge to the box's right edge. A box 400 wide with the
        // label ending at 360 gives 40.
        textRight = modal->width() - text->mapTo(modal, QPoint(text->width(), 0)).x();
        int widest = 0;
        // The message's \r breaks have become \n by now, so splitting on \n measures each shown
        // line.
        for (const QString& line : text->text().split(QLatin1Char('\n'))) {
            widest = qMax(widest, text->fontMetrics().horizontalAdvance(line));
        }
        // Measured from where the widest line ends when drawn from the label's left edge. A label
        // at x 60, a widest line of 250 and a box 400 wide give 90.
        textInkRight = modal->width() - text->mapTo(modal, QPoint(0, 0)).x() - widest;
    });
    ModalCatcher catcher(uitest::CloseBy::pressEnter);
    box.Execute(QStringLiteral("Atenção"),
                QStringLiteral("O número 123456780 NÃO está correcto!\r\rVerifique os valores "
                               "introduzidos."));
    QCOMPARE(catcher.boxes().size(), size_t(1));
    // The icon must start at least 12 pixels in from the left. Both text margins must then be at
    // least as large as that.
    QVERIFY(iconLeft >= 12);
    QVERIFY2(textRight >= iconLeft,
             qPrintable(QStringLiteral("%1 %2").arg(textRight).arg(iconLeft)));
    QVERIFY2(textInkRight >= iconLeft, qPrintable(QString::number(textInkRight)));
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
