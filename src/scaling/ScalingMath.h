// The arithmetic of proportional form scaling, free of widgets: density conversion of the
// design geometry, the scale factors of a client size, the rounding and truncation rules
// for positions, sizes and fonts, and the size and placement limits of the owner window.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace scaling {

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TScalerFormPos {
    rpDefault,
    rpTopLeft,
    rpTopCenter,
    rpTopRight,
    rpMiddleLeft,
    rpMiddleCenter,
    rpMiddleRight,
    rpBottomLeft,
    rpBottomCenter,
    rpBottomRight
};

struct Ratios {
    double x = 1.0;
    double y = 1.0;
};

struct Factors {
    double sx = 1.0;
    double sy = 1.0;
    double sf = 1.0;
};

// Design density over running density; 1 when the running density is unknown (0).
double DensityRatio(int designDpi, int runDpi);

// A design value at the running density: truncate(value / ratio + 0.5).
int ToRunDensity(int value, double ratio);
QRect ToRunDensity(const QRect& geometry, Ratios factors);

// The factors that convert control positions at load time: the density ratios for a
// sizeable form, for a form with a first-show size, or for a maximised borderless form;
// (1, 1) for a dialog or borderless form otherwise.
Ratios PositionFactors(Ratios density, TBorderStyle border, bool firstShowSizeSet, bool maximised);

// Factors for a client size against the reference client size, corrected by the density
// ratio; a factor stays 1 when its running density is 0. sf is the smaller of sx and sy.
Factors ScaleFactors(QSize client, QSize reference, QSize designDpi, QSize runDpi);

// The form font is rounded, a control font truncated; neither goes below 1.
int ScaleFormFont(int size, double sf);
int ScaleControlFont(int size, double sf);
// A reference value taken back from one applied with `factor` (kept when it is 0).
int Unscale(int value, double factor);
// A reference font size taken back from a size applied with the previous factor.
int RebaseFont(int currentSize, double previousSf);

// A reference geometry scaled with rounding; any part that comes out 0 becomes 1.
QRect ScaleGeometry(const QRect& reference, double sx, double sy);
// A size limit scaled with rounding; 0 (no minimum) and the unbounded maximum stay.
int ScaleLimit(int limit, double factor);

// Control names separated by ";"; names compare without regard to case.
QStringList ParseNameList(const QString& names);
bool InNameList(const QStringList& list, const QString& name);

// The monitor's size, or its work area's when the task bar is subtracted.
QSize UsableMonitorSize(const QRect& monitor, const QRect& workArea, bool validTaskbar);

// Largest window size: the usable monitor size, limited by the form's maximum when
// both its parts are set.
QSize MaxTrackSize(QSize usable, QSize formMax);

// A dragged window rectangle cut to the form's maximum and widened to its minimum (each
// used only when both parts are above 0); the left and top edges stay.
QRect SizingRect(const QRect& dragged, QSize formMin, QSize formMax);

// The window rectangle (frame included) for the first show: the first-show size when set,
// else the current one, each limited to the usable size, placed in the work area by `pos`;
// rpDefault keeps the position but moves the window left or up to end inside the area
// (and right or down to start inside it).
QRect FirstShowRect(const QRect& frame, QSize firstShowSize, QSize usable, const QRect& workArea,
                    TScalerFormPos pos);

// A maximised window that sticks out on the right or bottom, moved back inside.
QRect KeepInside(const QRect& frame, const QRect& monitor);
// A window resized from its top-left corner to reach the remembered monitor size.
QRect ReachSize(const QRect& frame, QSize maxSize);

} // namespace scaling
