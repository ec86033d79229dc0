// Reading a compiled-in picture of a known format.
#pragma once

#include <QImage>
#include <QString>

namespace content {

// Reads the image at `path` as `format` only ("BMP", "PNG"). Qt's own reader would first
// load and ask every image-format plugin it finds whether it can read the file; naming the
// format keeps those plugins (and the libraries they pull in) out of the process. A null
// image when the file is missing or not of that format.
QImage ReadImageResource(const QString& path, const char* format);

} // namespace content
