/*
 * Reads a picture with format auto-detection off, so only the named format's reader is tried.
 */
#include "ui/content/ImageResource.h"

#include <QImageReader>

namespace content {

QImage ReadImageResource(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace content
