#include "ui/content/ContentResources.h"

#include "richtext/RtfReader.h"
#include "scaling/FormScaler.h"
#include "ui/content/ImageResource.h"
#include "ui/content/PreparedTexts.h"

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

// A size designed for the label, as the form scaler of its window now shows the window's
// designed geometry: truncated, so that a picture that fits the designed panel fits the
// scaled one. Unchanged on a window without a scaler.
QSize AtFormScale(const QWidget* label, QSize designed) {
    const scaling::TFormScaler* scaler = scaling::TFormScaler::ScalerOf(label->window());
    if (!scaler) {
        return designed;
    }
    const scaling::Factors scale = scaler->PrevScale();
    const QSize dpi = scaler->RunDpi();
    const double sx = scale.sx * (dpi.width() > 0 ? dpi.width() / double(scaler->DesignDpiW) : 1.0);
    const double sy =
        scale.sy * (dpi.height() > 0 ? dpi.height() / double(scaler->DesignDpiH) : 1.0);
    return {static_cast<int>(designed.width() * sx + 1e-6),
            static_cast<int>(designed.height() * sy + 1e-6)};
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

QString PreparedHtml(const QString& name) {
    const QByteArray wanted = name.toUtf8();
    const std::string_view key(wanted.constData(), static_cast<std::size_t>(wanted.size()));
    for (const PreparedText& text : PreparedTexts()) {
        if (text.name == key)
            return QString::fromUtf8(text.html.data(), static_cast<qsizetype>(text.html.size()));
    }
    return {};
}

bool LoadRichTextResource(QTextEdit* pane, const QString& name) {
    pane->setAcceptRichText(true);
    // Every document of the program's own was turned into HTML when it was built; an unknown
    // name leaves the pane empty.
    const QString prepared = PreparedHtml(name);
    pane->setHtml(prepared);
    return !prepared.isEmpty();
}

bool LoadPictureResource(QLabel* image, const QString& name) {
    EnsureResourcesRegistered();
    const QPixmap picture = QPixmap::fromImage(ReadImageResource(PictureResourcePath(name), "BMP"));
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(picture);
    const QSize size = AtFormScale(image, picture.size().expandedTo(kMinimumPictureSize));
    image->setMinimumSize(size);
    image->resize(size.expandedTo(image->size()));
    return !picture.isNull();
}

} // namespace content
