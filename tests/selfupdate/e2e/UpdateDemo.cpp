// A small program that updates itself as Tessalune does: it notes its version in
// "started.txt" beside itself, runs the one-call update against the control file named by
// TESSALUNE_UPDATE_URL (nothing when unset) and, when its own files were downloaded, hands
// over to upd and ends. Built twice, as version 1 and version 2, for the end-to-end tests.
#include "selfupdate/core/VersionText.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "version/VersionRecord.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    QFile started(folder + QStringLiteral("/started.txt"));
    if (started.open(QIODevice::Append)) {
        started.write(selfupdate::VersionToText(version::OwnVersion()).toUtf8() + '\n');
        started.close();
    }
    selfupdate::TUpdateEngine engine;
    engine.URL = qEnvironmentVariable("TESSALUNE_UPDATE_URL");
    if (engine.URL.isEmpty())
        return 0;
    engine.UpdateUpdate = selfupdate::wuuSilent;
    engine.Logging = true;
    engine.SetLogFileName(folder + QStringLiteral("/WUPDATE.LOG"));
    engine.OnAppRestart = [](QObject*, bool& allow) { allow = true; };
    bool handedOver = false;
    engine.OnAppDoClose = [&](QObject*) { handedOver = true; };
    engine.DoUpdate(true);
    return handedOver || !engine.AppNeedsRestart() ? 0 : 1;
}
