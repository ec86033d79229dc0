// The owner window's side of TFormScaler: its hook on the window's events, the window's
// size limits as a get-min-max request would answer them, the first-show placement and
// the rules for a maximised window.
#include "scaling/FormScaler.h"

#include "scaling/WidgetAccess.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace scaling {

bool TFormScaler::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FOwner) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
        if (!FOwner->isMinimized()) {
            Rescale(ClientSize(FOwner));
        }
        break;
    case QEvent::Show:
        if (!FShown && !FOwner->isMinimized()) {
            FShown = true;
            FirstShow();
        }
        break;
    case QEvent::Move:
        // A window manager may put its frame around the window only after the first show;
        // the placement then takes the frame into account.
        if (FShown && !FOwner->isMaximized() && !FOwner->isMinimized() &&
            FrameMargins(FOwner) != FPlacedMargins) {
            ApplyWindowLimits();
            PlaceOnScreen();
        }
        break;
    case QEvent::WindowStateChange:
        if (FOwner->isMaximized() && !(FormMaxWidth > 0 && FormMaxHeight > 0)) {
            FMaxSize = UsableSize();
        }
        break;
    default:
        break;
    }
    return false; // the window's own handling follows
}

void TFormScaler::FixMaximised() {
    if (!FOwner->isMaximized()) {
        return;
    }
    const QRect frame = FOwner->frameGeometry();
    if (FormMaxWidth > 0 && FormMaxHeight > 0) {
        const QRect inside = KeepInside(frame, FOwner->screen()->geometry());
        if (inside.topLeft() != frame.topLeft()) {
            FOwner->move(inside.topLeft());
        }
    } else if (CustomStyleActive() && FMaxSize.isValid()) {
        const QRect reached = ReachSize(frame, FMaxSize);
        if (reached.size() != frame.size()) {
            FOwner->resize(reached.size() - MarginsSize(FrameMargins(FOwner)));
        }
    }
}

QSize TFormScaler::UsableSize() const {
    const QScreen* screen = FOwner->screen();
    return UsableMonitorSize(screen->geometry(), screen->availableGeometry(), ValidTaskbar);
}

QRect TFormScaler::WorkArea() const {
    const QScreen* screen = FOwner->screen();
    return ValidTaskbar ? screen->availableGeometry() : screen->geometry();
}

// The window's limits, as a get-min-max request would answer them: never larger than the
// usable monitor size (and the form's maximum), never smaller than its minimum, and the
// form's own limits kept within those, so a window larger than the screen still fits.
void TFormScaler::ApplyWindowLimits() {
    const QSize frame = MarginsSize(FrameMargins(FOwner));
    const QSize menu(0, MenuHeight(FOwner));
    const QSize maxTrack = MaxTrackSize(UsableSize(), {FormMaxWidth, FormMaxHeight});
    const QSize maxClient = FDesignMaxClient.boundedTo(maxTrack - frame - menu);
    QSize minClient = FDesignMinClient;
    if (FormMinWidth > 0 && FormMinHeight > 0) {
        minClient = minClient.expandedTo(QSize(FormMinWidth, FormMinHeight) - frame - menu);
    }
    minClient = minClient.boundedTo(maxClient).expandedTo({0, 0});
    const QSize unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize maximum = (maxClient + menu).boundedTo(unbounded);
    // Without a minimum of its own the window keeps the one its layout gives it.
    const bool ownMinimum = !minClient.isNull() ||
                            FOwner->minimumSize().width() > maximum.width() ||
                            FOwner->minimumSize().height() > maximum.height();
    ApplyLimits(FOwner,
                ownMinimum ? (minClient + menu).boundedTo(unbounded) : FOwner->minimumSize(),
                maximum);
}

void TFormScaler::FirstShow() {
    if (FOwner->isMaximized()) {
        return;
    }
    ApplyWindowLimits();
    if (QWindow* window = FOwner->windowHandle()) {
        connect(window, &QWindow::screenChanged, this, [this] { ApplyWindowLimits(); });
    }
    PlaceOnScreen();
    if (!FIsResized) {
        Rescale(ClientSize(FOwner));
    }
}

// Moves and sizes the window in one step, its frame within the work area.
void TFormScaler::PlaceOnScreen() {
    const QMargins margins = FrameMargins(FOwner);
    FPlacedMargins = margins;
    const QRect frame = FOwner->frameGeometry();
    const QRect placed =
        FirstShowRect(frame, {FormWidth, FormHeight}, UsableSize(), WorkArea(), FormPos);
    if (placed != frame) {
        FOwner->setGeometry(placed.marginsRemoved(margins));
    }
}

} // namespace scaling
