/*
 * Keeps a record of each control's reference geometry and font at the running density, and
 * reapplies them scaled whenever the owner's client area is resized. Loaded converts the design
 * geometry once and builds records for the form's controls (FCtrls) and for controls inside frames
 * (FChildCtrls). It then registers the scaler and hooks the owner's events. Rescale derives
 * factors from the client size, brings the records up to date when the component counts have
 * changed, and applies each record. Records are matched to controls by name, case-insensitively,
 * and the two name lists exclude controls from records or from font scaling. Loaded must run
 * first, since the hook is installed only once the scaler is loaded.
 */
#include "scaling/FormScaler.h"

#include "scaling/Frame.h"
#include "scaling/WidgetAccess.h"

#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace scaling {

namespace {

// A function-local static, so the list exists on first use; scalers join it in Loaded and leave it
// in the destructor.
std::vector<TFormScaler*>& Registry() {
    static std::vector<TFormScaler*> scalers;
    return scalers;
}

// Rounds the logical density to a whole dpi, so 143.9 becomes 144.
int Dpi(double dpi) {
    return static_cast<int>(std::lround(dpi));
}

// Divides by the ratio instead of multiplying: a ratio of 0.5 (96 design over 192 running) turns a
// limit of 200 into 400, while ScaleLimit passes 0 and "no maximum" through unchanged.
QSize ToRunDensityLimit(QSize limit, Ratios ratio) {
    return {ScaleLimit(limit.width(), 1.0 / ratio.x), ScaleLimit(limit.height(), 1.0 / ratio.y)};
}

QSize ScaledLimit(QSize limit, Factors factors) {
    return {ScaleLimit(limit.width(), factors.sx), ScaleLimit(limit.height(), factors.sy)};
}

// The menu bar is outside the client area: it keeps the toolkit's font, as a menu of the
// window frame would.
void KeepMenuFont(QWidget* form) {
    // Only a main window's menu widget is touched; any other owner leaves this a no-op.
    auto* window = qobject_cast<QMainWindow*>(form);
    if (QWidget* menu = window ? window->menuWidget() : nullptr) {
        QFont own = menu->font();
        // Marking every property as set on the menu's own font stops later changes of the form
        // font from reaching the menu.
        own.setResolveMask(QFont::AllPropertiesResolved);
        menu->setFont(own);
    }
}

} // namespace

// As a QObject child of the owner, the scaler is deleted with the form.
TFormScaler::TFormScaler(QWidget* owner) : QObject(owner), FOwner(owner) {
    setObjectName(QStringLiteral("FormScaler"));
}

TFormScaler::~TFormScaler() {
    // Drops the event filter before the scaler leaves the registry.
    SetEnabled(false);
    auto& scalers = Registry();
    // Erase-remove takes out this scaler's entry; a scaler that was never loaded is not in the
    // list, so nothing is removed.
    scalers.erase(std::remove(scalers.begin(), scalers.end(), this), scalers.end());
}

void TFormScaler::SetNoResizeFntCtl(const QString& names) {
    FNoResizeFntCtl = names;
    // The raw string backs the getter, and the parsed list serves every lookup.
    FNoResizeFntCtls = ParseNameList(names);
}

void TFormScaler::SetNoResizeCtl(const QString& names) {
    FNoResizeCtl = names;
    FNoResizeCtls = ParseNameList(names);
}

void TFormScaler::SetEnabled(bool enabled) {
    FEnabled = enabled;
    // The hook needs both flags; before Loaded there are no records, so enabling only stores the
    // wish and Loaded calls this again to act on it.
    const bool hook = enabled && FLoaded;
    // FHooked tracks whether the filter is installed, so a repeated call with the same outcome
    // changes nothing.
    if (hook == FHooked) {
        return;
    }
    FHooked = hook;
    if (hook) {
        FOwner->installEventFilter(this);
    } else {
        FOwner->removeEventFilter(this);
    }
}

const std::vector<TFormScaler*>& TFormScaler::ActiveScalers() {
    return Registry();
}

// Linear search over loaded scalers; a form whose scaler has not been loaded gives null.
TFormScaler* TFormScaler::ScalerOf(const QWidget* form) {
    for (TFormScaler* scaler : Registry()) {
        if (scaler->FOwner == form) {
            return scaler;
        }
    }
    return nullptr;
}

const TCtrlInfo* TFormScaler::FindCtrl(const QString& name) const {
    // Form-level records are searched before frame children, so a name present in both lists
    // resolves to the form's record.
    for (const auto* list : {&FCtrls, &FChildCtrls}) {
        for (const TCtrlInfo& record : *list) {
            if (record.Name.compare(name, Qt::CaseInsensitive) == 0) {
                return &record;
            }
        }
    }
    return nullptr;
}

void TFormScaler::Loaded() {
    if (FLoaded) {
        return;
    }
    // Set first, so a second call returns at once.
    FLoaded = true;
    // Layouts place most controls; let them stand where they are designed to.
    FOwner->ensurePolished();
    SettleLayouts(FOwner);

    // The reference client size is the stored design size unless a custom style is active, in
    // which case the current client size is taken.
    FOwnerWidth = DesignFrmW;
    FOwnerHeight = DesignFrmH;
    const QSize client = ClientSize(FOwner);
    if (CustomStyleActive()) {
        FOwnerWidth = client.width();
        FOwnerHeight = client.height();
    }

    const QScreen* screen = FOwner->screen();
    FRunDpiW = Dpi(screen->logicalDotsPerInchX());
    FRunDpiH = Dpi(screen->logicalDotsPerInchY());
    // The ratio is design over running: with 96 design and 144 running it is 0.667, and
    // ToRunDensity divides by it, so 12 becomes 18.
    const Ratios density{DensityRatio(DesignDpiW, FRunDpiW), DensityRatio(DesignDpiH, FRunDpiH)};

    // Only a loaded scaler is listed, so ScalerOf finds nothing for a form that is still being
    // built.
    Registry().push_back(this);
    FOwnerName = FOwner->objectName();
    FOwnerFont = FOwner->font();
    // The form font's reference pixel size, converted from the design density.
    FOwnerFont.setPixelSize(ToRunDensity(FontPixelSize(FOwnerFont, DesignDpiH), density.x));
    KeepMenuFont(FOwner);

    // PositionFactors gives the density ratios to a framed form, to a form with a first-show size,
    // or to a borderless maximised one; any other form gets a default Ratios.
    const Ratios position = PositionFactors(density, BorderStyleOf(FOwner),
                                            FormWidth > 0 || FormHeight > 0, FOwner->isMaximized());
    const auto make = [&](QWidget* control, const QString& parentName) {
        return MakeRecord(control, density, position, parentName);
    };
    // A control on the no-resize list gets no record at all, so it is never moved or given a new
    // font.
    for (QWidget* control : OwnedControls(FOwner)) {
        if (InNameList(FNoResizeCtls, control->objectName())) {
            continue;
        }
        FCtrls.push_back(make(control, QString()));
        // A frame keeps its own record, and its children are recorded in FChildCtrls with the
        // frame's name as their parent name.
        if (qobject_cast<TFrame*>(control)) {
            RecordFrame(control, FCtrls.back(),
                        [&](QWidget* child) { return make(child, control->objectName()); });
        }
    }
    // These counts are the baseline that CountsChanged compares against on each rescale.
    CountComponents();
    ConvertOwnerSize(position);
    // FixMaximised later uses this size for a maximised window.
    FMaxSize = UsableSize();
    ApplyWindowLimits();
    // Now that FLoaded is true, this installs the hook if the scaler is enabled.
    SetEnabled(FEnabled);
}

TCtrlInfo TFormScaler::MakeRecord(QWidget* control, Ratios density, Ratios position,
                                  const QString& parentName) const {
    TCtrlInfo record;
    record.Name = control->objectName();
    record.Control = control;
    record.ParentName = parentName;
    // Both flags start equal, and ApplyRecord compares against OrgParentFont to detect a later
    // switch.
    record.ParentFont = record.OrgParentFont = UsesParentFont(control);
    record.AutoSize = IsSizedToContent(control);
    // Unless the control uses its parent's font, the size read at the design density is converted
    // and applied at once. A parent-font control keeps the unconverted size in its record.
    int size = FontPixelSize(control->font(), DesignDpiH);
    if (!record.ParentFont) {
        size = ToRunDensity(size, density.x);
        ApplyFontSize(control, control->font(), size);
    }
    record.Font = control->font();
    record.Font.setPixelSize(size);
    record.OldFontSize = size;

    // Reference and last-applied geometry start equal, both converted by the position factors.
    const QRect geometry = ToRunDensity(control->geometry(), position);
    record.Left = record.OldLeft = geometry.left();
    record.Top = record.OldTop = geometry.top();
    record.Width = record.OldWidth = geometry.width();
    record.Height = record.OldHeight = geometry.height();
    // Limits are converted the same way and are scaled by the factors on each rescale.
    record.MinSize = ToRunDensityLimit(control->minimumSize(), position);
    record.MaxSize = ToRunDensityLimit(control->maximumSize(), position);
    return record;
}

// A control that appears at run time stays where it was put at the current scale.
TCtrlInfo TFormScaler::MakeRunTimeRecord(QWidget* control, const QString& parentName) const {
    // Reference values are the current values divided by the last factors. A control 150 wide at
    // FPrevScaleX 1.5 gets Width 100, so the next rescale at 1.5 gives it 150 again.
    TCtrlInfo record;
    record.Name = control->objectName();
    record.Control = control;
    record.ParentName = parentName;
    record.ParentFont = record.OrgParentFont = UsesParentFont(control);
    record.AutoSize = IsSizedToContent(control);
    // Read at the control's own density, because this font was set at run time and not at design
    // time.
    const int size = FontPixelSize(control->font(), control->logicalDpiY());
    record.Font = control->font();
    record.Font.setPixelSize(Unscale(size, FPrevScaleF));
    record.OldFontSize = size;

    const QRect now = control->geometry();
    record.Left = Unscale(now.left(), FPrevScaleX);
    record.Top = Unscale(now.top(), FPrevScaleY);
    record.Width = Unscale(now.width(), FPrevScaleX);
    record.Height = Unscale(now.height(), FPrevScaleY);
    record.OldLeft = now.left();
    record.OldTop = now.top();
    record.OldWidth = now.width();
    record.OldHeight = now.height();
    // ToRunDensityLimit divides by these ratios, so at 1.5 a maximum of 300 becomes a reference of
    // 200.
    const Ratios current{FPrevScaleX, FPrevScaleY};
    record.MinSize = ToRunDensityLimit(control->minimumSize(), current);
    record.MaxSize = ToRunDensityLimit(control->maximumSize(), current);
    return record;
}

void TFormScaler::RecordFrame(QWidget* frame, TCtrlInfo& frameRecord,
                              const std::function<TCtrlInfo(QWidget*)>& make) {
    const QList<QWidget*> children = OwnedControls(frame);
    // The count includes children on the no-resize list, while those children get no record.
    frameRecord.ChildCtlCnt = static_cast<int>(children.size());
    for (QWidget* child : children) {
        if (!InNameList(FNoResizeCtls, child->objectName())) {
            FChildCtrls.push_back(make(child));
        }
    }
}

QWidget* TFormScaler::FindControl(const TCtrlInfo& record) const {
    // The cached pointer is used only while it still carries the record's name; a deleted control
    // clears the QPointer.
    if (record.Control && record.Control->objectName() == record.Name) {
        return record.Control;
    }
    // An empty parent name marks a form-level record, searched from the owner.
    if (record.ParentName.isEmpty()) {
        return FOwner->findChild<QWidget*>(record.Name);
    }
    auto* frame = FOwner->findChild<TFrame*>(record.ParentName);
    // If the named frame is gone the result is null, and DynamicDelete then drops the record.
    return frame ? frame->findChild<QWidget*>(record.Name) : nullptr;
}

TFormScaler::ComponentCounts TFormScaler::CountComponentsNow() const {
    ComponentCounts counts;
    const QList<QWidget*> controls = OwnedControls(FOwner);
    // All owned controls are counted, including excluded ones, matching how the baseline was
    // taken.
    counts.controls = static_cast<int>(controls.size());
    for (QWidget* control : controls) {
        if (qobject_cast<TFrame*>(control)) {
            counts.children += static_cast<int>(OwnedControls(control).size());
        }
    }
    return counts;
}

void TFormScaler::CountComponents() {
    const ComponentCounts counts = CountComponentsNow();
    FCtlCnt = counts.controls;
    FChildCtlCnt = counts.children;
}

bool TFormScaler::CountsChanged() const {
    const ComponentCounts counts = CountComponentsNow();
    // Only a difference in either count makes Rescale reconcile the records.
    return counts.controls != FCtlCnt || counts.children != FChildCtlCnt;
}

void TFormScaler::DynamicAdd() {
    for (QWidget* control : OwnedControls(FOwner)) {
        const QString name = control->objectName();
        if (InNameList(FNoResizeCtls, name)) {
            continue;
        }
        // FindCtrl searches both lists, so a name already recorded anywhere is not added again.
        if (!FindCtrl(name)) {
            FCtrls.push_back(MakeRunTimeRecord(control, QString()));
        }
        // A frame's children are checked even when the frame itself was already recorded, so
        // controls added inside a known frame are picked up.
        if (qobject_cast<TFrame*>(control)) {
            for (QWidget* child : OwnedControls(control)) {
                if (!InNameList(FNoResizeCtls, child->objectName()) &&
                    !FindCtrl(child->objectName())) {
                    FChildCtrls.push_back(MakeRunTimeRecord(child, name));
                }
            }
        }
    }
    // Resets the baseline, so the next rescale skips reconciliation until the counts change again.
    CountComponents();
}

void TFormScaler::DynamicDelete() {
    for (auto* list : {&FCtrls, &FChildCtrls}) {
        // Every record whose control can no longer be found, either by pointer or by name, is
        // removed from its list.
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [this](const TCtrlInfo& r) { return !FindControl(r); }),
                    list->end());
    }
    CountComponents();
}

// Qt has no form scaling of its own by the logical density, so the scaler converts the
// form's client size and its size limits with the controls.
void TFormScaler::ConvertOwnerSize(Ratios position) {
    // The owner's limits are window sizes that include the menu bar, so its height is taken off to
    // get client limits, with the minimum clamped at zero.
    const int menu = MenuHeight(FOwner);
    const QSize toClient(0, menu);
    FDesignMinClient =
        ToRunDensityLimit((FOwner->minimumSize() - toClient).expandedTo({0, 0}), position);
    const QSize max = FOwner->maximumSize();
    // An unbounded maximum height keeps its value instead of losing the menu height, so "no
    // maximum" stays recognisable.
    FDesignMaxClient = ToRunDensityLimit(
        {max.width(), max.height() >= QWIDGETSIZE_MAX ? max.height() : max.height() - menu},
        position);
    const QSize client = ClientSize(FOwner);
    const QSize converted(ToRunDensity(client.width(), position.x),
                          ToRunDensity(client.height(), position.y));
    // The limits are lifted before the resize so the unconverted limits cannot clip the converted
    // size; ApplyWindowLimits sets the converted limits afterwards in Loaded.
    if (converted != client) {
        ApplyLimits(FOwner, {}, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        FOwner->resize(WindowSizeFor(FOwner, converted));
    }
}

void TFormScaler::Rescale(QSize client) {
    // This guard stops nested passes when moving controls or the FixMaximised resize sends a
    // Resize event back through the filter.
    if (FInRescale) {
        return;
    }
    FInRescale = true;
    // The client-to-reference ratio times the density ratio: a client 1200 wide against a
    // reference of 800, at 96 design and 144 running, gives 1.5 × 0.667 = 1.0.
    const Factors factors = ScaleFactors(client, {FOwnerWidth, FOwnerHeight},
                                         {DesignDpiW, DesignDpiH}, {FRunDpiW, FRunDpiH});
    if (CountsChanged()) {
        // Records of controls that are gone are removed first, and the add pass then recounts, so
        // the counts match for the next check.
        DynamicDelete();
        DynamicAdd();
    }
    if (ResizeFont && !InNameList(FNoResizeFntCtls, FOwnerName)) {
        // The form font is scaled from its reference size each pass, so rounding never builds up.
        ApplyFontSize(FOwner, FOwnerFont, ScaleFormFont(FOwnerFont.pixelSize(), factors.sf));
    }

    // Controls do not repaint one by one while they move.
    const bool updates = FOwner->updatesEnabled();
    FOwner->setUpdatesEnabled(false);
    // Gathers each splitter's pane sizes during the pass and applies them only after the layouts
    // settle.
    QHash<QSplitter*, QList<int>> splitterSizes;
    for (TCtrlInfo& record : FCtrls) {
        ApplyRecord(record, factors, splitterSizes);
    }
    for (TCtrlInfo& record : FChildCtrls) {
        ApplyRecord(record, factors, splitterSizes);
    }
    // Stored only after every record is applied, because ApplyRecord uses the previous pass's font
    // factor to rebuild a font reference.
    FPrevScaleX = factors.sx;
    FPrevScaleY = factors.sy;
    FPrevScaleF = factors.sf;
    RefreshInheritedFonts(FOwner);
    // Splitters share out their room once the layouts have given them their size.
    SettleLayouts(FOwner);
    for (auto it = splitterSizes.begin(); it != splitterSizes.end(); ++it) {
        it.key()->setSizes(it.value());
    }
    FOwner->setUpdatesEnabled(updates);

    FixMaximised();
    if (OnExitResize) {
        OnExitResize(this, factors.sx, factors.sy);
    }
    // Lets FirstShow skip its own rescale when one has already run.
    FIsResized = true;
    FInRescale = false;
}

void TFormScaler::ApplyRecord(TCtrlInfo& record, Factors factors,
                              QHash<QSplitter*, QList<int>>& splitterSizes) {
    QWidget* control = FindControl(record);
    // The name list is checked again here because it can change after the records were built.
    if (!control || InNameList(FNoResizeCtls, record.Name)) {
        return;
    }
    const bool parentFont = UsesParentFont(control);
    // When a control has switched between its own font and its parent's, the reference is rebuilt
    // from the current size: 18 px at a previous factor of 1.5 gives 12. A factor of 0 skips the
    // rebuild.
    if (parentFont != record.OrgParentFont && FPrevScaleF != 0.0) {
        const int current = FontPixelSize(control->font(), control->logicalDpiY());
        record.Font.setPixelSize(RebaseFont(current, FPrevScaleF));
        record.OrgParentFont = parentFont;
    }
    record.ParentFont = parentFont;
    if (ResizeFont && !InNameList(FNoResizeFntCtls, record.Name)) {
        // Scaled from the reference size each pass, not from the last applied size, so truncation
        // does not shrink fonts pass after pass.
        const int size = ScaleControlFont(record.Font.pixelSize(), factors.sf);
        // A control on its parent's font takes the parent's again, whatever it was given.
        if (!parentFont) {
            ApplyFontSize(control, record.Font, size);
        }
        record.OldFontSize = size;
    }

    // ScaleGeometry turns any value that rounds to 0 into 1.
    QRect geometry = ScaleGeometry({record.Left, record.Top, record.Width, record.Height},
                                   factors.sx, factors.sy);
    // Limits are set before any geometry, so the new geometry is clamped by the new limits and not
    // the old ones.
    ApplyLimits(control, ScaledLimit(record.MinSize, factors),
                ScaledLimit(record.MaxSize, factors));
    if (record.AutoSize) {
        // Taken after the font and limits are applied, so the hint reflects the scaled font; only
        // the position is kept from the record.
        geometry.setSize(control->sizeHint());
    }
    switch (PlacementOf(control)) {
    case Placement::free:
        control->setGeometry(geometry);
        break;
    case Placement::splitter: {
        auto* splitter = static_cast<QSplitter*>(control->parentWidget());
        QList<int>& sizes = splitterSizes[splitter];
        if (sizes.isEmpty()) {
            // Starts from the splitter's current sizes the first time it is met, so panes without
            // a record keep their size.
            sizes = splitter->sizes();
        }
        const int index = splitter->indexOf(control);
        // A control not found in the splitter, or at an index beyond the list, leaves the sizes
        // untouched.
        if (index >= 0 && index < sizes.size()) {
            sizes[index] =
                splitter->orientation() == Qt::Horizontal ? geometry.width() : geometry.height();
        }
        break;
    }
    case Placement::layout:
        break; // the layout places it within its scaled limits
    }
    // Stores the computed geometry even when a layout or splitter placed the control elsewhere.
    record.OldLeft = geometry.left();
    record.OldTop = geometry.top();
    record.OldWidth = geometry.width();
    record.OldHeight = geometry.height();
}

} // namespace scaling
