// TFormScaler on forms built for the purpose: conversion to the running density, rescaling
// with its rules for fonts, exclusions, parent fonts, frames and run-time controls, the
// hook switched off and on, the global list, and the window's limits and first placement.
// ctest runs it at 96 and, with Qt's own scaling off, at 144 pixels per inch.
#include "scaling/FormScaler.h"
#include "scaling/Frame.h"
#include "support/OffscreenScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using scaling::TFormScaler;

namespace {

// The design size of the form's client area in pixels at 96 pixels per inch; every expected
// geometry below derives from it.
constexpr QSize kDesign{400, 300};

// 8 points at 96 pixels per inch is 8 × 96 / 72 ≈ 10.7 pixels, which the tests expect as 11.
QFont EightPoint() {
    return QFont(QStringLiteral("DejaVu Sans"), 8);
}

// The font is set explicitly, so the field has a font of its own instead of following its
// parent's; the label made later does not.
QLineEdit* Field(QWidget* parent, const char* name, QRect geometry) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(EightPoint());
    field->setGeometry(geometry);
    return field;
}

// QFontInfo gives the pixel size actually resolved, even for a font set in points, whose
// pixelSize() is -1.
int PixelSize(const QWidget* widget) {
    return QFontInfo(widget->font()).pixelSize();
}

// A form designed at 400 x 300 pixels at 96 pixels per inch.
struct TestForm {
    // The form owns every control made here and also the scaler, which is created with the form as
    // its parent, so all of them go when TestForm does.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TFormScaler* scaler = nullptr;

    // The exclusions and `configure` all run before Loaded, so hooks such as OnExitResize are
    // already set when Loaded is called.
    explicit TestForm(const std::function<void(TFormScaler&)>& configure = {}) {
        form->setObjectName(QStringLiteral("frmTest"));
        form->setFont(EightPoint());
        form->resize(kDesign);
        Field(form.get(), "edtA", {100, 50, 100, 21});
        Field(form.get(), "edtZero", {0, 0, 50, 21});
        Field(form.get(), "edtFixed", {10, 100, 80, 21});
        Field(form.get(), "edtKeepFont", {10, 150, 80, 21});
        auto* label = new QLabel(QStringLiteral("x"), form.get());
        label->setObjectName(QStringLiteral("lblParent")); // takes the form's font
        label->setGeometry(10, 200, 100, 40);
        // A frame with one field of its own, which gives the scaler a child record that names its
        // parent.
        auto* frame = new scaling::TFrame(form.get());
        frame->setObjectName(QStringLiteral("frmPart"));
        frame->setGeometry(200, 100, 150, 100);
        Field(frame, "edtInFrame", {10, 10, 100, 21});

        scaler = new TFormScaler(form.get());
        scaler->DesignFrmW = kDesign.width();
        scaler->DesignFrmH = kDesign.height();
        scaler->SetNoResizeCtl(QStringLiteral("edtFixed"));
        scaler->SetNoResizeFntCtl(QStringLiteral("edtKeepFont"));
        if (configure) {
            configure(*scaler);
        }
        scaler->Loaded();
    }

    template <typename T = QWidget>
    T* find(const char* name) const {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QRect at(const char* name) const { return find(name)->geometry(); }
    void show() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // The client size at the running density times a factor.
    void scaleBy(double x, double y) {
        const QSize run = scaler->RunDpi();
        form->resize(qRound(kDesign.width() * run.width() / 96.0 * x),
                     qRound(kDesign.height() * run.height() / 96.0 * y));
    }
};

// Compares the primary screen's horizontal logical density; tests bound to one density are skipped
// at the other.
bool At(int dpi) {
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX() == dpi;
}

} // namespace

// QtTest runs these slots in the order declared, and the _data slot supplies the rows for the slot
// of the same name.
class FormScalerTest : public QObject {
    Q_OBJECT
private slots:
    void designSizeAt96KeepsEveryGeometry();
    void at144TheDesignIsConvertedOnce();
    void widerOnlyMovesAndWidensButKeepsFonts();
    void exclusionsKeepGeometryOrFont();
    void controlsOnTheParentFontFollowTheForm();
    void parentFontsFollowUnderAStyleSheet();
    void controlsInAFrameHaveRecordsOfTheirOwn();
    void controlsAddedAndRemovedAtRunTime();
    void aRecordFollowsTheNameNotTheControl();
    void disabledScalerLeavesTheControlsAlone();
    void screenUpdatesAreFrozenWhileControlsMove();
    void onExitResizeReportsTheFactors();
    void activeScalersListTheLoadedOnes();
    void layoutsAndSplittersFollowTheirScaledLimits();
    void firstShowFitsAndPlacesTheWindow_data();
    void firstShowFitsAndPlacesTheWindow();
    void formLimitsBoundTheWindow();
};

void FormScalerTest::designSizeAt96KeepsEveryGeometry() {
    if (!At(96)) {
        QSKIP("96 pixels per inch only");
    }
    TestForm t;
    t.show();
    QCOMPARE(t.at("edtA"), QRect(100, 50, 100, 21));
    QCOMPARE(t.at("edtZero"), QRect(1, 1, 50, 21)); // a control at 0 moves to 1
    QCOMPARE(t.at("edtInFrame"), QRect(10, 10, 100, 21));
    QCOMPARE(PixelSize(t.find("edtA")), 11);
    QCOMPARE(t.find("edtA")->font().pointSize(), 8); // an unchanged size is left as designed
    // The scaler reports itself resized once the form is shown, even at the design size.
    QVERIFY(t.scaler->IsResized());
}

void FormScalerTest::at144TheDesignIsConvertedOnce() {
    if (!At(144)) {
        QSKIP("144 pixels per inch only");
    }
    TestForm t;
    QCOMPARE(t.scaler->RunDpi(), QSize(144, 144));
    // Converted at Loaded, before showing: 400 × 144 / 96 = 600 and 300 × 1.5 = 450.
    QCOMPARE(t.form->size(), QSize(600, 450)); // the client size converted with the controls
    t.show();
    // Heights are rounded: 21 × 1.5 = 31.5 becomes 32.
    QCOMPARE(t.at("edtA"), QRect(150, 75, 150, 32)); // 100 wide becomes 150
    // The converted size counts as scale 1, not 1.5.
    QCOMPARE(t.scaler->PrevScale().sx, 1.0);
    QCOMPARE(t.scaler->PrevScale().sy, 1.0);
    // 11 × 1.5 = 16.5, rounded up to 17.
    QCOMPARE(t.find("edtA")->font().pixelSize(), 17); // 11 pixels at 96
    QCOMPARE(t.at("edtInFrame"), QRect(15, 15, 150, 32));
}

void FormScalerTest::widerOnlyMovesAndWidensButKeepsFonts() {
    TestForm t;
    t.show();
    const QRect before = t.at("edtA");
    const int font = PixelSize(t.find("edtA"));
    // Only the width doubles. The font factor stays 1, so fonts do not change.
    t.scaleBy(2.0, 1.0);
    QCOMPARE(t.scaler->PrevScale().sf, 1.0);
    const QRect after = t.at("edtA");
    QCOMPARE(after.x(), before.x() * 2);
    QCOMPARE(after.width(), before.width() * 2);
    QCOMPARE(after.y(), before.y());
    QCOMPARE(after.height(), before.height());
    QCOMPARE(PixelSize(t.find("edtA")), font);
}

void FormScalerTest::exclusionsKeepGeometryOrFont() {
    TestForm t;
    t.show();
    const QRect fixed = t.at("edtFixed");
    const int fixedFont = PixelSize(t.find("edtFixed"));
    const QRect keepFont = t.at("edtKeepFont");
    const int keptFont = PixelSize(t.find("edtKeepFont"));
    // The font in the record is the reference that the scaled font is computed from.
    const int reference = t.scaler->FindCtrl(QStringLiteral("edtA"))->Font.pixelSize();
    QVERIFY(!t.scaler->FindCtrl(QStringLiteral("edtFixed")));

    t.scaleBy(0.5, 0.5);
    QCOMPARE(t.at("edtFixed"), fixed);
    QCOMPARE(PixelSize(t.find("edtFixed")), fixedFont);
    QCOMPARE(t.at("edtKeepFont").width(), qRound(keepFont.width() * 0.5));
    QCOMPARE(PixelSize(t.find("edtKeepFont")), keptFont);
    // The reference is halved with integer division, so a reference of 11 gives 5, not 6.
    QCOMPARE(t.find("edtA")->font().pixelSize(), reference / 2); // truncated
}

void FormScalerTest::controlsOnTheParentFontFollowTheForm() {
    TestForm t;
    t.show();
    t.scaleBy(0.5, 0.5);
    const auto* label = t.find("lblParent");
    QVERIFY(!label->testAttribute(Qt::WA_SetFont)); // still on its parent's font
    QCOMPARE(label->font(), t.form->font());
    // The form's font reference is 11 at 96 pixels per inch and 17 at 144, scaled and rounded as
    // in the conversion test.
    const int formReference = qRound(11 * t.scaler->RunDpi().height() / 96.0);
    // Unlike a control's font, the form font is rounded: 11 / 2 = 5.5 becomes 6 through (11 + 1) /
    // 2, and at 144, 17 / 2 = 8.5 becomes 9.
    QCOMPARE(t.form->font().pixelSize(), (formReference + 1) / 2); // rounded: 5.5 -> 6
}

// An application style sheet fixes a widget's inherited font when it is polished; the
// scaled form font must still reach widgets that have no record (no name) of their own.
void FormScalerTest::parentFontsFollowUnderAStyleSheet() {
    // The style sheet applies to the whole application. It is cleared after the inner scope has
    // destroyed the form.
    qApp->setStyleSheet(QStringLiteral("QLabel { color: navy; }"));
    {
        TestForm t;
        auto* holder = new QWidget(t.form.get());
        holder->setGeometry(10, 250, 200, 40);
        // Neither the holder nor the label has a name, so neither has a record of its own, and
        // only the form font can reach them.
        auto* unnamed = new QLabel(QStringLiteral("sem nome"), holder);
        t.show();
        t.scaleBy(0.5, 0.5);
        QCOMPARE(QFontInfo(unnamed->font()).pixelSize(), t.form->font().pixelSize());
        QCOMPARE(t.find("lblParent")->font().pixelSize(), t.form->font().pixelSize());
    }
    qApp->setStyleSheet(QString());
}

void FormScalerTest::controlsInAFrameHaveRecordsOfTheirOwn() {
    TestForm t;
    t.show();
    const auto* frame = t.scaler->FindCtrl(QStringLiteral("frmPart"));
    QVERIFY(frame);
    // The frame's record counts its one field, and that field's record is the single child record,
    // which names the frame as its parent.
    QCOMPARE(frame->ChildCtlCnt, 1);
    QCOMPARE(t.scaler->ChildCtrls().size(), std::size_t(1));
    QCOMPARE(t.scaler->ChildCtrls().front().ParentName, QStringLiteral("frmPart"));
    QVERIFY(!t.scaler->FindCtrl(QStringLiteral("edtInFrame"))->ParentName.isEmpty());
    const QRect before = t.at("edtInFrame");
    t.scaleBy(0.5, 0.5);
    QCOMPARE(t.at("edtInFrame").width(), qRound(before.width() * 0.5));
    // The frame's width is scaled from the width stored in its record, not from its current
    // geometry.
    QCOMPARE(t.at("frmPart").width(), qRound(t.scaler->FindCtrl("frmPart")->Width * 0.5));
}

void FormScalerTest::controlsAddedAndRemovedAtRunTime() {
    TestForm t;
    t.show();
    t.scaleBy(0.5, 0.5);
    // Made at half scale: its reference is twice what it is now.
    Field(t.form.get(), "edtLate", {20, 20, 40, 10})->show();
    t.scaleBy(1.0, 1.0);
    QVERIFY(t.scaler->FindCtrl(QStringLiteral("edtLate")));
    // Back at scale 1 the late field's 20,20,40,10 doubles to 40,40,80,20.
    QCOMPARE(t.at("edtLate"), QRect(40, 40, 80, 20));

    // Deleting edtA drops its record at the next rescale, while the late field keeps its record.
    delete t.find("edtA");
    t.scaleBy(0.8, 0.8);
    QVERIFY(!t.scaler->FindCtrl(QStringLiteral("edtA")));
    QVERIFY(t.scaler->FindCtrl(QStringLiteral("edtLate")));
}

// A record is found by its control's name: a control put in place of another under the same
// name takes the record over, and a control renamed no longer has one.
void FormScalerTest::aRecordFollowsTheNameNotTheControl() {
    TestForm t;
    t.show();
    delete t.find("edtA");
    // A new field under the old name, placed at 0,0,10,10, is given edtA's designed geometry at
    // half scale; at 96 pixels per inch, half(100, 96) = 50.
    Field(t.form.get(), "edtA", {0, 0, 10, 10})->show();
    t.find("edtZero")->setObjectName(QStringLiteral("edtRenamed"));
    const QRect renamed = t.at("edtRenamed");
    t.scaleBy(0.5, 0.5);
    const QSize run = t.scaler->RunDpi();
    const auto half = [](int designed, int dpi) { return qRound(designed * dpi / 96.0 * 0.5); };
    QCOMPARE(t.at("edtA"), QRect(half(100, run.width()), half(50, run.height()),
                                 half(100, run.width()), half(21, run.height())));
    // edtRenamed has no record, so it keeps exactly the geometry it had.
    QCOMPARE(t.at("edtRenamed"), renamed);
}

void FormScalerTest::disabledScalerLeavesTheControlsAlone() {
    TestForm t;
    t.show();
    const QRect before = t.at("edtA");
    // While the scaler is disabled, the resize below leaves the controls as they were.
    t.scaler->SetEnabled(false);
    t.scaleBy(0.5, 0.5);
    QCOMPARE(t.at("edtA"), before);
    t.scaler->SetEnabled(true);
    // 0.6 instead of 0.5 makes the height differ from the current size, because a resize to the
    // same size produces no resize at all.
    t.scaleBy(0.5, 0.6);
    QCOMPARE(t.at("edtA").width(), qRound(before.width() * 0.5));
}

// Records whether the form repainted while a control was being moved.
class MoveWatcher : public QObject {
public:
    // Counts the Move and Resize events of the control it is installed on and, among them, those
    // delivered while the form still had updates enabled.
    explicit MoveWatcher(QWidget* form) : form_(form) {}
    int moves = 0;
    int movesWhileUpdating = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            ++moves;
            movesWhileUpdating += form_->updatesEnabled() ? 1 : 0;
        }
        // Returns false, so each event still reaches the control.
        return false;
    }

private:
    QWidget* form_;
};

void FormScalerTest::screenUpdatesAreFrozenWhileControlsMove() {
    TestForm t;
    t.show();
    MoveWatcher watcher(t.form.get());
    t.find("edtA")->installEventFilter(&watcher);
    t.scaleBy(0.5, 0.5);
    QVERIFY(watcher.moves > 0);
    QCOMPARE(watcher.movesWhileUpdating, 0);
    // None of the counted moves happened with updates on, and updates are switched back on once
    // the rescale is over.
    QVERIFY(t.form->updatesEnabled());
}

void FormScalerTest::onExitResizeReportsTheFactors() {
    QObject* sender = nullptr;
    double x = 0;
    double y = 0;
    TestForm t([&](TFormScaler& s) {
        // Set through configure, so the hook is in place before Loaded.
        s.OnExitResize = [&](QObject* Sender, double XScale, double YScale) {
            sender = Sender;
            x = XScale;
            y = YScale;
        };
    });
    t.show();
    t.scaleBy(0.5, 0.8);
    QCOMPARE(sender, t.scaler);
    // The factors are relative to the converted size, so they equal the scaleBy arguments at
    // either density.
    QCOMPARE(x, 0.5);
    QCOMPARE(y, 0.8);
}

void FormScalerTest::activeScalersListTheLoadedOnes() {
    QWidget unloaded;
    // Never loaded, so never listed; it is owned by `unloaded` and goes with it.
    auto* idle = new TFormScaler(&unloaded);
    QVERIFY(std::find(TFormScaler::ActiveScalers().begin(), TFormScaler::ActiveScalers().end(),
                      idle) == TFormScaler::ActiveScalers().end());
    TFormScaler* loaded = nullptr;
    {
        TestForm t;
        loaded = t.scaler;
        // ScalerOf finds a loaded form's scaler, while the form whose scaler was never loaded
        // gives nullptr.
        QCOMPARE(TFormScaler::ScalerOf(t.form.get()), loaded);
        QCOMPARE(TFormScaler::ScalerOf(&unloaded), nullptr);
    }
    // Once TestForm's scope ends, the form and its scaler are gone, and so is the scaler's entry
    // in the list.
    QVERIFY(std::find(TFormScaler::ActiveScalers().begin(), TFormScaler::ActiveScalers().end(),
                      loaded) == TFormScaler::ActiveScalers().end());
}

// A layout places its widgets itself: the scaler scales their fixed and least sizes, and
// the splitter's division.
void FormScalerTest::layoutsAndSplittersFollowTheirScaledLimits() {
    QWidget form;
    form.resize(kDesign);
    auto* column = new QVBoxLayout(&form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QWidget(&form);
    strip->setObjectName(QStringLiteral("pnlStrip"));
    strip->setFixedHeight(20);
    column->addWidget(strip);
    auto* splitter = new QSplitter(&form);
    splitter->setObjectName(QStringLiteral("splMain"));
    column->addWidget(splitter, 1);
    auto* left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("pnlLeft"));
    left->setMinimumWidth(100);
    auto* right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("pnlRight"));
    splitter->setStretchFactor(1, 1);
    // 240 for the left pane plus 160 less the handle for the right pane fill the 400-pixel width;
    // stretch factor 1 on the right pane gives it any extra space.
    splitter->setSizes({240, 160 - splitter->handleWidth()});
    auto* scaler = new TFormScaler(&form);
    scaler->DesignFrmW = kDesign.width();
    scaler->DesignFrmH = kDesign.height();
    scaler->Loaded();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int leftAtDesign = left->width();
    const int stripAtDesign = strip->height();

    form.resize(form.size() / 2);
    // The strip's fixed height of 20 halves to 10 with the form.
    QCOMPARE(strip->height(), stripAtDesign / 2);
    // The splitter divides space by its own rules, so the left pane may miss half its width by up
    // to 2 pixels.
    QVERIFY(std::abs(left->width() - leftAtDesign / 2) <= 2);
    // The minimum is scaled from the minimum stored in the record, so 100 becomes 50.
    QCOMPARE(left->minimumWidth(), scaler->FindCtrl("pnlLeft")->MinSize.width() / 2);
    form.resize(form.size() * 2);
    // Doubling back restores the fixed height exactly.
    QCOMPARE(strip->height(), stripAtDesign);
    QVERIFY(std::abs(left->width() - leftAtDesign) <= 2);
}

// The rows are set against the 1280 × 1024 screen made in main. 1100 + 400 passes the right edge,
// 1500 × 1400 is larger than the whole screen, and the last row asks for the middle placement.
void FormScalerTest::firstShowFitsAndPlacesTheWindow_data() {
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("formPos");
    QTest::addColumn<QString>("expect");
    QTest::newRow("fits, stays") << QRect(100, 80, 400, 300) << int(scaling::rpDefault)
                                 << QStringLiteral("stays");
    QTest::newRow("past the corner, moved back")
        << QRect(1100, 900, 400, 300) << int(scaling::rpDefault) << QStringLiteral("inside");
    QTest::newRow("larger than the screen, cut")
        << QRect(0, 0, 1500, 1400) << int(scaling::rpDefault) << QStringLiteral("inside");
    QTest::newRow("centred") << QRect(0, 0, 400, 300) << int(scaling::rpMiddleCenter)
                             << QStringLiteral("centred");
}

void FormScalerTest::firstShowFitsAndPlacesTheWindow() {
    QFETCH(QRect, designed);
    QFETCH(int, formPos);
    QFETCH(QString, expect);
    QWidget form;
    form.setGeometry(designed);
    auto* scaler = new TFormScaler(&form);
    scaler->DesignFrmW = designed.width();
    scaler->DesignFrmH = designed.height();
    scaler->FormPos = static_cast<scaling::TScalerFormPos>(formPos);
    scaler->Loaded();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect usable = form.screen()->availableGeometry();
    // In every row the whole window, frame included, must end up within the screen's usable area.
    QVERIFY(usable.contains(form.frameGeometry()));
    if (expect == QLatin1String("stays")) {
        QCOMPARE(form.geometry().topLeft(), designed.topLeft());
    } else if (expect == QLatin1String("centred")) {
        QVERIFY((form.frameGeometry().center() - usable.center()).manhattanLength() <= 2);
    } else {
        // The comparison holds only when the right edge does not pass the usable area's right
        // edge.
        QCOMPARE(form.frameGeometry().right(),
                 std::min(usable.right(), form.frameGeometry().right()));
    }
}

// The form's own limits stay within the usable screen, and its set limits bound the window.
void FormScalerTest::formLimitsBoundTheWindow() {
    QWidget form;
    // A fixed size larger than the 1280 × 1024 screen in both directions.
    form.setFixedSize(2000, 1500);
    auto* scaler = new TFormScaler(&form);
    scaler->DesignFrmW = 2000;
    scaler->DesignFrmH = 1500;
    // The width is bounded by the set limit of 900. The height limit of 5000 is above the screen,
    // so the usable screen bounds the height instead.
    scaler->FormMaxWidth = 900;
    scaler->FormMaxHeight = 5000;
    scaler->Loaded();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect usable = form.screen()->availableGeometry();
    QVERIFY(form.frameGeometry().width() <= 900);
    QVERIFY(form.frameGeometry().height() <= usable.height());
    // Whatever limits apply, the minimum may not exceed the maximum.
    QVERIFY(form.minimumSize().width() <= form.maximumSize().width());
    QVERIFY(form.minimumSize().height() <= form.maximumSize().height());
}

int main(int argc, char* argv[]) {
    // Made before the QApplication; the placement rows are chosen against its 1280 × 1024 size.
    scalingtest::OffscreenScreen monitor(1280, 1024);
    QApplication application(argc, argv);
    FormScalerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormScalerTest.moc"
