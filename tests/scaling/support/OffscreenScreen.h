// Gives the offscreen platform one screen of a chosen size and density, as a new user's
// monitor. Create it before the application object; the platform reads it then.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace scalingtest {

class OffscreenScreen {
public:
    OffscreenScreen(int width, int height, int logicalDpi = 96)
        : path_(QDir::temp().filePath(
              QStringLiteral("tessalune-screen-%1.json").arg(QCoreApplication::applicationPid()))) {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [
                {"name": "monitor", "x": 0, "y": 0, "width": %1, "height": %2,
                 "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(width)
                           .arg(height)
                           .arg(logicalDpi)
                           .toUtf8());
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path_.toLocal8Bit());
    }
    ~OffscreenScreen() { QFile::remove(path_); }
    OffscreenScreen(const OffscreenScreen&) = delete;
    OffscreenScreen& operator=(const OffscreenScreen&) = delete;

private:
    QString path_;
};

} // namespace scalingtest
