// Signed releases: with the publisher's public keys configured, the control file is read only
// when its detached signature verifies and its signing date is not older than the last release
// accepted on this machine.
#include "selfupdate/engine/UpdateEngine.h"

#include "selfupdate/check/ReleaseVerification.h"
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/core/ControlFile.h"
#include "selfupdate/core/StatusMessages.h"
#include "selfupdate/download/TempFiles.h"
#include "selfupdate/engine/ScopedValue.h"

#include <QFile>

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

} // namespace

bool TUpdateEngine::VerifyReleaseSignature(const QString& address) {
    if (PublicKeys.trimmed().isEmpty())
        return true;
    const auto keys = signing::ParsePublicKeys(PublicKeys.toStdString());
    if (!keys || keys->empty())
        throw EngineError(QStringLiteral("Invalid public key"));

    std::optional<std::string> signature;
    {
        const ScopedValue<std::int64_t> limit(m_readLimit, kSignatureLimit);
        const bool fetched =
            URLGetFile(m_connection, SignatureAddress(address), WinTempDir(), false);
        if (!m_lastPlaced.isEmpty()) {
            if (fetched)
                signature = ReadWhole(m_lastPlaced, kSignatureLimit);
            DeleteFileIfPresent(m_lastPlaced);
        }
    }

    UpdateState state(OwnStateEntry(LastURLEntry));
    const signing::ControlFileCheck check =
        signing::VerifyControlFile(ReadWhole(m_controlFileName, ControlFile::kMaxBytes), signature,
                                   *keys, state.read(kLastSignedKey).toStdString());
    if (check.verdict != signing::ReleaseVerdict::Accepted) {
        ReportStatus(StatusId::ReleaseSignatureRefused,
                     QString::fromLatin1(signing::VerdictText(check.verdict)), 0, 2);
        // Nothing of a refused release is ever read: its control file goes at once.
        DeleteFileIfPresent(m_controlFileName);
        m_controlFileName.clear();
        return false;
    }
    if (QString::fromStdString(check.signedAt) > state.read(kLastSignedKey))
        state.write(kLastSignedKey, QString::fromStdString(check.signedAt));
    return true;
}

} // namespace selfupdate
