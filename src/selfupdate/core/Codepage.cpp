/*
 * Converts between bytes and text for control files and the log. DecodeWindows1252 and
 * EncodeWindows1252 work one unit at a time through text::DecodeByte and text::EncodeChar for code
 * page 1252. The page's undefined bytes map to the code points of the same value and back, so
 * those bytes survive a round trip. Control-file text loses a leading byte-order mark and is then
 * tested with IsUtf8: valid UTF-8 is taken as it is, and anything else is read as Windows-1252.
 */
#include "selfupdate/core/Codepage.h"

#include "text/CodePages.h"

namespace selfupdate {
namespace {

constexpr int kWindows1252 = 1252;

// The five bytes the code page leaves undefined stand for the control characters of their own
// value, so no byte is lost on the way through.
char16_t CharOf(unsigned char byte) {
    const char32_t c = text::DecodeByte(kWindows1252, byte);
    // DecodeByte reports an undefined byte as U+FFFD; such a byte, for example 0x81, becomes
    // U+0081 instead.
    return c == 0xFFFD ? byte : static_cast<char16_t>(c);
}

char ByteOf(char16_t c) {
    if (const auto byte = text::EncodeChar(kWindows1252, c)) {
        return static_cast<char>(*byte);
    }
    // Reverses CharOf: U+0081 has no Windows-1252 encoding, but because 0x81 is undefined in the
    // page it goes back to byte 0x81. Every other character the page lacks becomes '?'.
    if (c >= 0x80 && c < 0xA0 &&
        text::DecodeByte(kWindows1252, static_cast<unsigned char>(c)) == 0xFFFD) {
        return static_cast<char>(c);
    }
    return '?';
}

QByteArrayView WithoutByteOrderMark(QByteArrayView bytes) {
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    return bytes.startsWith(QByteArrayView(kBom, 3)) ? bytes.sliced(3) : bytes;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Checked in place,
// since a control file may be large.
bool IsUtf8(QByteArrayView bytes) {
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF; // range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            // The narrowed first-continuation ranges reject overlong forms after E0 and F0 (second
            // byte at least A0 or 90). They also reject surrogates after ED (at most 9F) and code
            // points above U+10FFFF after F4 (at most 8F). C0, C1 and F5 to FF are refused as lead
            // bytes above.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence that would run past the end of the bytes is truncated, and it is rejected.
        if (i + extra >= bytes.size()) {
            return false;
        }
        if (byteAt(i + 1) < low || byteAt(i + 1) > high) {
            return false;
        }
        for (int k = 2; k <= extra; ++k) {
            if ((byteAt(i + k) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = QChar(CharOf(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character outside the code page, one "?"
            bytes.append('?');
            continue;
        }
        bytes.append(ByteOf(c.unicode()));
    }
    return bytes;
}

QString DecodeControlFileText(QByteArrayView bytes) {
    bytes = WithoutByteOrderMark(bytes);
    return IsUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

std::string ControlFileTextAsUtf8(QByteArrayView bytes) {
    bytes = WithoutByteOrderMark(bytes);
    if (IsUtf8(bytes)) {
        return std::string(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    return DecodeWindows1252(bytes).toStdString();
}

} // namespace selfupdate
