// What the scaler needs to know of and do to the widgets of its form: which controls a
// form or frame owns, the client area, fonts as pixel sizes, and geometry applied
// according to who places a widget (itself, a layout or a splitter).
#pragma once

#include "scaling/ScalingMath.h"

#include <QFont>
#include <QList>
#include <QMargins>
#include <QSize>

class QWidget;

namespace scaling {

// The named controls below `root`, in creation order, parents before children: widgets
// with a name that is not one of the toolkit's own ("qt_..."), neither windows nor the
// menu bar, and not inside a frame below `root`.
QList<QWidget*> OwnedControls(QWidget* root);

// The menu bar's height (0 without one); the client area lies below it.
int MenuHeight(const QWidget* form);
QSize ClientSize(const QWidget* form);
// The window size for a client size.
QSize WindowSizeFor(const QWidget* form, QSize client);

// The frame a window manager draws around a window, and its total width and height.
QMargins FrameMargins(const QWidget* window);
QSize MarginsSize(const QMargins& margins);

TBorderStyle BorderStyleOf(const QWidget* form);
// An application style sheet is this program's custom visual style.
bool CustomStyleActive();

// A font's size in pixels: its pixel size, or its point size at `dpi`.
int FontPixelSize(const QFont& font, double dpi);
// Gives a widget `reference` at `size` pixels, unless its font already has that size.
void ApplyFontSize(QWidget* widget, const QFont& reference, int size);
// Whether a widget takes its font from its parent (no font of its own).
bool UsesParentFont(const QWidget* widget);

// Widgets on their parent's font take it again below `root`. Under an application style
// sheet a widget keeps the font it had when it was polished instead of following its
// parent, so the scaled fonts are handed down explicitly.
void RefreshInheritedFonts(QWidget* root);

enum class Placement { free, layout, splitter };
Placement PlacementOf(const QWidget* widget);
// A widget placed by itself whose size is the one its content asks for.
bool IsSizedToContent(const QWidget* widget);

// Sends the resize events still pending below `root` and runs every layout there, parents
// first, so that every widget stands where its layouts put it.
void SettleLayouts(QWidget* root);

// Minimum and maximum sizes; an empty minimum is no minimum.
void ApplyLimits(QWidget* widget, QSize minimum, QSize maximum);

} // namespace scaling
