/*
 * Configures and runs the update wizard's window. Execute builds a TUpdateWizardForm, sets its
 * border, display scale, billboard, font and texts, hands it the engine and runs it modally. The
 * engine's progress and cancel handlers are saved before SetUpdateEngine and restored after exec,
 * so whatever the form installs there is undone. FWizardForm points at the form only while Execute
 * runs, which is when CloseWizard can close it. ScreenScale and ScaledFontHeight turn the screen's
 * logical resolution into the font's pixel size.
 */
#include "selfupdate/gui/UpdateWizard.h"

#include "selfupdate/engine/UpdateEngine.h"
#include "selfupdate/gui/UpdateWizardForm.h"
#include "selfupdate/gui/UpdateWizardLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <cfenv>
#include <cmath>
#include <memory>

namespace selfupdate {

TUpdateWizard::TUpdateWizard(QObject* owner) : QObject(owner) {
    Font = QFont(QStringLiteral("Verdana"));
    Font.setPointSize(9);
    Font.setBold(true);
}

TUpdateWizard::~TUpdateWizard() = default;

// The scale is logical dots per inch over 96; for example, 144 gives 1.5. With no window or screen
// the resolution is 0, and a scale that is not positive falls back to 1.0.
double ScreenScale(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0.0;
    const double scale = dpi / 96.0;
    return scale > 0.0 ? scale : 1.0;
}

int ScaledFontHeight(const QFont& font, double scale) {
    // A pixel size is used as it is; otherwise points are converted at 96 per 72. For example, 9
    // points becomes 12 pixels, and at scale 1.25 that gives 15.
    const double height =
        font.pixelSize() > 0 ? font.pixelSize() : std::round(font.pointSizeF() * 96.0 / 72.0);
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(height * scale));
}

// Both pointers must be non-null. Each text goes either to a widget or to the form's string fields
// that the form reads later, and NextButton's text serves several buttons and FStrNext.
void TUpdateWizard::InitLanguage(TUpdateWizardForm* AWizard,
                                 const TUpdateWizardLanguage* ALanguage) {
    TUpdateWizardForm& w = *AWizard;
    const TUpdateWizardLanguage& l = *ALanguage;
    w.WelcomeLabel->setText(l.Welcome);
    w.StartButton->setText(l.StartButton);
    w.ControlButton->setText(l.GetUpdateButton);
    w.Label1->setText(l.WhatsNew);
    w.NewButton->setText(l.NextButton);
    w.Label2->setText(l.License);
    w.RAccept->setText(l.AcceptLicense);
    w.RNoAccept->setText(l.NotAcceptLicense);
    w.EULAButton->setText(l.NextButton);
    w.Label3->setText(l.ComponentsAvail);
    w.FilesButton->setText(l.NextButton);
    w.Label4->setText(l.DownloadingFiles);
    w.Label5->setText(l.CurrentProgress);
    w.Label6->setText(l.TotalProgress);
    w.CancelButton->setText(l.CancelButton);
    w.Label7->setText(l.UpdateComplete);
    w.Label8->setText(l.RestartInfo);
    w.RestartButton->setText(l.RestartButton);
    w.FStrNewFound = l.NewVersionFound;
    w.FStrNewVersion = l.NewVersion;
    w.FStrCurVersion = l.CurrentVersion;
    w.FStrNoNewVersion = l.NoNewVersionAvail;
    w.FStrUCNewVersion = l.NewVersionAvail;
    w.FStrGetUpdate = l.GetUpdateButton;
    w.FStrExit = l.ExitButton;
    w.FStrNoNewFiles = l.NoFilesFound;
    w.FStrCannotConnect = l.CannotConnect;
    w.FStrNoUpdate = l.NoUpdateOnServer;
    w.FStrNext = l.NextButton;
    w.FFailedDownload = l.FailedDownload;
    w.FStrWhatsNewPopup = l.WhatsNewPopup;
    w.FStrLicensePopup = l.LicensePopup;
    w.FStrCannotWrite = l.CannotWriteFolder;
}

void TUpdateWizard::PlaceBillboard(TUpdateWizardForm* form) const {
    QLabel* picture = form->Billboard;
    // A null billboard leaves the label's current pixmap in place. Geometry, stretch and alignment
    // are applied either way.
    if (!BillBoard.isNull())
        picture->setPixmap(BillBoard);
    picture->setGeometry(BillBoardLeft, BillBoardTop, BillBoardWidth, BillBoardHeight);
    picture->setScaledContents(BillBoardStretch);
    picture->setAlignment(BillBoardCenter ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TUpdateWizard::ApplyFont(TUpdateWizardForm* form) const {
    QFont font = Font;
    // The max(1, ...) keeps a very small scale from giving a pixel size of 0. ApplyFont needs
    // FDPIScale, which Execute sets first.
    font.setPixelSize(std::max(1, ScaledFontHeight(Font, FDPIScale)));
    form->setFont(font);
}

void TUpdateWizard::ApplyBorder(TUpdateWizardForm* form) const {
    if (BorderStyle == bsNone) {
        form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        const QRect shape = form->Shape1->geometry();
        // A borderless form is sized to Shape1's extent plus 2 pixels. For example, a shape whose
        // right edge is at x 499 makes the form 502 pixels wide.
        form->setFixedSize(shape.right() + 1 + 2, shape.bottom() + 1 + 2);
        return;
    }
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    // With a frame, Shape1's outline takes the palette's button colour.
    form->Shape1->PenColor = form->palette().color(QPalette::Button);
    form->Shape1->PenWidth = 0;
}

void TUpdateWizard::ApplyPosition(TUpdateWizardForm* form) const {
    const QWidget* owner = form->parentWidget();
    // A poOwnerFormCenter form without a parent widget, or any other Position, is left where the
    // window system places it.
    if (Position == poOwnerFormCenter && owner) {
        const QRect frame = owner->frameGeometry();
        form->move(frame.center() - form->rect().center());
    } else if (Position == poScreenCenter && form->screen()) {
        form->move(form->screen()->availableGeometry().center() - form->rect().center());
    }
}

void TUpdateWizard::Execute(bool InitPath) {
    if (!UpdateEngine)
        throw EngineError(QStringLiteral("No update engine assigned"));
    TUpdateEngine* engine = UpdateEngine.data();
    if (InitPath)
        QDir::setCurrent(QCoreApplication::applicationDirPath());

    // The form's parent is the wizard's owner only when that owner is a widget; otherwise the form
    // has none.
    auto form = std::make_unique<TUpdateWizardForm>(qobject_cast<QWidget*>(parent()));
    FWizardForm = form.get();
    ApplyBorder(form.get());
    // The scale is read from the form's screen and must be known before ApplyFont below.
    FDPIScale = ScreenScale(form.get());
    PlaceBillboard(form.get());
    ApplyFont(form.get());
    if (Language) {
        InitLanguage(form.get(), Language.data());
    } else {
        // The default texts live only for this call, which is enough because InitLanguage copies
        // them into the form.
        const TUpdateWizardLanguage builtIn;
        InitLanguage(form.get(), &builtIn);
    }
    form->FAutoRun = AutoRun;
    form->FAutoStart = AutoStart;
    auto savedProgress = engine->OnFileProgress;
    auto savedCancel = engine->OnProgressCancel;
    form->SetUpdateEngine(engine);
    form->setWindowTitle(Caption);
    ApplyPosition(form.get());
    form->setModal(true);
    emit WizardShown(form.get());
    form->exec();
    // The engine is checked again, because it may have been destroyed while the window was open.
    // In that case there is nothing to restore.
    if (UpdateEngine) {
        UpdateEngine->OnFileProgress = savedProgress;
        UpdateEngine->OnProgressCancel = savedCancel;
    }
    // The pointer is cleared before the form is destroyed at the end of this scope, so a later
    // CloseWizard does nothing.
    FWizardForm = nullptr;
}

void TUpdateWizard::CloseWizard() {
    if (FWizardForm)
        FWizardForm->close();
}

} // namespace selfupdate
