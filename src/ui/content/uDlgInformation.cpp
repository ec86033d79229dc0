#include "ui/content/uDlgInformation.h"

#include "settings/SettingsDC.h"
#include "ui/content/ContentResources.h"

#include "scaling/FormScaler.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>

#include <exception>
#include <memory>
#include <utility>

namespace {

constexpr QSize kClientSize{443, 616};
constexpr QRect kInfoPane{6, 6, 431, 566};
constexpr int kBottomBandTop = 572; // pnlBottom, 44 pixels high
constexpr QPoint kCheckBoxAt{64, kBottomBandTop + 10};
constexpr QRect kCloseButton{319, kBottomBandTop + 10, 118, 25};
const QColor kCream(255, 255, 249);

// Keeps the dialog on the screen and its controls in proportion when the screen is small.
void PlaceFormScaler(QDialog* dialog) {
    auto* scaler = new scaling::TFormScaler(dialog);
    scaler->DesignFrmW = kClientSize.width();
    scaler->DesignFrmH = kClientSize.height();
    scaler->Loaded();
}

void ShowStandardError(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

} // namespace

TdlgInformation::TdlgInformation(std::filesystem::path settingsFile, QWidget* parent,
                                 ErrorReporter reportError, InformationControls controls)
    : QDialog(parent), settingsFile_(std::move(settingsFile)),
      reportError_(std::move(reportError)) {
    setObjectName(QStringLiteral("dlgInformation"));
    if (controls == InformationControls::withDialog) {
        BuildLayout();
        PlaceFormScaler(this);
    }
    FormCreate();
}

TdlgInformation::~TdlgInformation() {
    FormDestroy();
}

bool TdlgInformation::ShowAtStartUp() const {
    return !Checked();
}

bool TdlgInformation::Checked() const {
    return cbVisible ? cbVisible->isChecked() : checked_;
}

void TdlgInformation::SetChecked(bool checked) {
    checked_ = checked;
    if (cbVisible)
        cbVisible->setChecked(checked);
}

// Controls made on the first showing: the place and box state read from the settings at
// creation are put back over whatever the scaler did, as if they had been read after it.
void TdlgInformation::MakeControls() {
    if (cbVisible)
        return;
    const QPoint place = pos();
    BuildLayout();
    PlaceFormScaler(this);
    cbVisible->setChecked(checked_);
    move(place);
}

void TdlgInformation::setVisible(bool visible) {
    if (visible)
        MakeControls();
    QDialog::setVisible(visible);
}

void TdlgInformation::BuildLayout() {
    setWindowTitle(QStringLiteral("O programa ..."));
    setFixedSize(kClientSize);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    reInfo = new QTextBrowser(this);
    reInfo->setObjectName(QStringLiteral("reInfo"));
    reInfo->setGeometry(kInfoPane);
    reInfo->setReadOnly(true);
    reInfo->setOpenLinks(false);
    reInfo->setOpenExternalLinks(false);
    QPalette cream = reInfo->palette();
    cream.setColor(QPalette::Base, kCream);
    reInfo->setPalette(cream);

    cbVisible = new QCheckBox(QStringLiteral("Não mostrar no início do programa"), this);
    cbVisible->setObjectName(QStringLiteral("cbVisible"));
    cbVisible->move(kCheckBoxAt);
    cbVisible->adjustSize();

    sbClose = new QPushButton(QStringLiteral("Ir para o programa"), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    sbClose->setGeometry(kCloseButton);
    // Enter closes the dialog, wherever the focus is, as Escape does; a default button may be
    // drawn wider, so this comes before the width is measured.
    sbClose->setDefault(true);
    // A font wider than the designed one must not cut the caption: grow to the left.
    sbClose->ensurePolished();
    const int needed = sbClose->sizeHint().width();
    if (needed > kCloseButton.width()) {
        sbClose->setGeometry(kCloseButton.adjusted(kCloseButton.width() - needed, 0, 0, 0));
    }
    sbClose->setCursor(Qt::PointingHandCursor);
    sbClose->setAutoDefault(false);
    connect(sbClose, &QPushButton::clicked, this, [this] { sbCloseClick(); });
}

void TdlgInformation::FormCreate() {
    try {
        settings::InfoSettings values{x(), y(), Checked()};
        settings::ReadInfoSettings(settingsFile_, values);
        move(values.left, values.top);
        SetChecked(values.checked);
        // The text is loaded when the dialog is shown: at start-up it usually is not.
    } catch (const std::exception& error) {
        Report(
            QString::fromStdString(error.what())); // ends the creation step, as a failed write must
    }
}

void TdlgInformation::showEvent(QShowEvent* event) {
    if (!textLoaded_) {
        textLoaded_ = true;
        content::LoadRichTextResource(reInfo, QStringLiteral("INFORMATION"));
    }
    QDialog::showEvent(event);
}

void TdlgInformation::FormDestroy() {
    try {
        settings::WriteInfoSettings(settingsFile_, {x(), y(), Checked()});
    } catch (const std::exception& error) {
        Report(QString::fromStdString(error.what()));
    }
}

void TdlgInformation::sbCloseClick() {
    accept();
}

void TdlgInformation::Report(const QString& message) const {
    if (reportError_)
        reportError_(message);
    else
        ShowStandardError(message);
}

void ExecInformationDialog(const std::filesystem::path& settingsFile, QWidget* parent,
                           ErrorReporter reportError) {
    const auto dialog =
        std::make_unique<TdlgInformation>(settingsFile, parent, std::move(reportError));
    dialog->exec();
}
