/*
 * Writes a ZIP archive from ZipEntry names, bytes and Unix modes. It returns false when the
 * archive cannot be opened, an entry cannot be added, or closing fails; on a failed add it
 * discards the partial archive.
 */
#include "support/ArchiveFiles.h"

#include <zip.h>

namespace testing_support {

bool MakeZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (z == nullptr)
        return false;
    for (const ZipEntry& e : entries) {
        // Passing 0 for freep leaves the buffer owned by the caller; libzip reads the buffer at
        // zip_close, so the entries must stay alive until then.
        zip_source_t* source = zip_source_buffer(z, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = zip_file_add(z, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(z);
            return false;
        }
        // Unix tools read the mode from the upper 16 bits of the external attributes; for example
        // 0100644 is a regular file readable by all.
        zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(e.unixMode) << 16);
    }
    return zip_close(z) == 0;
}

} // namespace testing_support
