// The rules of the update wizard that need no window: what the version page says for each
// result of the version check, which texts are rich text, and how wide a button must be.
#pragma once

#include "selfupdate/engine/UpdateOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace selfupdate {

// What the version check found, as the update's conductor gives it.
using VersionFacts = ReleaseFacts;

// The window's texts the version page is made of.
struct VersionWords {
    QString newFound;
    QString newVersion;
    QString curVersion;
    QString noNewVersion;
    QString ucNewVersion;
};

// The version page's text; dates and times in the locale's short formats.
QString VersionInfoText(const VersionFacts& facts, const VersionWords& words,
                        const QLocale& locale = QLocale::system());

// A text is rich text when its first five bytes, upper-cased, are "{\RTF".
bool IsRichText(const QByteArray& bytes);

// The name a downloaded file will have once installed: without its path, and without the
// "_NEW" an application component carries on the server (any case), so the person reads
// "tessalune", never "tessalune_NEW".
QString InstalledFileName(const QString& downloadName);

// A button whose caption changed keeps its width unless the text needs more (plus 16 pixels).
int SizedButtonWidth(int currentWidth, int textWidth);

} // namespace selfupdate
