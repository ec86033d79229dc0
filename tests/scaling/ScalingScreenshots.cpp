// Not a test: shows the information dialog and then the main window as a new user first
// sees them, in the program's visual style, and saves the screen each time. Run on a
// display (scripts/scaling-screenshots.sh): scaling_screenshots <output folder>.
#include "app/Startup.h"
#include "ui/content/uDlgInformation.h"
#include "ui/uDlgMainMenu.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

void SaveScreen(const QString& folder, const QString& name) {
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(60); // lets the display server draw before grabbing
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    app::Startup::PrepareApplication();
    QTemporaryDir settings;
    const std::filesystem::path plain =
        std::filesystem::path(settings.path().toStdString()) / "controlo.dat";
    {
        TdlgInformation information(plain);
        information.show();
        SaveScreen(folder, QStringLiteral("information"));
    }
    ui::TdlgMainMenu window(settings.path().toStdString());
    window.show();
    SaveScreen(folder, QStringLiteral("main-window"));
    return 0;
}
