/*
 * Gives typed reads of an update control file parsed into an ini::IniFile. The first read calls
 * load, which runs Parse once and keeps the shared document in parsed_; every later read,
 * including the loop in readFileEntries, uses that same parse. Values come back as UTF-8 text
 * turned into QString. They are then typed by ParseControlInteger, ParseVersionText or
 * ParseUpdateDateTime, or by path expansion. Paths go through the caller's expander when one is
 * set, else through default prefix folders built once from the temporary folder, and end as local
 * paths.
 */
#include "selfupdate/core/ControlFile.h"

#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/VersionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace selfupdate {
namespace {

std::optional<std::int32_t> ParseDecimal(QStringView digits, bool negative) {
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
        // The magnitude may reach 2147483648 so that "-2147483648" parses. Stopping as soon as it
        // passes that keeps a long digit string from overflowing the 64-bit value. A positive
        // 2147483648 is refused below.
        if (value > std::int64_t{2147483648}) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::int64_t{2147483647}) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseHex(QStringView digits, bool negative) {
    // At most eight digits fit in 32 unsigned bits, and the value then wraps to signed.
    // "$FFFFFFFF" gives -1, and "-$1" gives 0u - 1, also -1.
    if (digits.isEmpty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const int d = (u >= u'0' && u <= u'9')   ? u - u'0'
                      : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                      : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                                                 : -1;
        if (d < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<QString> ValueIn(const ini::IniFile& doc, const QString& section,
                               const QString& key) {
    const auto value = doc.Find(section.toStdString(), key.toStdString());
    if (!value) {
        return std::nullopt;
    }
    return QString::fromUtf8(value->data(), static_cast<qsizetype>(value->size()));
}

QStringList TextList(const std::vector<std::string_view>& names) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string_view name : names) {
        list.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    return list;
}

std::shared_ptr<const ini::IniFile> Parse(const QString& fileName) {
    // A device or a FIFO named by a hostile address would never end, or block on open.
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (!info.isFile() || info.size() > ControlFile::kMaxBytes || !file.open(QIODevice::ReadOnly)) {
        return std::make_shared<const ini::IniFile>();
    }
    // Reading one byte past the limit catches a file that grew after the size check. The empty
    // document returned on any failure is what load then keeps.
    const QByteArray bytes = file.read(ControlFile::kMaxBytes + 1);
    if (bytes.size() > ControlFile::kMaxBytes) {
        return std::make_shared<const ini::IniFile>();
    }
    return std::make_shared<const ini::IniFile>(ControlFileTextAsUtf8(bytes));
}

std::int32_t IntegerIn(const ini::IniFile& doc, const QString& section, const QString& key,
                       std::int32_t defaultValue) {
    const auto text = ValueIn(doc, section, key);
    if (!text) {
        return defaultValue;
    }
    // A value that is present but does not parse, such as "12a", falls back to the default just as
    // a missing key does.
    return ParseControlInteger(*text).value_or(defaultValue);
}

} // namespace

std::optional<std::int32_t> ParseControlInteger(const QString& text) {
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    // One sign, then an optional "$" or case-insensitive "0x" prefix. "+0x10" gives 16, and " -$10
    // " gives -16. "--1" gives nothing, because ParseDecimal sees the second "-" as a non-digit.
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s = s.sliced(1);
    }
    if (s.startsWith(QLatin1Char('$'))) {
        return ParseHex(s.sliced(1), negative);
    }
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        return ParseHex(s.sliced(2), negative);
    }
    return ParseDecimal(s, negative);
}

QString FileSectionName(int n) {
    return QStringLiteral("file%1").arg(n);
}

// Plain concatenation with no separator, so "whatsnew" and a language ID form one section name.
QString LanguageSectionName(const QString& base, const QString& languageId) {
    return base + languageId;
}

ControlFile::ControlFile(QString fileName, DateTimeFormats formats)
    : fileName_(std::move(fileName)), formats_(std::move(formats)) {}

void ControlFile::setPathExpander(PrefixConverter expandWholeText) {
    expander_ = std::move(expandWholeText);
}

const ini::IniFile& ControlFile::load() const {
    // A failed parse is cached too, as an empty document, so this object reads the file at most
    // once. A copy made after loading shares the same document.
    if (!parsed_) {
        parsed_ = Parse(fileName_);
    }
    return *parsed_;
}

QString ControlFile::expandPath(const QString& raw) const {
    if (expander_) {
        return ToLocalPath(expander_(raw));
    }
    // The default folders are built on the first path read without an expander and kept for later
    // reads.
    if (!defaultFolders_) {
        defaultFolders_ = DefaultPrefixFolders(QDir::tempPath());
    }
    return ToLocalPath(ExpandPrefixes(raw, *defaultFolders_));
}

QString ControlFile::readText(const QString& section, const QString& key,
                              const QString& defaultValue) const {
    return ValueIn(load(), section, key).value_or(defaultValue);
}

std::int32_t ControlFile::readInteger(const QString& section, const QString& key,
                                      std::int32_t defaultValue) const {
    return IntegerIn(load(), section, key, defaultValue);
}

bool ControlFile::readFlag(const QString& section, const QString& key,
                           std::int32_t defaultValue) const {
    return readInteger(section, key, defaultValue) == 1;
}

bool ControlFile::readNonZero(const QString& section, const QString& key,
                              std::int32_t defaultValue) const {
    return readInteger(section, key, defaultValue) != 0;
}

std::int32_t ControlFile::readChecksum(const QString& section, const QString& key) const {
    return readInteger(section, key, -1);
}

version::tfvi ControlFile::readVersion(const QString& section, const QString& key) const {
    return ParseVersionText(readText(section, key));
}

QDateTime ControlFile::readDateTime(const QString& section, const QString& dateKey,
                                    const QString& timeKey) const {
    const ini::IniFile& doc = load();
    // Absent date or time keys are passed on as empty text, and ParseUpdateDateTime decides what
    // that means.
    return ParseUpdateDateTime(ValueIn(doc, section, dateKey).value_or(QString()),
                               ValueIn(doc, section, timeKey).value_or(QString()), formats_);
}

QString ControlFile::readPath(const QString& section, const QString& key) const {
    return expandPath(readText(section, key));
}

QString ControlFile::readMessage(const QString& section, const QString& key) const {
    return UnescapeLineBreaks(readText(section, key));
}

bool ControlFile::hasSection(const QString& section) const {
    return load().HasSection(section.toStdString());
}

QStringList ControlFile::sectionNames() const {
    return TextList(load().SectionNames());
}

QStringList ControlFile::keys(const QString& section) const {
    return TextList(load().Keys(section.toStdString()));
}

int ControlFile::fileCount() const {
    // Unlike readFileEntries, this count is not capped at kMaxFileEntries; only negative values
    // are raised to 0.
    return std::max(0, readInteger(QStringLiteral("files"), QStringLiteral("count"), 0));
}

// Takes the parsed document as a parameter so readFileEntries can read every section from one
// load. Each key that is missing or does not parse keeps the ControlFileEntry default, for example
// newchecksum -1 and preselect 1.
ControlFileEntry ControlFile::entryFrom(const ini::IniFile& doc, int n) const {
    const QString section = FileSectionName(n);
    const auto text = [&](const char* key) {
        return ValueIn(doc, section, QLatin1String(key)).value_or(QString());
    };
    const auto integer = [&](const char* key, std::int32_t defaultValue) {
        return IntegerIn(doc, section, QLatin1String(key), defaultValue);
    };
    ControlFileEntry e;
    e.url = expandPath(text("url"));
    e.localVersion = expandPath(text("localversion"));
    e.newVersion = text("newversion");
    e.newSize = integer("newsize", 0);
    e.newChecksum = integer("newchecksum", -1);
    e.customVersion = text("customversion");
    e.date = text("date");
    e.time = text("time");
    e.dateTime = ParseUpdateDateTime(e.date, e.time, formats_);
    e.descr = text("descr");
    e.targetDir = expandPath(text("targetdir"));
    // A trailing "/" lets a file name be appended directly: "/opt/app" becomes "/opt/app/". An
    // empty target folder stays empty.
    if (!e.targetDir.isEmpty() && !e.targetDir.endsWith(QLatin1Char('/'))) {
        e.targetDir.append(QLatin1Char('/'));
    }
    e.compressed = integer("compressed", 0) != 0;
    e.fileSize = integer("filesize", 0);
    e.mandatory = integer("mandatory", 0) == 1;
    e.preselect = integer("preselect", 1) == 1;
    e.hidden = integer("hidden", 0) == 1;
    e.sha256 = text("sha256");
    return e;
}

ControlFileEntry ControlFile::readFileEntry(int n) const {
    return entryFrom(load(), n);
}

QList<ControlFileEntry> ControlFile::readFileEntries() const {
    const ini::IniFile& doc = load();
    // The count is clamped to the range 0 to kMaxFileEntries: "-5" gives no entries, and 50000
    // gives entries file1 through file10000.
    const int count =
        std::min(kMaxFileEntries,
                 std::max(0, IntegerIn(doc, QStringLiteral("files"), QStringLiteral("count"), 0)));
    QList<ControlFileEntry> entries;
    entries.reserve(count);
    for (int n = 1; n <= count; ++n) {
        entries.append(entryFrom(doc, n));
    }
    return entries;
}

} // namespace selfupdate
