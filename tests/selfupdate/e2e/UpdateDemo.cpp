// A small program that updates itself as Tessalune does: at its start it finishes an update
// that was killed before the new release had proved itself; it notes its version in
// "started.txt" beside itself, runs the one-call update against the control file named by
// TESSALUNE_UPDATE_URL (nothing when unset) and, when its own files were downloaded, hands
// over to upd and ends. Built as version 1 and as several version 2, for the end-to-end tests;
// each answers --self-test as its build says (DEMO_SELF_TEST: pass, fail, hang or crash).
#include "selfupdate/core/VersionText.h"
#include "selfupdate/engine/UpdateEngine.h"
#include "updater/InterruptedAtStart.h"
#include "version/VersionRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int SelfTest() {
    const char* behaviour = DEMO_SELF_TEST;
    if (std::strcmp(behaviour, "fail") == 0) {
        std::fputs("autoteste: falhou: página BI: lblDCBI vazio\n", stderr);
        return 1;
    }
    if (std::strcmp(behaviour, "hang") == 0) {
        for (;;)
            QThread::sleep(60);
    }
    if (std::strcmp(behaviour, "crash") == 0)
        std::abort();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--self-test") == 0)
        return SelfTest();
    if (updater::FinishInterruptedUpdateAtStart(argv) == updater::StartAfterUpdate::updateRunning) {
        std::fputs("actualização a decorrer\n", stderr);
        return 3;
    }
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    updater::RemoveWhatKilledUpdatesLeft(folder);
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
