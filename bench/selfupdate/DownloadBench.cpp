// Downloads one address with the engine's URLGetFile (event pumping and progress on) and prints
// the throughput: "<bytes> bytes in <seconds> s = <MiB/s> MiB/s".
//   selfupdate_download_bench URL FOLDER [--window]
// --window also shows the progress window, notified for every block.
#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/ProgressForm.h"
#include "selfupdate/gui/WindowPerson.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <cstdlib>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    if (arguments.size() < 3) {
        out << "usage: selfupdate_download_bench URL FOLDER [--window]\n";
        return 2;
    }
    selfupdate::TUpdateEngine engine;
    selfupdate::TWindowPerson person;
    engine.SetPersonInterface(&person);
    engine.OnStatus = [](QObject*, const QString&, int, int) {};
    long blocks = 0;
    long last = 0;
    engine.OnFileProgress = [&](QObject*, const QString&, long pos, long) {
        ++blocks;
        last = pos;
    };
    if (arguments.contains(QStringLiteral("--window")))
        person.ProgressForm(true)->show();

    const QString folder = arguments[2] + QLatin1Char('/');
    if (engine.StartConnection() != 0)
        return 1;
    QElapsedTimer clock;
    clock.start();
    const bool ok = engine.URLGetFile(engine.HintConnect(), arguments[1], folder, false);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    engine.StopConnection();
    const double mib = static_cast<double>(last) / (1024.0 * 1024.0);
    out << last << " bytes in " << seconds << " s = " << mib / seconds << " MiB/s (" << blocks
        << " progress calls)" << (ok ? "" : " FAILED") << '\n';
    return ok ? 0 : 1;
}
