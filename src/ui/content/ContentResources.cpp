#include "ui/content/ContentResources.h"

#include "richtext/RtfReader.h"
#include "ui/content/ImageResource.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTextEdit>

#include <string_view>

// Resources of a static library must be registered by name, outside any namespace.
static void RegisterContentResources() {
    Q_INIT_RESOURCE(content);
}

namespace content {
namespace {

void EnsureResourcesRegistered() {
    static const bool registered = [] {
        RegisterContentResources();
        return true;
    }();
    (void)registered;
}

} // namespace

QString RichTextResourcePath(const QString& name) {
    return QStringLiteral(":/content/") + name + QStringLiteral(".rtf");
}

QString PictureResourcePath(const QString& name) {
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".bmp");
}

QByteArray ReadRichTextResource(const QString& name) {
    EnsureResourcesRegistered();
    QFile file(RichTextResourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString RtfDocumentToHtml(const QByteArray& rtf) {
    const std::string html =
        rtf::RtfToHtml(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())));
    return QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
}

bool LoadRichTextResource(QTextEdit* pane, const QString& name) {
    const QByteArray rtf = ReadRichTextResource(name);
    pane->setAcceptRichText(true);
    pane->setHtml(RtfDocumentToHtml(rtf));
    return !rtf.isEmpty();
}

bool LoadPictureResource(QLabel* image, const QString& name) {
    EnsureResourcesRegistered();
    const QPixmap picture = QPixmap::fromImage(ReadImageResource(PictureResourcePath(name), "BMP"));
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(picture);
    const QSize size = picture.size().expandedTo(kMinimumPictureSize);
    image->setMinimumSize(size);
    image->resize(size.expandedTo(image->size()));
    return !picture.isNull();
}

} // namespace content
