// The named palette: every colour with its exact triple, opaque, built afresh on each call.
#include "framework/UIColorQMConstant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One expected colour. It holds the palette function itself, not its result, so the loop makes the
// colour only when it reaches the row. The triple is in whole bytes, 0 to 255, and the name serves
// only to label a failure.
struct PaletteRow {
    const char *name;
    ui::Color (*colour)();
    int r, g, b;
};

int paletteByte(double component)
{
    // Components run from 0 to 1, so byte 108 is held as about 0.42353, and multiplying back may
    // land a hair under 108. Rounding still gives 108 where a plain cast to int would cut it to
    // 107.
    return int(std::lround(component * 255));
}

}  // namespace

TEST(Palette, EveryNamedColourHasItsTripleAtFullAlpha)
{
    using namespace UIColorQMConstant;
    const PaletteRow rows[] = {
        {"zq_orange_800", zq_orange_800, 239, 108, 0},
        {"zq_orange_600", zq_orange_600, 255, 108, 0},
        {"zq_orange_500", zq_orange_500, 245, 124, 0},
        {"zq_orange", zq_orange, 255, 145, 0},
        {"zq_orange_300", zq_orange_300, 255, 183, 77},
        {"zq_orange_200", zq_orange_200, 255, 204, 128},
        {"zq_orange_50", zq_orange_50, 255, 243, 224},
        {"zq_blue_800", zq_blue_800, 62, 99, 140},
        {"zq_blue_600", zq_blue_600, 15, 134, 232},
        {"zq_blue", zq_blue, 63, 165, 242},
        {"zq_blue_300", zq_blue_300, 100, 181, 246},
        {"zq_blue_200", zq_blue_200, 144, 202, 249},
        {"zq_blue_100", zq_blue_100, 187, 222, 251},
        {"zq_blue_50", zq_blue_50, 227, 242, 253},
        {"zq_blue_30", zq_blue_30, 246, 251, 255},
        {"zq_gold", zq_gold, 195, 140, 59},
        {"zq_gold_600", zq_gold_600, 209, 157, 79},
        {"zq_green", zq_green, 72, 177, 75},
        {"zq_red", zq_red, 254, 90, 85},
        {"zq_red_100", zq_red_100, 255, 205, 209},
        {"zq_gray_600", zq_gray_600, 60, 61, 61},
        {"zq_gray_500", zq_gray_500, 109, 109, 110},
        {"zq_gray_400", zq_gray_400, 157, 158, 158},
        {"zq_gray_300", zq_gray_300, 220, 221, 222},
        {"zq_gray_200", zq_gray_200, 235, 236, 237},
        {"zq_gray_100", zq_gray_100, 242, 244, 245},
        {"zq_gray_50", zq_gray_50, 247, 249, 250},
        {"zq_gray_40", zq_gray_40, 248, 248, 248},
    };
    // The number is kept by hand, so a row lost from the table fails here. Adding a colour means
    // adding its row and raising this count; nothing ties the table to the header by itself.
    EXPECT_EQ(std::size(rows), 28u);
    for (const PaletteRow &row : rows) {
        const ui::Color c = row.colour();
        EXPECT_EQ(paletteByte(c.r()), row.r) << row.name;
        EXPECT_EQ(paletteByte(c.g()), row.g) << row.name;
        EXPECT_EQ(paletteByte(c.b()), row.b) << row.name;
        EXPECT_DOUBLE_EQ(c.alpha(), 1.0) << row.name;
    }
    // The near values other screens state stay apart from their palette neighbours.
    EXPECT_NE(ui::Color::rgb(109, 109, 109), zq_gray_500());
    // One step in green and blue, 157 against 158, has to be enough to make two colours unequal.
    EXPECT_NE(ui::Color::rgb(157, 157, 157), zq_gray_400());
    EXPECT_NE(ui::Color::rgb(247, 247, 250), zq_gray_50());
    // The opposite case: equal bytes give equal colours, so the inequalities above cannot pass
    // merely because nothing compares equal.
    EXPECT_EQ(ui::Color::rgb(60, 61, 61), zq_gray_600());
}
