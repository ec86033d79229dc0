/*
 * Answers the scaler's questions about a form's widgets and carries out its results: it picks the
 * named controls that a form or frame owns, measures the client area below a menu bar, turns fonts
 * into pixel sizes and sets them only when they differ, and settles pending resizes and layouts.
 * ClientSize and WindowSizeFor both go through MenuHeight, so a size taken with one and given back
 * with the other comes out the same while the menu's height does not change. After fonts are set
 * with ApplyFontSize, RefreshInheritedFonts passes the result down to children that follow their
 * parent's font.
 */
#include "scaling/WidgetAccess.h"

#include "scaling/Frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QWidget>

#include <cmath>

namespace scaling {

namespace {

// Widgets the toolkit creates for itself have names beginning with "qt_", and those are never
// treated as controls.
bool IsToolkitPart(const QWidget* widget) {
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

const QWidget* MenuWidgetOf(const QWidget* form) {
    const auto* window = qobject_cast<const QMainWindow*>(form);
    return window ? window->menuWidget() : nullptr;
}

// Whether something between `widget` and `root` keeps it out of `root`'s controls: a
// window, the menu bar, or a frame (which owns what lies inside it).
bool HiddenFromRoot(const QWidget* widget, const QWidget* root) {
    // The walk stops at root, so root and anything above it are never tested. A frame hides only
    // what lies strictly inside it. For example, with root > TFrame f > button b, b is hidden but
    // f itself is not.
    const QWidget* menu = MenuWidgetOf(root);
    for (const QWidget* up = widget; up && up != root; up = up->parentWidget()) {
        if (up->isWindow() || up == menu) {
            return true;
        }
        if (up != widget && qobject_cast<const TFrame*>(up)) {
            return true;
        }
    }
    return false;
}

} // namespace

QList<QWidget*> OwnedControls(QWidget* root) {
    QList<QWidget*> controls;
    // findChildren searches recursively, so each descendant is judged on its own. An unnamed
    // widget is skipped, but its named children can still qualify.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && !IsToolkitPart(widget) &&
            !HiddenFromRoot(widget, root)) {
            controls.append(widget);
        }
    }
    return controls;
}

int MenuHeight(const QWidget* form) {
    const auto* menu = qobject_cast<const QMenuBar*>(MenuWidgetOf(form));
    // An explicitly hidden menu bar takes no height. A bar that is not visible yet counts with its
    // size hint instead of its current height. A native menu bar sits outside the window and takes
    // no client space.
    const bool hidden = menu && menu->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                        menu->testAttribute(Qt::WA_WState_Hidden);
    if (!menu || hidden || menu->isNativeMenuBar()) {
        return 0;
    }
    return menu->isVisible() ? menu->height() : menu->sizeHint().height();
}

QSize ClientSize(const QWidget* form) {
    // For example, a 400x300 window with a 22-pixel menu bar has a 400x278 client, and
    // WindowSizeFor turns that back into 400x300.
    return form->size() - QSize(0, MenuHeight(form));
}

QSize WindowSizeFor(const QWidget* form, QSize client) {
    return client + QSize(0, MenuHeight(form));
}

QMargins FrameMargins(const QWidget* window) {
    // frameGeometry includes the window manager's frame and geometry covers only the client, so
    // each margin is the gap on one side. For example, a frame of (0,0)-(809,629) around a client
    // of (4,26)-(805,625) gives margins of 4, 26, 4 and 4.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QSize MarginsSize(const QMargins& margins) {
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// Only two flags are read: frameless gives bsNone and the fixed-size dialog hint gives bsDialog.
// Everything else is bsSizeable, so bsSingle and the tool-window styles never come from here.
TBorderStyle BorderStyleOf(const QWidget* form) {
    const Qt::WindowFlags flags = form->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint)) {
        return bsNone;
    }
    if (flags.testFlag(Qt::MSWindowsFixedSizeDialogHint)) {
        return bsDialog;
    }
    return bsSizeable;
}

bool CustomStyleActive() {
    return qApp && !qApp->styleSheet().isEmpty();
}

int FontPixelSize(const QFont& font, double dpi) {
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    // A pixel size that is set takes precedence. Otherwise points are 1/72 inch, so 9 pt at 96 dpi
    // gives 9 × 96 / 72 = 12 px.
    return static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
}

void ApplyFontSize(QWidget* widget, const QFont& reference, int size) {
    QFont wanted = reference;
    wanted.setPixelSize(size);
    const QFont& current = widget->font();
    // Bringing both fonts to the same pixel size makes the comparison below test only family,
    // weight and the other attributes. The size is checked separately through FontPixelSize.
    QFont currentAtSize = current;
    currentAtSize.setPixelSize(size);
    // A designed point size that already comes out at `size` pixels is left as it is.
    if (currentAtSize == wanted && FontPixelSize(current, widget->logicalDpiY()) == size) {
        return;
    }
    widget->setFont(wanted);
}

bool UsesParentFont(const QWidget* widget) {
    // WA_SetFont is set once setFont gives the widget a font of its own. Without it, the widget
    // inherits its parent's font.
    return !widget->testAttribute(Qt::WA_SetFont);
}

namespace {

bool SameSize(const QFont& a, const QFont& b) {
    // Both units are compared because a font given in pixels reports a point size of -1, and one
    // given in points reports a pixel size of -1.
    return a.pixelSize() == b.pixelSize() && qFuzzyCompare(a.pointSizeF(), b.pointSizeF());
}

} // namespace

void RefreshInheritedFonts(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        // Windows keep their own fonts. Widgets with an explicit font are left to ApplyFontSize,
        // and widgets already at their parent's size need nothing.
        if (widget->isWindow() || !UsesParentFont(widget) || !parent ||
            SameSize(widget->font(), parent->font())) {
            continue;
        }
        widget->setFont(QFont()); // no font of its own: the parent's, where Qt hands it down
        if (!SameSize(widget->font(), parent->font())) {
            // setFont marks this font as the widget's own. Clearing WA_SetFont afterwards keeps
            // UsesParentFont true, so a later refresh visits the widget again.
            widget->setFont(parent->font());
            widget->setAttribute(Qt::WA_SetFont, false); // still the parent's, not its own
        }
    }
}

Placement PlacementOf(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    // A splitter is tested first because it places its children without a QLayout. Any other
    // parent with a layout places its children; otherwise the widget positions itself.
    if (qobject_cast<const QSplitter*>(parent)) {
        return Placement::splitter;
    }
    if (parent && parent->layout()) {
        return Placement::layout;
    }
    return Placement::free;
}

bool IsSizedToContent(const QWidget* widget) {
    // Only freely placed widgets count here, since a layout or splitter sets its children's sizes
    // whatever their hints are.
    return PlacementOf(widget) == Placement::free && widget->size() == widget->sizeHint();
}

void SettleLayouts(QWidget* root) {
    // root is put at the front so its own layout runs before those of its descendants.
    QList<QWidget*> widgets{root};
    widgets.append(root->findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        if (widget != root && widget->isWindow()) {
            continue;
        }
        // The root's own first resize is left to its showing, where its scaler sees it.
        if (widget != root && widget->testAttribute(Qt::WA_PendingResizeEvent)) {
            // The flag is cleared before sending so the same first resize is not delivered again
            // when the widget is shown. The empty old size marks the event as a first resize.
            widget->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent resized(widget->size(), QSize());
            QCoreApplication::sendEvent(widget, &resized);
        }
        if (QLayout* layout = widget->layout()) {
            // activate() applies the layout right away instead of on a later event-loop pass, so
            // geometries can be read as soon as this returns.
            layout->activate();
        }
    }
}

void ApplyLimits(QWidget* widget, QSize minimum, QSize maximum) {
    // Setting a limit can resize the widget and post layout work, so unchanged limits are not set
    // again.
    if (widget->minimumSize() != minimum) {
        widget->setMinimumSize(minimum);
    }
    if (widget->maximumSize() != maximum) {
        widget->setMaximumSize(maximum);
    }
}

} // namespace scaling
