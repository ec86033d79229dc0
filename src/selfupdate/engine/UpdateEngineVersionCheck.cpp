// Is there a newer version on the server? The whole check and its steps, which the wizard also
// calls one by one, plus the what's-new and licence texts named by the control file.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/Checksums.h"
#include "selfupdate/core/Codepage.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/core/UpdateDateTime.h"
#include "selfupdate/core/VersionText.h"
#include "selfupdate/download/DownloadFile.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/ScopedValue.h"
#include "selfupdate/engine/TransportFactory.h"
#include "selfupdate/engine/UpdateSequence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace selfupdate {

namespace {

// A control file is a few kilobytes; anything this large is refused while it downloads.
constexpr std::int64_t kControlFileLimit = ControlFile::kMaxBytes;

// Versions compare word by word, each as a signed 32-bit integer.
bool IsLower(const version::tfvi& a, const version::tfvi& b) {
    // Each 32-bit word is reinterpreted as signed, so a word with its top bit set sorts below
    // small ones. For example, 0x80000000 compares lower than 1. The most significant word decides
    // first, and the least significant only on a tie.
    const auto signedWord = [](std::uint32_t w) { return static_cast<std::int32_t>(w); };
    if (signedWord(a.versionms) != signedWord(b.versionms))
        return signedWord(a.versionms) < signedWord(b.versionms);
    return signedWord(a.versionls) < signedWord(b.versionls);
}

// The version a release announces: its update section's, or else (a control file that decides
// by checksum or date) the highest its file sections give: the program's own files carry the
// release's version.
version::tfvi AnnouncedVersion(const ControlFile& control) {
    // An explicit newversion in the update section wins over anything the file sections say.
    const QString announced =
        control.readText(QStringLiteral("update"), QStringLiteral("newversion"));
    if (!announced.isEmpty())
        return ParseVersionText(announced);
    version::tfvi highest = ParseVersionText(QString());
    // File entries whose version has an unknown word are skipped. Among the rest, the highest by
    // IsLower is kept.
    for (const ControlFileEntry& entry : control.readFileEntries()) {
        const version::tfvi file = ParseVersionText(entry.newVersion);
        if (!HasUnknownWord(file) && (HasUnknownWord(highest) || IsLower(highest, file)))
            highest = file;
    }
    return highest;
}

} // namespace

EngineError::EngineError(const QString& message) : std::runtime_error(message.toStdString()) {}

// The conductor runs the check's steps; the answer is whether it found a newer release.
bool TUpdateEngine::NewVersionAvailable(bool InitPath) {
    // Only whether the sequence succeeded reaches the caller; the steps' own result codes stay
    // inside UpdateSequence.
    return UpdateSequence(*this).Check(InitPath).succeeded();
}

QString TUpdateEngine::GetControlFileURL() {
    // A URL saved in the update state takes precedence over the URL property. Prefixes are
    // expanded in either case.
    QString address = URLGet();
    if (address.isEmpty())
        address = URL;
    return ExpandPrefixes(address);
}

int TUpdateEngine::GetControlFile() {
    // Each control-file fetch starts uncancelled, clearing a cancel left over from an earlier
    // transfer.
    m_cancelled = false;
    const QString address = GetControlFileURL();
    // An empty address fails at once without any transfer. Otherwise the download is capped at
    // kControlFileLimit and goes through Fetch, so m_failure is not set here.
    const DownloadOutcome fetched =
        address.isEmpty() ? DownloadOutcome{DownloadError::Transfer, {}, {}, 0}
                          : Fetch({m_connection, address, WinTempDir(), kControlFileLimit, false});
    if (!fetched.arrived()) {
        // An empty answer still leaves an (empty) file behind; it is no control file. Only a
        // file this call placed is removed, never one that was there before.
        if (!fetched.placed.isEmpty())
            DeleteFileIfPresent(fetched.placed);
        ReportStatus(StatusId::ControlFileNotFound, {}, 0, 2);
        // Returns 4 when no control file arrived, 5 for a failed signature check, and 0 otherwise.
        return 4;
    }
    ReportStatus(StatusId::ControlFileFound, {}, 0, 3);
    // Rebuilt the same way Fetch built its target, so the name handler must answer consistently.
    m_controlFileName = WinTempDir() + URLtoFile(address);
    m_controlFileSource = address;
    m_control.reset(); // a new download is parsed anew
    if (!VerifyReleaseSignature(address))
        return 5;

    int result = 0;
    const ControlFile control = OpenControlFile();
    // A mismatched signature marks the result as 5, but the application settings below are still
    // read.
    if (SignatureCheck &&
        control.readText(QStringLiteral("update"), QStringLiteral("signature")) != Signature) {
        ReportStatus(StatusId::InvalidSignature, {}, 4, 11);
        result = 5;
    }
    const QString application = QStringLiteral("application");
    m_appClose = control.readFlag(application, QStringLiteral("appupdate"));
    m_appName = control.readPath(application, QStringLiteral("appname"));
    m_appParam = control.readText(application, QStringLiteral("appparam"));
    // Closing the application is requested only when the control file also names it.
    if (m_appName.isEmpty())
        m_appClose = false;
    if (OnSetAppParams)
        OnSetAppParams(this, m_appParam);
    // An empty parameter, after the handler had its say, is replaced by a single space.
    if (m_appParam.isEmpty())
        m_appParam = QStringLiteral(" ");
    m_appComps = control.readPath(application, QStringLiteral("appcomps"));
    m_silentRestart = control.readFlag(application, QStringLiteral("silentrestart"));
    return result;
}

int TUpdateEngine::DoVersionCheck() {
    const ControlFile control = OpenControlFile();
    const QString update = QStringLiteral("update");
    int result = ukNoNewVersion;
    m_updateDescription = control.readMessage(update, QStringLiteral("descr"));

    // The checks run in a fixed order: date first, then unconditional, then checksum, size or
    // version only if nothing has been found yet. After that come the refused-release check, the
    // custom validation and the downgrade guard.
    if (!control.readText(update, QStringLiteral("date")).isEmpty()) {
        ReportStatus(StatusId::DateBasedUpdate, {}, 0, 3);
        m_newVersionDate = control.readDateTime(update);
        m_localDateFile = control.readPath(update, QStringLiteral("localversion"));
        m_curVersionDate = UpdateDateGet();
        // Example: a control-file date one day later than the stored date gives ukDateBased.
        if (m_newVersionDate > m_curVersionDate) {
            ReportStatus(StatusId::NewVersionFound,
                         QLocale::system().toString(m_newVersionDate.date(), QLocale::ShortFormat),
                         0, 5);
            result = ukDateBased;
        } else {
            ReportStatus(StatusId::NoNewVersion, {}, 0, 4);
        }
    }

    if (!control.readText(update, QStringLiteral("unconditional")).isEmpty() &&
        result == ukNoNewVersion)
        result = ukUnconditional;

    if (result == ukNoNewVersion) {
        QString newVersion = control.readText(update, QStringLiteral("newversion"));
        const std::int32_t newSize = control.readInteger(update, QStringLiteral("newsize"), 0);
        QString localName = control.readPath(update, QStringLiteral("localversion"));
        const std::int32_t newChecksum =
            control.readChecksum(update, QStringLiteral("newchecksum"));
        // A comparison runs only when a local file is named and at least one of version, positive
        // size or checksum is given. Checksum takes precedence over size, and size over version.
        if (!localName.isEmpty() && (!newVersion.isEmpty() || newSize > 0 || newChecksum != -1)) {
            int kind = ukVersionBased;
            if (newChecksum != -1) {
                kind = ukChecksumBased;
                ReportStatus(StatusId::ChecksumBasedUpdate, {}, 0, 3);
            } else if (newSize > 0) {
                kind = ukSizeBased;
                ReportStatus(StatusId::SizeBasedUpdate, {}, 0, 3);
            } else {
                ReportStatus(StatusId::VersionBasedUpdate, {}, 0, 3);
            }
            // NeedsUpdate may rewrite both strings to normalised version text. m_curVersionInfo
            // can therefore end up holding a version rather than the file path.
            if (NeedsUpdate(newVersion, localName, newSize, newChecksum)) {
                ReportStatus(StatusId::NewVersionFound, newVersion, 0, 5);
                result = kind;
            } else {
                ReportStatus(StatusId::NoNewVersion, {}, 0, 4);
                result = ukNoNewVersion;
            }
        }
        m_newVersionInfo = newVersion;
        m_curVersionInfo = localName;
    }

    // A release that failed its self-test here stays refused until another one is announced.
    m_announcedRelease = AnnouncedRelease(control);
    if (result != ukNoNewVersion && IsRefusedRelease(m_announcedRelease)) {
        ReportStatus(StatusId::ReleaseRefusedAfterSelfTest, m_announcedRelease, 0, 4);
        result = ukNoNewVersion;
    }

    if (OnCustomValidate) {
        const QString custom = QStringLiteral("custom");
        bool allow = result != ukNoNewVersion;
        OnCustomValidate(this, control.readText(custom, QStringLiteral("validatemsg")),
                         control.readText(custom, QStringLiteral("validateparam")), allow);
        // The handler's answer replaces the result outright. It can turn "no new version" into
        // ukCustomValidated, or reject a found release.
        result = allow ? ukCustomValidated : ukNoNewVersion;
    }

    // Whatever the update state says (a fresh account has none) and whichever kind of check
    // found the release, one older than the installed program's version record is never
    // installed: an old signed release replayed by a server stays old.
    if (result != ukNoNewVersion) {
        const version::tfvi release = AnnouncedVersion(control);
        const version::tfvi installed =
            GetFileVersion(control.readPath(update, QStringLiteral("localversion")));
        // The check is skipped when either version has an unknown word, so an unreadable local
        // version never blocks a release.
        if (!HasUnknownWord(release) && !HasUnknownWord(installed) && IsLower(release, installed)) {
            ReportStatus(StatusId::VersionCheck,
                         QStringLiteral("Release %1 older than installed %2")
                             .arg(VersionToText(release), VersionToText(installed)),
                         0, 3);
            ReportStatus(StatusId::NoNewVersion, {}, 0, 4);
            result = ukNoNewVersion;
        }
    }
    return result;
}

bool TUpdateEngine::NeedsUpdate(QString& newVersion, QString& localName, std::int32_t newSize,
                                std::int32_t newChecksum) {
    ReportStatus(StatusId::CheckVersions, {}, 0, 3);
    // With nothing to compare, an update is always needed.
    if (newVersion.isEmpty() && newSize == 0 && newChecksum == -1)
        return true;
    if (localName.isEmpty())
        return true;
    // A missing local file needs an update only under vcAlways.
    if (!QFileInfo::exists(localName))
        return VersionCheck == vcAlways;

    if (newChecksum != -1) {
        const std::int32_t c = UseCRC32 ? FileCRC32(localName) : ByteSumChecksum(localName);
        // A checksum of 0 is treated as unreadable and never asks for an update.
        const bool needed = c != 0 && c != newChecksum;
        ReportStatus(
            StatusId::VersionCheck,
            QStringLiteral("Checksum compare of %1:%2:%3").arg(localName).arg(c).arg(newChecksum),
            0, 3);
        return needed;
    }
    if (newSize > 0) {
        std::int32_t c = -1;
        QFile file(localName);
        if (file.open(QIODevice::ReadOnly))
            c = static_cast<std::int32_t>(static_cast<std::uint32_t>(file.size() & 0xFFFFFFFF));
        // An unopenable or empty file (c <= 0) asks for no update under vcUpdateOnly. In every
        // other case any difference from newSize does.
        if (c <= 0 && VersionCheck == vcUpdateOnly)
            return false;
        return c != newSize;
    }

    const version::tfvi local = GetFileVersion(localName);
    const version::tfvi fresh = ParseVersionText(newVersion);
    ReportStatus(StatusId::VersionCheck,
                 QStringLiteral("Version compare of ") + localName + QLatin1Char(':') +
                     VersionToText(local) + QStringLiteral(" with ") + newVersion +
                     QLatin1Char(':') + VersionToText(fresh),
                 0, 3);
    // An unreadable announced version never updates. An unreadable local version updates unless
    // vcUpdateOnly is set.
    if (HasUnknownWord(fresh) || (HasUnknownWord(local) && VersionCheck == vcUpdateOnly))
        return false;
    localName = VersionToText(local);
    newVersion = VersionToText(fresh);
    return IsLower(local, fresh);
}

version::tfvi TUpdateEngine::GetFileVersion(const QString& FileName) const {
    // encodeName turns the path into the local 8-bit file-system encoding that ReadFileVersion
    // expects.
    return version::ReadFileVersion(QFile::encodeName(FileName).toStdString());
}

QDateTime TUpdateEngine::UpdateDateGet() {
    // Precedence: the stored update state, then the local date file's modification time, then
    // BaseUpdateDateTime.
    QDateTime result = BaseUpdateDateTime();
    if (!LastURLEntry.Key.isEmpty() && !LastURLEntry.Section.isEmpty()) {
        const UpdateState state(LastURLEntry);
        const QDate date =
            QDate::fromString(state.read(QStringLiteral("LastDate")), QStringLiteral("dd/MM/yyyy"));
        if (date.isValid()) {
            result = QDateTime(date, QTime(0, 0));
            const QTime time = QTime::fromString(state.read(QStringLiteral("LastTime")),
                                                 QStringLiteral("HH:mm:ss"));
            if (time.isValid())
                result = result.addMSecs(time.msecsSinceStartOfDay());
        }
        // Set whenever a state key and section exist, even if no valid date was stored yet.
        m_writeStateAfterUpdate = true;
    } else if (!m_localDateFile.isEmpty() && QFileInfo::exists(m_localDateFile)) {
        result = QFileInfo(m_localDateFile).lastModified();
    }
    return result;
}

void TUpdateEngine::UpdateDatePut(const QDateTime& dt) {
    if (!LastURLEntry.Save || LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty())
        return;
    UpdateState state(LastURLEntry);
    state.write(QStringLiteral("LastDate"), dt.date().toString(QStringLiteral("dd/MM/yyyy")));
    // A time of exactly midnight is not written; reading then yields midnight because no time is
    // added.
    if (dt.time() != QTime(0, 0))
        state.write(QStringLiteral("LastTime"), dt.time().toString(QStringLiteral("HH:mm:ss")));
}

QString TUpdateEngine::URLGet() const {
    // Nothing is read or written unless saving is enabled and both key and section are set.
    if (!LastURLEntry.Save || LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty())
        return {};
    return UpdateState(LastURLEntry).read(QStringLiteral("LastURL"));
}

void TUpdateEngine::URLPut(const QString& url) {
    if (!LastURLEntry.Save || LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty())
        return;
    UpdateState(LastURLEntry).write(QStringLiteral("LastURL"), url);
}

// Reads "file" of the section (whatsnew or eula + LanguageID), downloads it into the temporary
// folder and hands back its bytes; the downloaded copy is deleted again.
std::optional<QByteArray> TUpdateEngine::FetchTextFile(const QString& base, int reportId,
                                                       bool announceDownload) {
    const ControlFile control = OpenControlFile();
    QString address =
        control.readText(LanguageSectionName(base, LanguageID), QStringLiteral("file"));
    if (address.isEmpty())
        return std::nullopt;
    if (announceDownload && OnBeforeFileDownload)
        OnBeforeFileDownload(this, 0, address, address);
    // Report 937 (the what's-new text) uses progress step 12; every other text uses 13.
    ReportStatus(reportId, {}, 0, reportId == 937 ? 12 : 13);
    const DownloadOutcome fetched = Fetch({m_connection, address, WinTempDir(), -1, false});
    if (!fetched.arrived())
        return std::nullopt;
    // The bytes are read from the path Fetch used, and that copy is deleted once it has been read.
    const QString local = WinTempDir() + URLtoFile(address);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    file.close();
    DeleteFileIfPresent(local);
    return bytes;
}

namespace {

// Texts written for this engine may be UTF-8 or the 8-bit code page, like control files.
QStringList LinesOf(const QByteArray& bytes) {
    // Normalises CRLF and lone CR to LF and drops one trailing empty line. For example,
    // "a\r\nb\r\n" gives ["a", "b"].
    QString text = DecodeControlFileText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

std::optional<QByteArray> TUpdateEngine::GetWhatsNewStream() {
    return FetchTextFile(QStringLiteral("whatsnew"), 937, true);
}

std::optional<QStringList> TUpdateEngine::GetWhatsNew() {
    if (std::optional<QByteArray> bytes = GetWhatsNewStream())
        return LinesOf(*bytes);
    return std::nullopt;
}

std::optional<QByteArray> TUpdateEngine::GetEULAStream() {
    return FetchTextFile(QStringLiteral("eula"), 939, false);
}

std::optional<QStringList> TUpdateEngine::GetEULA() {
    if (std::optional<QByteArray> bytes = GetEULAStream())
        return LinesOf(*bytes);
    return std::nullopt;
}

std::optional<QStringList> TUpdateEngine::NewWhatsNew(bool showdialog) {
    // When the connection does not start, nothing is fetched and StopConnection is not called.
    if (StartConnection() != 0)
        return std::nullopt;
    const TransportTraits traits = TraitsOf(UpdateType);
    // A failed FTP connect is counted as an error, but the checks still run if a connection
    // exists.
    if (traits.session && FTPConnect() == -1)
        Error();
    std::optional<QStringList> result;
    if ((HasConnection() || traits.local) && GetControlFile() == 0 &&
        DoVersionCheck() != ukNoNewVersion) {
        std::optional<QByteArray> stream = GetWhatsNewStream();
        // Text starting with an RTF header is not returned as lines. It is still shown by the
        // dialog at 840.
        if (stream && !stream->isEmpty() && !stream->toUpper().startsWith("{\\RTF")) {
            QStringList lines = LinesOf(*stream);
            if (!showdialog && OnDownloadedWhatsNew) {
                int res = 1;
                OnDownloadedWhatsNew(this, lines, res);
            }
            *stream = lines.join(QStringLiteral("\r\n")).toUtf8();
            result = lines;
        }
        if (showdialog && stream && !stream->isEmpty())
            WhatsNewDialog(LinesOf(*stream));
    }
    StopConnection();
    return result;
}

} // namespace selfupdate
