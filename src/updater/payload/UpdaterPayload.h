// The companion updater as the program carries it: a cabinet holding the single file "upd",
// made at build time, written out and extracted when an update hands over to it.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace updater {

inline constexpr char kUpdaterFileName[] = "upd";
inline constexpr char kUpdaterCabinetName[] = "wusetup.cab";

// The embedded cabinet.
QByteArrayView UpdaterCabinet();

// Writes the cabinet as "wusetup.cab" into tempFolder, extracts it there, deletes it and
// gives "upd" its run bits. Returns the path of "upd", or the empty text on failure.
QString ExtractUpdaterTo(const QString& tempFolder);

} // namespace updater
