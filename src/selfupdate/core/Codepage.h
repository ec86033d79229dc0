// The 8-bit code page used where the update engine meets files written for (or by) 8-bit
// tools: control files that are not valid UTF-8, and the update log.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

namespace selfupdate {

// Windows-1252 bytes to text. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same value, so no byte is lost.
QString DecodeWindows1252(QByteArrayView bytes);

// Text to Windows-1252 bytes; a character the code page cannot show becomes "?".
QByteArray EncodeWindows1252(const QString& text);

// Control-file text: UTF-8 (a leading byte-order mark is dropped) when the bytes are valid
// UTF-8, else Windows-1252.
QString DecodeControlFileText(QByteArrayView bytes);
// The same text as UTF-8 bytes, without copying bytes that are UTF-8 already.
std::string ControlFileTextAsUtf8(QByteArrayView bytes);

} // namespace selfupdate
