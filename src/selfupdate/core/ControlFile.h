// Typed reads of a downloaded update control file. The file is read and parsed once, on the
// first read, and every later read is answered from memory: a ControlFile stands for one
// download of the file, so a reader always sees the file as downloaded. Nothing ever writes it.
#pragma once

#include "ini/IniFile.h"
#include "selfupdate/core/Prefixes.h"
#include "selfupdate/core/UpdateDateTime.h"
#include "version/VersionRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace selfupdate {

// A control-file integer: optionally signed decimal in the signed 32-bit range, or
// hexadecimal after "0x" or "$" (up to eight digits, wrapping to signed, so $FFFFFFFF is -1);
// anything else gives nothing.
std::optional<std::int32_t> ParseControlInteger(const QString& text);

// "file1", "file2", ... for n = 1, 2, ...; "whatsnew" / "eula" + LanguageID.
QString FileSectionName(int n);
QString LanguageSectionName(const QString& base, const QString& languageId);

// The keys of one file section, read with their defaults.
struct ControlFileEntry {
    QString url;          // path
    QString localVersion; // path; empty = always taken
    QString newVersion;   // version text as written
    std::int32_t newSize = 0;
    std::int32_t newChecksum = -1; // -1 = none
    QString customVersion;
    QString date; // as written; see hasDate / dateTime
    QString time;
    QDateTime dateTime; // ParseUpdateDateTime(date, time)
    QString descr;
    QString targetDir;       // path, with a trailing separator when not empty
    bool compressed = false; // any non-zero integer
    std::int32_t fileSize = 0;
    bool mandatory = false; // exactly 1
    bool preselect = true;  // exactly 1; absent means 1
    bool hidden = false;    // exactly 1
    QString sha256;         // signed releases: the file's SHA-256 in hexadecimal
};

class ControlFile {
public:
    explicit ControlFile(QString fileName, DateTimeFormats formats = {});

    // The expansion applied to values of type path (the engine passes its ExpandPrefixes,
    // which includes its hook and virtual ConvertPrefix; it may throw PrefixError). Without
    // one, paths expand with DefaultPrefixFolders of the system temporary folder. The
    // expanded text is then made local (ToLocalPath).
    void setPathExpander(PrefixConverter expandWholeText);

    const QString& fileName() const { return fileName_; }
    // The parsed file, read on first use. A missing or unreadable file, one that is not a
    // regular file, or one larger than kMaxBytes is an empty document. Copies of a ControlFile
    // share the parse (one object is not for use from several threads at once).
    const ini::IniFile& load() const;
    // A control file is a few kilobytes; a larger one than this is refused.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // Value types; a missing section or key, or a value that does not parse, gives the default.
    QString readText(const QString& section, const QString& key,
                     const QString& defaultValue = {}) const;
    std::int32_t readInteger(const QString& section, const QString& key,
                             std::int32_t defaultValue) const;
    // Yes only when the integer is exactly 1.
    bool readFlag(const QString& section, const QString& key, std::int32_t defaultValue = 0) const;
    // Yes for any integer other than 0 (the "compressed" key).
    bool readNonZero(const QString& section, const QString& key,
                     std::int32_t defaultValue = 0) const;
    std::int32_t readChecksum(const QString& section, const QString& key) const; // default -1
    version::tfvi readVersion(const QString& section, const QString& key) const;
    // ParseUpdateDateTime of the two keys (1 January 1980 when the date is absent).
    QDateTime readDateTime(const QString& section, const QString& dateKey = QStringLiteral("date"),
                           const QString& timeKey = QStringLiteral("time")) const;
    QString readPath(const QString& section, const QString& key) const;
    QString readMessage(const QString& section, const QString& key) const;

    bool hasSection(const QString& section) const;
    QStringList sectionNames() const;
    QStringList keys(const QString& section) const;

    // "files"/"count" (negative reads as 0).
    int fileCount() const;
    // The keys of section "file<n>"; a missing section gives all defaults.
    ControlFileEntry readFileEntry(int n) const;
    // Entries 1 ... fileCount(), from one reading of the file. At most kMaxFileEntries, so a
    // hostile count cannot exhaust memory or time.
    QList<ControlFileEntry> readFileEntries() const;
    static constexpr int kMaxFileEntries = 10000;

private:
    QString expandPath(const QString& raw) const;
    ControlFileEntry entryFrom(const ini::IniFile& doc, int n) const;

    QString fileName_;
    DateTimeFormats formats_;
    PrefixConverter expander_;
    mutable std::optional<PrefixFolders> defaultFolders_;
    mutable std::shared_ptr<const ini::IniFile> parsed_;
};

} // namespace selfupdate
