// The two file checksums control files carry in "newchecksum" values.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace selfupdate {

// Byte sum: starts at 0xFFFFFFFF and adds every byte (unsigned) modulo 2^32; the result is
// read as signed. "abc" gives 293; an empty or unreadable file gives -1.
std::int32_t ByteSumChecksum(const QString& fileName);

// The engine's own CRC-32 variant: the reflected 0xEDB88320 table and start 0xFFFFFFFF, but
// each step ADDS the table term to the running value (a := a + (T[(a ^ b) & 0xFF] ^ (a >> 8)))
// instead of replacing it; the result is the complement. "abc" gives 0x6C8D9D41; an empty
// file gives 0, and so does an unreadable one. A standard CRC-32 does not match it.
std::int32_t FileCRC32(const QString& fileName);

// The same two sums over bytes in memory, continuing from a running value, so callers can
// checksum buffers or chunks. Start with kChecksumStart; for the CRC, complement at the end.
inline constexpr std::uint32_t kChecksumStart = 0xFFFFFFFFu;
std::uint32_t AddByteSum(std::uint32_t running, QByteArrayView bytes);
std::uint32_t AddCRC32Variant(std::uint32_t running, QByteArrayView bytes);

} // namespace selfupdate
