// The scaling record of one control, found by the control's name.
#pragma once

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace scaling {

struct TCtrlInfo {
    QString Name;
    // Reference geometry: at the running density and the reference client size.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // Geometry and font size applied last.
    int OldLeft = 0;
    int OldTop = 0;
    int OldWidth = 0;
    int OldHeight = 0;
    int OldFontSize = 0;
    // Reference font; its pixel size is the reference size.
    QFont Font;
    bool ParentFont = false;
    bool OrgParentFont = false;
    // For controls inside a frame: the frame's name.
    QString ParentName;
    // For a frame: the number of components it owns.
    int ChildCtlCnt = 0;
    // Size limits at the reference size. A layout places the controls it manages, so
    // for those the limits carry the scaling.
    QSize MinSize;
    QSize MaxSize;
    // Sized to its content (a label's text): after each rescale it takes the size its
    // scaled font needs, and keeps only its position from the record.
    bool AutoSize = false;
    // The control the record was made for, so that each rescale need not search the whole
    // form by name for it. The name still decides: a control gone or renamed is looked up
    // again by the record's name.
    QPointer<QWidget> Control;
};

} // namespace scaling
