/*
 * Formats a host key blob as its type name followed by its Base64 text. It also keeps one
 * remembered key as a single "endpoint key" value through the read and write callbacks, so
 * remembering a new endpoint replaces the old one.
 */
#include "selfupdate/transport/HostKeyStore.h"

#include <QByteArray>

#include <utility>

namespace selfupdate {
namespace {

// A key blob starts with its type name as an SSH string (32-bit big-endian length, bytes).
QString KeyTypeOf(QByteArrayView blob) {
    if (blob.size() < 4)
        return QStringLiteral("unknown");
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(blob[i]); };
    const qsizetype length = (qsizetype(byte(0)) << 24) | (qsizetype(byte(1)) << 16) |
                             (qsizetype(byte(2)) << 8) | qsizetype(byte(3));
    // A blob of 10 bytes whose length field says 7 needs 11 bytes, so it gives "unknown"; so do a
    // length of 0 and any length over 64.
    if (length <= 0 || length > blob.size() - 4 || length > 64)
        return QStringLiteral("unknown");
    return QString::fromLatin1(blob.sliced(4, length));
}

} // namespace

QString HostKeyText(QByteArrayView blob) {
    return KeyTypeOf(blob) + QLatin1Char(' ') + QString::fromLatin1(blob.toByteArray().toBase64());
}

SingleValueHostKeyStore::SingleValueHostKeyStore(std::function<QString()> read,
                                                 std::function<bool(const QString&)> write)
    : read_(std::move(read)), write_(std::move(write)) {}

QString SingleValueHostKeyStore::remembered(const QString& endpoint) const {
    const QString value = read_().trimmed();
    const qsizetype space = value.indexOf(QLatin1Char(' '));
    // A value with no space, or one for another endpoint, gives an empty string: nothing is
    // remembered for this endpoint.
    if (space < 0 || value.left(space) != endpoint)
        return {};
    return value.mid(space + 1).trimmed();
}

bool SingleValueHostKeyStore::remember(const QString& endpoint, const QString& key) {
    return write_(endpoint + QLatin1Char(' ') + key);
}

} // namespace selfupdate
