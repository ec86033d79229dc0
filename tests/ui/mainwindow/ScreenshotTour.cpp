// Walks through the six pages of the real main window, as a user would, and saves a
// screenshot of each after a Calcular and after a verdict. Run on a display (for
// example Xvfb, see scripts/screenshot.sh): mainwindow_screenshots <output folder>.
#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/UpdateCheckWindow.h"
#include "ui/UpdateNotice.h"

#include "app/Startup.h"
#include <QClipboard>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

QString g_folder;

QWidget* g_window = nullptr;

// The part of the screen that shows the main window and the box open over it.
void SaveScreen(const QString& name) {
    QRect area = g_window->frameGeometry().adjusted(-8, -8, 8, 8);
    if (QWidget* modal = QApplication::activeModalWidget()) {
        area |= modal->frameGeometry().adjusted(-8, -8, 8, 8);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    area &= screen->geometry();
    screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(g_folder).filePath(name + QStringLiteral(".png")));
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        uitest::RunUntilIdle();
        QTest::qWait(50); // lets the display server draw before grabbing
    }
}

// Does something that opens a box and saves the screen while the box is open.
void ActAndGrabBox(const std::function<void()>& act, const QString& name) {
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&poll, name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            return;
        }
        poll.stop();
        QTest::qWait(200);
        SaveScreen(name);
        for (QPushButton* ok : modal->findChildren<QPushButton*>()) {
            ok->click();
        }
    });
    poll.start();
    act();
}

// Clicks a Verificar button and saves the screen while its result box is open.
void ClickAndGrabBox(uitest::WindowFixture& f, const char* button, const QString& name) {
    ActAndGrabBox([&f, button] { f.click(button); }, name);
}

struct Step {
    int page;
    const char* input; // "field=keys;..."
    const char* calc;  // Calcular button or nullptr
    const char* check; // Verificar button
    const char* name;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    app::Startup::PrepareApplication();
    uitest::WindowFixture f;
    f.window().move(16, 16);
    g_window = &f.window();

    const Step steps[] = {
        {0, "meNumberCalcBI=12345678;meNumberCheckBI=12345678;meDCCheckBI=9", "sbCalcBI",
         "sbCheckBI", "bi"},
        {1, "meNumberCheckCC=99990000;meLetrasCheckCC=5ZZ7", nullptr, "sbCheckCC", "cc"},
        {2, "meNumberCheckIBAN1=ES91;edtNumberCheckIBAN2=2100 0418 4502 0005 1332", nullptr,
         "sbCheckIBAN", "iban"},
        {3, "meNumberCalcNIF=12345678;meNumberCheckNIF=123456780", "sbCalcNIF", "sbCheckNIF",
         "nif"},
        {4, "meNumberCalcNISS=1234567890;meNumberCheckNISS=1234567890;meDCCheckNISS=2",
         "sbCalcNISS", "sbCheckNISS", "niss"},
        {5,
         "meNumberCalcNUIPC=123456;meYearCalcNUIPC=23;meNumberCheckNUIPC=123456;"
         "meYearCheckNUIPC=23;meDCCheckNUIPC=2",
         "sbCalcNUIPC", "sbCheckNUIPC", "nuipc"},
    };
    // With `replace`, what a field holds is erased first, as a user does: End, then Backspace.
    const auto run = [&f](const Step& step, bool replace) {
        f.showPage(step.page);
        for (const QString& entry :
             QString::fromUtf8(step.input).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            const QByteArray field = entry.left(eq).toLatin1();
            if (replace) {
                QLineEdit* edit = f.find<QLineEdit>(field.constData());
                edit->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(edit, Qt::Key_End);
                for (qsizetype i = edit->text().size(); i > 0; --i)
                    QTest::keyClick(edit, Qt::Key_Backspace);
            }
            f.type(field.constData(), entry.mid(eq + 1));
        }
        if (step.calc) {
            f.click(step.calc);
        }
        Settle();
        SaveScreen(QString::fromLatin1(step.name));
        ClickAndGrabBox(f, step.check, QString::fromLatin1(step.name) + QStringLiteral("-verdict"));
        Settle();
    };
    for (const Step& step : steps) {
        run(step, false);
    }
    // The other verdicts of three pages, one field changed from the valid number above: a
    // wrong BI digit, the CC box that names its first check digit, a NUIPC year after 2050 and
    // a BI number with a blank inside, which is not a number at all.
    const Step otherVerdicts[] = {
        {0, "meDCCheckBI=8", nullptr, "sbCheckBI", "bi-wrong"},
        {1, "meLetrasCheckCC=4ZZ7", nullptr, "sbCheckCC", "cc-first-dc-wrong"},
        {5, "meYearCheckNUIPC=51", nullptr, "sbCheckNUIPC", "nuipc-year-51"},
        {0, "meNumberCheckBI=123 4567", nullptr, "sbCheckBI", "bi-not-a-number"},
    };
    for (const Step& step : otherVerdicts) {
        run(step, true);
    }
    // The pages squeezed by the splitter, so the tabs overflow and show their scroll
    // arrows.
    auto* splitter = f.find<QSplitter>("SplitterLeft");
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({200, sizes.value(0) + sizes.value(1) - 200});
    Settle();
    SaveScreen(QStringLiteral("tabs-overflow"));
    splitter->setSizes(sizes);
    // A number that fits nowhere is refused with a box, never cut.
    f.showPage(3);
    f.type("meNumberCalcNIF", QString());
    QApplication::clipboard()->setText(QStringLiteral("123 456 789"));
    ActAndGrabBox(
        [&f] { QTest::keyClick(f.field("meNumberCalcNIF"), Qt::Key_V, Qt::ControlModifier); },
        QStringLiteral("paste-refused"));
    // A whole IBAN pasted into the country part fills both fields.
    f.showPage(2);
    f.type("meNumberCheckIBAN1", QString());
    QApplication::clipboard()->setText(QStringLiteral("PT50 0002 0123 1234 5678 9015 4"));
    QTest::keyClick(f.field("meNumberCheckIBAN1"), Qt::Key_V, Qt::ControlModifier);
    Settle();
    SaveScreen(QStringLiteral("paste-iban"));
    // A late answer of the start-up check: a notice that leaves the keys to the window.
    for (const bool canUpdate : {true, false}) {
        ui::UpdateNotice notice(QStringLiteral("1.0.1"), canUpdate, &f.window());
        notice.show();
        Settle();
        SaveScreen(canUpdate ? QStringLiteral("update-notice")
                             : QStringLiteral("update-notice-read-only"));
    }
    {
        ui::UpdateCheckWindow checking(&f.window());
        checking.show();
        Settle();
        SaveScreen(QStringLiteral("update-checking"));
    }
    // The window alone, for the README.
    f.showPage(0);
    Settle();
    f.window().grab().save(QDir(g_folder).filePath(QStringLiteral("window-bi.png")));
    return 0;
}
