// TFormScaler: a non-visual component placed on a form that keeps every control of the
// form in proportion to the form's client area and to the screen's pixel density, limits
// the form to the usable monitor size and places it on its first show.
//
// Qt converts logical pixels to device pixels by the screen's device pixel ratio and
// reports the rest of the screen's density as its logical density (96 when the ratio
// covers it all). The scaler converts by that logical density only, so together the
// design geometry is converted exactly once. Fonts are kept as pixel sizes, which Qt
// does not convert by the logical density as it does point sizes.
#pragma once

#include "scaling/CtrlInfo.h"
#include "scaling/ScalingMath.h"

#include <QFont>
#include <QHash>
#include <QMargins>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

class QSplitter;
class QWidget;

namespace scaling {

class TFormScaler : public QObject {
    Q_OBJECT
public:
    using TExitResizeEvent = std::function<void(QObject* Sender, double XScale, double YScale)>;

    // Placed on `owner`, whose child it becomes.
    explicit TFormScaler(QWidget* owner);
    ~TFormScaler() override;

    // Published properties; the size values are window sizes, frame included.
    TScalerFormPos FormPos = rpDefault;
    int FormWidth = 0;
    int FormHeight = 0;
    int FormMaxWidth = 0;
    int FormMaxHeight = 0;
    int FormMinWidth = 0;
    int FormMinHeight = 0;
    bool ResizeFont = true;
    bool ValidTaskbar = true;
    TExitResizeEvent OnExitResize;

    QString NoResizeFntCtl() const { return FNoResizeFntCtl; }
    void SetNoResizeFntCtl(const QString& names);
    QString NoResizeCtl() const { return FNoResizeCtl; }
    void SetNoResizeCtl(const QString& names);
    bool Enabled() const { return FEnabled; }
    // Installs or removes the hook on the owner window at once.
    void SetEnabled(bool enabled);

    // Stored with the form: its client size and the pixel density at design time.
    int DesignFrmW = 0;
    int DesignFrmH = 0;
    int DesignDpiW = 96;
    int DesignDpiH = 96;

    // Called once when the form has been built: converts the design geometry to the
    // running density, builds the control records and installs the hook.
    void Loaded();
    // Takes controls created or destroyed at run time into account.
    void DynamicAdd();
    void DynamicDelete();

    const std::vector<TCtrlInfo>& Ctrls() const { return FCtrls; }
    const std::vector<TCtrlInfo>& ChildCtrls() const { return FChildCtrls; }
    const TCtrlInfo* FindCtrl(const QString& name) const;
    Factors PrevScale() const { return {FPrevScaleX, FPrevScaleY, FPrevScaleF}; }
    QSize RunDpi() const { return {FRunDpiW, FRunDpiH}; }
    bool IsResized() const { return FIsResized; }

    // Every scaler that has been loaded and not yet destroyed.
    static const std::vector<TFormScaler*>& ActiveScalers();
    static TFormScaler* ScalerOf(const QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCtrlInfo MakeRecord(QWidget* control, Ratios density, Ratios position,
                         const QString& parentName) const;
    TCtrlInfo MakeRunTimeRecord(QWidget* control, const QString& parentName) const;
    void RecordFrame(QWidget* frame, TCtrlInfo& frameRecord,
                     const std::function<TCtrlInfo(QWidget*)>& make);
    QWidget* FindControl(const TCtrlInfo& record) const;
    struct ComponentCounts {
        int controls = 0;
        int children = 0;
    };
    ComponentCounts CountComponentsNow() const;
    bool CountsChanged() const;
    void CountComponents();
    void ConvertOwnerSize(Ratios position);

    void Rescale(QSize client);
    void ApplyRecord(TCtrlInfo& record, Factors factors,
                     QHash<QSplitter*, QList<int>>& splitterSizes);
    void FixMaximised();
    void FirstShow();
    void PlaceOnScreen();
    void ApplyWindowLimits();
    QSize UsableSize() const;
    QRect WorkArea() const;

    QWidget* FOwner = nullptr;
    QString FOwnerName;
    int FOwnerWidth = 0;
    int FOwnerHeight = 0;
    int FRunDpiW = 0;
    int FRunDpiH = 0;
    QFont FOwnerFont; // its pixel size is the reference size of the form font
    QString FNoResizeFntCtl;
    QString FNoResizeCtl;
    QStringList FNoResizeFntCtls;
    QStringList FNoResizeCtls;
    std::vector<TCtrlInfo> FCtrls;
    std::vector<TCtrlInfo> FChildCtrls;
    int FCtlCnt = 0;
    int FChildCtlCnt = 0;
    double FPrevScaleX = 1.0;
    double FPrevScaleY = 1.0;
    double FPrevScaleF = 1.0;
    bool FIsResized = false;
    QSize FMaxSize;
    bool FEnabled = true;
    bool FLoaded = false;
    bool FHooked = false;
    bool FShown = false;
    bool FInRescale = false;
    QMargins FPlacedMargins; // the frame the first placement allowed for
    // The form's own size limits (client area) at the running density.
    QSize FDesignMinClient;
    QSize FDesignMaxClient;
};

} // namespace scaling
