// The arithmetic of form scaling as tables: density conversion, scale factors, the
// rounding and truncation of geometry and fonts, name lists and the window's limits.
#include "scaling/ScalingMath.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace scaling;

namespace {

struct DensityCase {
    int designDpi;
    int runDpi;
    int designValue;
    int runValue;
};

void PrintTo(const DensityCase& c, std::ostream* out) {
    *out << c.designValue << " at " << c.designDpi << " dpi -> " << c.runValue << " at " << c.runDpi
         << " dpi";
}

class DensityConversion : public ::testing::TestWithParam<DensityCase> {};

// DensityRatio(96, 144) is 96/144, the design density over the running one, so every row's
// expected value is the design value divided by this ratio and then rounded: 100 / (2/3) = 150,
// and 621 / (2/3) = 931.5 becomes 932.
TEST_P(DensityConversion, RoundsTheDesignValueAtTheRunningDensity) {
    const DensityCase& c = GetParam();
    EXPECT_EQ(ToRunDensity(c.designValue, DensityRatio(c.designDpi, c.runDpi)), c.runValue);
}

// The rows cover a higher running density, a lower one (72), the same one (96), and a running
// density of 0, which leaves the value as designed.
INSTANTIATE_TEST_SUITE_P(Table, DensityConversion,
                         ::testing::Values(DensityCase{96, 96, 100, 100},
                                           DensityCase{96, 144, 100, 150},  // 100 wide -> 150
                                           DensityCase{96, 144, 668, 1002}, // the client width
                                           DensityCase{96, 144, 621, 932},  // 931.5 rounds up
                                           DensityCase{96, 144, 8, 12},     // form font 8 -> 12
                                           DensityCase{96, 120, 11, 14},    // 13.75
                                           DensityCase{96, 72, 11, 8},      // 8.25
                                           DensityCase{96, 0, 57, 57}));    // unknown density

// A zero running density gives a ratio of 1, not a division by zero, so values pass through
// ToRunDensity unchanged.
TEST(DensityRatio, IsOneWhenTheRunningDensityIsUnknown) {
    EXPECT_DOUBLE_EQ(DensityRatio(96, 0), 1.0);
    EXPECT_DOUBLE_EQ(DensityRatio(96, 144), 96.0 / 144.0);
}

// Each row gives a border style, the two window states, and whether PositionFactors should return
// the density factors ("converted") or exactly 1 on both axes ("kept").
struct PositionCase {
    TBorderStyle border;
    bool firstShowSizeSet;
    bool maximised;
    bool converted;
};

// Gives PrintTo a readable border name. The "?" after the switch covers values that are none of
// the listed enumerators, because the switch has no default.
const char* BorderName(TBorderStyle border) {
    switch (border) {
    case bsNone:
        return "bsNone";
    case bsSingle:
        return "bsSingle";
    case bsSizeable:
        return "bsSizeable";
    case bsDialog:
        return "bsDialog";
    case bsToolWindow:
        return "bsToolWindow";
    case bsSizeToolWin:
        return "bsSizeToolWin";
    }
    return "?";
}

void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << BorderName(c.border) << (c.firstShowSizeSet ? ", first-show size" : "")
         << (c.maximised ? ", maximised" : "") << (c.converted ? " -> converted" : " -> kept");
}

class PositionFactorsTable : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionFactorsTable, ConvertOnlyWhereTheRulesSay) {
    const PositionCase& c = GetParam();
    // The x and y densities differ, so a result with the axes swapped fails.
    const Ratios density{2.0 / 3.0, 0.5};
    const Ratios f = PositionFactors(density, c.border, c.firstShowSizeSet, c.maximised);
    EXPECT_DOUBLE_EQ(f.x, c.converted ? density.x : 1.0);
    EXPECT_DOUBLE_EQ(f.y, c.converted ? density.y : 1.0);
}

// In these rows, single, sizeable and tool-window borders are converted. Dialogs are converted
// only when a first-show size is set, and bsNone when maximised or when a first-show size is set.
INSTANTIATE_TEST_SUITE_P(Table, PositionFactorsTable,
                         ::testing::Values(PositionCase{bsSizeable, false, false, true},
                                           PositionCase{bsSingle, false, false, true},
                                           PositionCase{bsToolWindow, false, true, true},
                                           PositionCase{bsDialog, false, false, false},
                                           PositionCase{bsDialog, false, true, false},
                                           PositionCase{bsDialog, true, false, true},
                                           PositionCase{bsNone, false, false, false},
                                           PositionCase{bsNone, false, true, true},
                                           PositionCase{bsNone, true, false, true}));

// A client size and a reference size at a running density, with the expected axis factors sx and
// sy and the font factor sf. In every row sf is the smaller of sx and sy.
struct FactorCase {
    const char* what;
    QSize client;
    QSize reference;
    int runDpi;
    double sx;
    double sy;
    double sf;
};

void PrintTo(const FactorCase& c, std::ostream* out) {
    *out << c.what;
}

class ScaleFactorsTable : public ::testing::TestWithParam<FactorCase> {};

// Each factor is the client size over the reference size, times the design-to-run density ratio:
// 1002 / 668 × 96 / 144 = 1 and 621 / 621 × 96 / 144 = 2/3. With an unknown density all three are
// 1, even though that client is twice the reference.
TEST_P(ScaleFactorsTable, ComeFromTheClientSizeAndTheDensity) {
    const FactorCase& c = GetParam();
    const Factors f = ScaleFactors(c.client, c.reference, {96, 96}, {c.runDpi, c.runDpi});
    EXPECT_DOUBLE_EQ(f.sx, c.sx) << c.what;
    EXPECT_DOUBLE_EQ(f.sy, c.sy) << c.what;
    EXPECT_DOUBLE_EQ(f.sf, c.sf) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaleFactorsTable,
    ::testing::Values(
        FactorCase{"design size at 96", {668, 621}, {668, 621}, 96, 1, 1, 1},
        FactorCase{"1002 wide at 144", {1002, 621}, {668, 621}, 144, 1, 2.0 / 3, 2.0 / 3},
        FactorCase{
            "converted size at 144", {1002, 932}, {668, 621}, 144, 1, 932.0 / 621 * 96 / 144, 1},
        FactorCase{"wider only", {1336, 621}, {668, 621}, 96, 2, 1, 1},
        FactorCase{"smaller", {334, 310}, {668, 620}, 96, 0.5, 0.5, 0.5},
        FactorCase{"unknown density", {1336, 1242}, {668, 621}, 0, 1, 1, 1}));

// The form font is rounded and the control font truncated: 11 × 1.5 = 16.5 gives 17 and 16.
struct FontCase {
    int size;
    double sf;
    int formFont;
    int controlFont;
};

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << "size " << c.size << " at " << c.sf << " -> form " << c.formFont << ", control "
         << c.controlFont;
}

class FontTable : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTable, FormFontRoundsControlFontTruncatesBothAtLeastOne) {
    const FontCase& c = GetParam();
    EXPECT_EQ(ScaleFormFont(c.size, c.sf), c.formFont);
    EXPECT_EQ(ScaleControlFont(c.size, c.sf), c.controlFont);
}

// Both results are kept at 1 or more, so a very small factor never yields a size of 0: 8 × 0.05 =
// 0.4 still gives 1.
INSTANTIATE_TEST_SUITE_P(Table, FontTable,
                         ::testing::Values(FontCase{8, 1.0, 8, 8},
                                           FontCase{8, 0.9, 7, 7},    // 7.7 and 7.2
                                           FontCase{8, 0.95, 8, 7},   // 8.1 and 7.6
                                           FontCase{8, 0.06, 1, 1},   // 0.98 and 0.48
                                           FontCase{8, 0.05, 1, 1},   // 0.9 would be 0
                                           FontCase{11, 1.5, 17, 16}, // 16.5
                                           FontCase{8, 2.0, 16, 16}));

// Unscale divides the last applied value by its factor (33 / 1.5 = 22). A factor of 0 returns the
// value untouched.
TEST(Unscale, TakesTheReferenceBackFromTheValueAppliedLast) {
    EXPECT_EQ(Unscale(20, 0.5), 40);
    EXPECT_EQ(Unscale(33, 1.5), 22);
    EXPECT_EQ(Unscale(7, 0.0), 7);
}

// RebaseFont divides the same way and rounds, so 7 / 0.9 = 7.78 gives 8.
TEST(RebaseFont, TakesTheReferenceBackFromTheSizeAppliedLast) {
    EXPECT_EQ(RebaseFont(7, 0.9), 8); // 7.78
    EXPECT_EQ(RebaseFont(16, 2.0), 8);
    EXPECT_EQ(RebaseFont(9, 0.0), 9); // no previous factor
}

struct GeometryCase {
    const char* what;
    QRect reference;
    double sx;
    double sy;
    QRect scaled;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.what;
}

class GeometryTable : public ::testing::TestWithParam<GeometryCase> {};

// Halves round up, as in 3 × 0.5 = 1.5 → 2 and 9 × 0.5 = 4.5 → 5. A position or size that would be
// 0 becomes 1, even at factor 1.
TEST_P(GeometryTable, RoundsAndNeverGivesZero) {
    const GeometryCase& c = GetParam();
    EXPECT_EQ(ScaleGeometry(c.reference, c.sx, c.sy), c.scaled) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeometryTable,
    ::testing::Values(
        GeometryCase{"factor 1 keeps it", {22, 104, 96, 25}, 1, 1, {22, 104, 96, 25}},
        GeometryCase{"a control at 0 moves to 1", {0, 0, 363, 10}, 1, 1, {1, 1, 363, 10}},
        GeometryCase{"wider only", {22, 104, 96, 25}, 1.5, 1, {33, 104, 144, 25}},
        GeometryCase{"halves round up", {3, 5, 7, 9}, 0.5, 0.5, {2, 3, 4, 5}},
        GeometryCase{"tiny becomes 1", {1, 1, 1, 1}, 0.2, 0.2, {1, 1, 1, 1}},
        GeometryCase{"at 144 from 1002", {33, 156, 144, 38}, 1, 1, {33, 156, 144, 38}}));

// 0 (no minimum) and (1 << 24) − 1 (no maximum) pass through unscaled. Any other limit is
// multiplied: 157 × 0.79 = 124.03 → 124, and 292 × 1.5 = 438.
TEST(ScaleLimit, KeepsNoMinimumAndNoMaximum) {
    EXPECT_EQ(ScaleLimit(0, 0.5), 0);
    EXPECT_EQ(ScaleLimit((1 << 24) - 1, 0.5), (1 << 24) - 1);
    EXPECT_EQ(ScaleLimit(157, 0.79), 124);
    EXPECT_EQ(ScaleLimit(292, 1.5), 438);
}

// Names are trimmed and empty entries between semicolons dropped. Lookup ignores case but matches
// only whole names, so "img" misses, and an empty name never matches.
TEST(NameList, SplitsOnSemicolonsAndComparesWithoutCase) {
    const QStringList list = ParseNameList(QStringLiteral(" reNotes; ;imgRight;;StatusBar "));
    EXPECT_EQ(list, (QStringList{QStringLiteral("reNotes"), QStringLiteral("imgRight"),
                                 QStringLiteral("StatusBar")}));
    EXPECT_TRUE(InNameList(list, QStringLiteral("IMGRIGHT")));
    EXPECT_FALSE(InNameList(list, QStringLiteral("img")));
    EXPECT_FALSE(InNameList(list, QString()));
    EXPECT_TRUE(ParseNameList(QString()).isEmpty());
}

// With the flag set the work-area size is used, whatever side the task bar is on: a bar 60 wide on
// the left leaves 1220 × 1024.
TEST(UsableMonitorSize, SubtractsTheTaskBarOnlyWhenAsked) {
    const QRect monitor(0, 0, 1280, 1024);
    const QRect workArea(0, 0, 1280, 984); // task bar 40 high at the bottom
    EXPECT_EQ(UsableMonitorSize(monitor, workArea, true), QSize(1280, 984));
    EXPECT_EQ(UsableMonitorSize(monitor, workArea, false), QSize(1280, 1024));
    EXPECT_EQ(UsableMonitorSize(monitor, QRect(60, 0, 1220, 1024), true), QSize(1220, 1024));
}

// A form maximum with either part 0 is ignored. Otherwise each part is the smaller of the two, so
// 800 × 2000 against 1280 × 984 gives 800 × 984.
TEST(MaxTrackSize, UsesTheFormMaximumOnlyWhenBothPartsAreSet) {
    EXPECT_EQ(MaxTrackSize({1280, 984}, {0, 0}), QSize(1280, 984));
    EXPECT_EQ(MaxTrackSize({1280, 984}, {800, 0}), QSize(1280, 984));
    EXPECT_EQ(MaxTrackSize({1280, 984}, {800, 2000}), QSize(800, 984));
}

struct PlacementCase {
    const char* what;
    QRect frame;
    QSize firstShowSize;
    TScalerFormPos pos;
    QRect placed;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.what;
}

class FirstShowTable : public ::testing::TestWithParam<PlacementCase> {};

// The same work area serves as the usable size and as the rectangle to place within.
TEST_P(FirstShowTable, LimitsTheSizeAndPlacesTheWindowInTheWorkArea) {
    const PlacementCase& c = GetParam();
    const QRect workArea(0, 0, 1280, 984);
    EXPECT_EQ(FirstShowRect(c.frame, c.firstShowSize, workArea.size(), workArea, c.pos), c.placed)
        << c.what;
}

// Moving back puts the far edge on the work area's edge: 1280 − 684 = 596 and 984 − 680 = 304.
// Placements use the free space, so centring gives (1280 − 680) / 2 = 300 and (984 − 584) / 2 =
// 200. An odd difference of 599 centres at 299, rounding down.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstShowTable,
    ::testing::Values(
        PlacementCase{"fits: stays", {100, 50, 684, 680}, {}, rpDefault, {100, 50, 684, 680}},
        PlacementCase{"past the right and bottom: moved back",
                      {900, 600, 684, 680},
                      {},
                      rpDefault,
                      {596, 304, 684, 680}},
        PlacementCase{"above and left of the work area: moved in",
                      {-300, -40, 684, 680},
                      {},
                      rpDefault,
                      {0, 0, 684, 680}},
        PlacementCase{"larger than the screen: cut and moved to the corner",
                      {40, 30, 1340, 1290},
                      {},
                      rpDefault,
                      {0, 0, 1280, 984}},
        PlacementCase{
            "first-show size used", {0, 0, 684, 680}, {800, 600}, rpDefault, {0, 0, 800, 600}},
        PlacementCase{"first-show size with one part 0 ignored",
                      {0, 0, 684, 680},
                      {800, 0},
                      rpDefault,
                      {0, 0, 684, 680}},
        PlacementCase{"centre", {0, 0, 680, 584}, {}, rpMiddleCenter, {300, 200, 680, 584}},
        PlacementCase{"top right", {0, 0, 680, 584}, {}, rpTopRight, {600, 0, 680, 584}},
        PlacementCase{"bottom left", {500, 0, 680, 584}, {}, rpBottomLeft, {0, 400, 680, 584}},
        PlacementCase{"bottom centre, odd difference",
                      {0, 0, 681, 584},
                      {},
                      rpBottomCenter,
                      {299, 400, 681, 584}}));

// KeepInside moves the window back without resizing it: 700 + 684 passes 1280, so x becomes 596,
// and 500 + 680 passes 1024, so y becomes 344. ReachSize keeps the position and takes the given
// size.
TEST(Maximised, KeepInsideMovesBackKeepingTheSize) {
    const QRect monitor(0, 0, 1280, 1024);
    EXPECT_EQ(KeepInside({700, 500, 684, 680}, monitor), QRect(596, 344, 684, 680));
    EXPECT_EQ(KeepInside({10, 10, 684, 680}, monitor), QRect(10, 10, 684, 680));
    EXPECT_EQ(ReachSize({10, 20, 684, 680}, {1280, 984}), QRect(10, 20, 1280, 984));
}

} // namespace
