/*
 * Pure arithmetic for the scaler: converting between design and running density, scale factors
 * from the client size, scaled geometry, fonts and limits, name lists, and window placement.
 * Rounding adds 0.5 and truncates toward zero. Limits of 0 and below, and the unbounded maximum,
 * pass through scaling unchanged.
 */
#include "scaling/ScalingMath.h"

#include <algorithm>
#include <cmath>

namespace scaling {

namespace {

// The widgets' "no maximum" (QWIDGETSIZE_MAX), kept here without the widgets module.
constexpr int kUnbounded = (1 << 24) - 1;

int Truncate(double value) {
    return static_cast<int>(std::trunc(value));
}

// 2.5 gives 3 and 2.4 gives 2, but -2.7 gives -2, since truncation goes toward zero.
int Round(double value) {
    return Truncate(value + 0.5);
}

// Only zero becomes one; negative values are returned as they are.
int AtLeastOne(int value) {
    return value == 0 ? 1 : value;
}

bool BothSet(QSize size) {
    return size.width() > 0 && size.height() > 0;
}

} // namespace

// A running dpi of 0 gives a ratio of 1 instead of dividing by zero.
double DensityRatio(int designDpi, int runDpi) {
    return runDpi == 0 ? 1.0 : static_cast<double>(designDpi) / runDpi;
}

int ToRunDensity(int value, double ratio) {
    return Round(value / ratio);
}

QRect ToRunDensity(const QRect& geometry, Ratios factors) {
    return {ToRunDensity(geometry.left(), factors.x), ToRunDensity(geometry.top(), factors.y),
            ToRunDensity(geometry.width(), factors.x), ToRunDensity(geometry.height(), factors.y)};
}

Ratios PositionFactors(Ratios density, TBorderStyle border, bool firstShowSizeSet, bool maximised) {
    const bool framed = border != bsDialog && border != bsNone;
    if (framed || firstShowSizeSet || (border == bsNone && maximised)) {
        return density;
    }
    return {};
}

// A zero reference or running dpi leaves that axis at its Factors default. The font factor is the
// smaller axis: a client of 1000×600 against 800×600 at equal density gives sx 1.25, sy 1.0 and sf
// 1.0.
Factors ScaleFactors(QSize client, QSize reference, QSize designDpi, QSize runDpi) {
    Factors f;
    if (runDpi.width() != 0 && reference.width() != 0) {
        f.sx = static_cast<double>(client.width()) / reference.width() *
               DensityRatio(designDpi.width(), runDpi.width());
    }
    if (runDpi.height() != 0 && reference.height() != 0) {
        f.sy = static_cast<double>(client.height()) / reference.height() *
               DensityRatio(designDpi.height(), runDpi.height());
    }
    f.sf = std::min(f.sx, f.sy);
    return f;
}

// A font of 0 does not exist; the form font stops at 1 like the controls' fonts.
int ScaleFormFont(int size, double sf) {
    // Rounds, while control fonts truncate: 11 px at 1.25 gives 14 for the form and 13 for a
    // control.
    return std::max(1, Round(size * sf));
}

int ScaleControlFont(int size, double sf) {
    return std::max(1, Truncate(size * sf));
}

int Unscale(int value, double factor) {
    // A factor of 0 returns the value unchanged.
    return factor == 0.0 ? value : Round(value / factor);
}

int RebaseFont(int currentSize, double previousSf) {
    return Unscale(currentSize, previousSf);
}

QRect ScaleGeometry(const QRect& reference, double sx, double sy) {
    return {AtLeastOne(Round(reference.left() * sx)), AtLeastOne(Round(reference.top() * sy)),
            AtLeastOne(Round(reference.width() * sx)), AtLeastOne(Round(reference.height() * sy))};
}

int ScaleLimit(int limit, double factor) {
    // Zero, negative and unbounded limits are kept as they are, and the result is capped so that a
    // large factor never passes "no maximum".
    if (limit <= 0 || limit >= kUnbounded) {
        return limit;
    }
    return std::min(Round(limit * factor), kUnbounded);
}

QStringList ParseNameList(const QString& names) {
    QStringList list;
    // Splits on semicolons and trims each part, dropping empty parts: " a; ;b " gives a and b.
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) {
            list.append(name);
        }
    }
    return list;
}

bool InNameList(const QStringList& list, const QString& name) {
    // An empty name never matches, so unnamed controls are never excluded.
    return !name.isEmpty() && list.contains(name, Qt::CaseInsensitive);
}

QSize UsableMonitorSize(const QRect& monitor, const QRect& workArea, bool validTaskbar) {
    return validTaskbar ? workArea.size() : monitor.size();
}

QSize MaxTrackSize(QSize usable, QSize formMax) {
    // The form's maximum applies only when both of its sides are set.
    return BothSet(formMax) ? usable.boundedTo(formMax) : usable;
}

QRect SizingRect(const QRect& dragged, QSize formMin, QSize formMax) {
    QSize size = dragged.size();
    // The maximum is applied before the minimum, so the minimum wins when the two conflict; the
    // top-left corner is kept.
    if (BothSet(formMax)) {
        size = size.boundedTo(formMax);
    }
    if (BothSet(formMin)) {
        size = size.expandedTo(formMin);
    }
    return {dragged.topLeft(), size};
}

namespace {

// Left or top of a span placed at the start, centre or end of an area.
int Align(int areaStart, int areaLength, int length, int where) {
    switch (where) {
    case 0:
        return areaStart;
    case 1:
        return areaStart + (areaLength - length) / 2;
    default:
        return areaStart + areaLength - length;
    }
}

} // namespace

QRect FirstShowRect(const QRect& frame, QSize firstShowSize, QSize usable, const QRect& workArea,
                    TScalerFormPos pos) {
    // Uses the first-show size when both sides are set, otherwise the current frame size, bounded
    // to the usable size.
    const QSize size = (BothSet(firstShowSize) ? firstShowSize : frame.size()).boundedTo(usable);
    if (pos == rpDefault) {
        // Also moved right or down when it starts before the work area (a position saved
        // on a larger desktop), so the caption stays within reach.
        const int left =
            std::max(workArea.left(),
                     std::min(frame.left(), workArea.left() + workArea.width() - size.width()));
        // The max is taken after the min, so a window taller than the work area is aligned to its
        // top.
        const int top =
            std::max(workArea.top(),
                     std::min(frame.top(), workArea.top() + workArea.height() - size.height()));
        return {left, top, size.width(), size.height()};
    }
    // Positions counted from rpTopLeft form a 3×3 grid: index 4 gives column 1 and row 1, centred
    // on both axes.
    const int index = static_cast<int>(pos) - static_cast<int>(rpTopLeft);
    const int column = index % 3;
    const int row = index / 3;
    return {Align(workArea.left(), workArea.width(), size.width(), column),
            Align(workArea.top(), workArea.height(), size.height(), row), size.width(),
            size.height()};
}

QRect KeepInside(const QRect& frame, const QRect& monitor) {
    QRect moved = frame;
    // Only overflow past the right or bottom edge is moved back; the left and top edges are not
    // checked.
    if (moved.right() > monitor.right()) {
        moved.moveRight(monitor.right());
    }
    if (moved.bottom() > monitor.bottom()) {
        moved.moveBottom(monitor.bottom());
    }
    return moved;
}

QRect ReachSize(const QRect& frame, QSize maxSize) {
    // Keeps the top-left corner and takes the maximum size whole.
    return {frame.topLeft(), maxSize};
}

} // namespace scaling
