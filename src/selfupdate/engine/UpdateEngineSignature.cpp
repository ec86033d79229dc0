// Signed releases: with the publisher's public keys known, the control file is read only when
// its detached signature verifies and its signing date is not older than the last release
// accepted on this machine. The keys are the ones built into the program and the key file the
// installation carries beside its programs. Every control file, signed or not, is refused once
// the expiry it gives has passed.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/download/DownloadFile.h"

#include "selfupdate/check/KeyFiles.h"
#include "selfupdate/check/ReleaseVerification.h"
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace selfupdate {

namespace {

// A signature is one line of base64; anything much larger is no signature.
constexpr std::int64_t kSignatureLimit = 4096;
const QString kLastSignedKey = QStringLiteral("LastSigned");

// "<address>.sig", before any query string.
QString SignatureAddress(const QString& address) {
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    if (query < 0)
        return address + QStringLiteral(".sig");
    return address.left(query) + QStringLiteral(".sig") + address.mid(query);
}

std::string ReadWhole(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit).toStdString();
}

// The keys of the installed key file; an empty list when there is none, nothing when there is
// one that holds no keys (a damaged key file must not open the program to unsigned releases).
std::optional<std::vector<signing::PublicKey>> InstalledKeys(const QString& appFolder) {
    const std::filesystem::path file = std::filesystem::path(QFile::encodeName(appFolder).data()) /
                                       signing::kInstalledKeysFileName;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return std::vector<signing::PublicKey>{};
    return signing::ReadPublicKeys(file.string());
}

} // namespace

bool TUpdateEngine::VerifyReleaseSignature(const QString& address) {
    std::vector<signing::PublicKey> keys;
    if (!PublicKeys.trimmed().isEmpty()) {
        const auto built = signing::ParsePublicKeys(PublicKeys.toStdString());
        if (!built || built->empty())
            throw EngineError(QStringLiteral("Invalid public key"));
        keys = *built;
    }
    const auto installed = InstalledKeys(ExpandPrefixes(QStringLiteral("{APP}")));
    if (installed)
        keys.insert(keys.end(), installed->begin(), installed->end());

    const auto refuse = [this](const char* reason) {
        ReportStatus(StatusId::ReleaseSignatureRefused, QString::fromLatin1(reason), 0, 2);
        // Nothing of a refused release is ever read: its control file goes at once (the
        // downloaded copy, never a local file it was copied from).
        const QString copy = QFileInfo(m_controlFileName).canonicalFilePath();
        if (copy.isEmpty() || copy != QFileInfo(m_controlFileSource).canonicalFilePath())
            DeleteFileIfPresent(m_controlFileName);
        m_controlFileName.clear();
        return false;
    };
    if (!installed)
        return refuse("installed public key unreadable");
    const std::string controlBytes = ReadWhole(m_controlFileName, ControlFile::kMaxBytes);
    if (keys.empty()) {
        if (signing::HasExpired(controlBytes, std::chrono::system_clock::now()))
            return refuse(signing::VerdictText(signing::ReleaseVerdict::Expired));
        return true;
    }

    std::optional<std::string> signature;
    const DownloadOutcome fetched =
        Fetch({m_connection, SignatureAddress(address), WinTempDir(), kSignatureLimit, false});
    if (!fetched.placed.isEmpty()) {
        if (fetched.arrived())
            signature = ReadWhole(fetched.placed, kSignatureLimit);
        DeleteFileIfPresent(fetched.placed);
    }

    UpdateState state(OwnStateEntry(LastURLEntry));
    signing::ControlFileCheck check = signing::VerifyControlFile(
        controlBytes, signature, keys, state.read(kLastSignedKey).toStdString());
    if (check.verdict == signing::ReleaseVerdict::Accepted &&
        signing::HasExpired(controlBytes, std::chrono::system_clock::now()))
        check.verdict = signing::ReleaseVerdict::Expired;
    if (check.verdict != signing::ReleaseVerdict::Accepted)
        return refuse(signing::VerdictText(check.verdict));
    if (QString::fromStdString(check.signedAt) > state.read(kLastSignedKey))
        state.write(kLastSignedKey, QString::fromStdString(check.signedAt));
    return true;
}

} // namespace selfupdate
