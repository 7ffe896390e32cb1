/*
 * Checks colour parsing, HSV conversion and the building of picture URLs, mostly with tables of
 * input and expected output. Colours hold components from 0 to 1, so the tests turn them into
 * whole bytes where a table is written that way. Text that can't be read as a colour gives the
 * clear colour, and hue has special values for black and grey that the conversion back must
 * accept.
 */
#include "common/UIColorHSV.h"
#include "common/UIColorUtil.h"
#include "common/UIImageViewAliyun.h"

#include <gtest/gtest.h>

#include <cmath>

using ui::Color;

namespace {

// Components as whole 0..255 values, so cases read like the colours designers write.
struct Rgba {
    int r, g, b;
    double a;
};

Rgba bytes(const Color &c)
{
    // Rounded, not cut: a product just below 108 would otherwise read as 107.
    return {int(std::lround(c.r() * 255)), int(std::lround(c.g() * 255)),
        int(std::lround(c.b() * 255)), c.alpha()};
}

}  // namespace

TEST(HexColours, Table)
{
    // Surrounding blanks go first, then "0x", then "#", and exactly six characters must remain.
    // That order is why "0X#FF6C00" is read while "#0x123456" is not: after its "#" eight
    // characters are left. "G10F1G" splits into G1, 0F and 1G, giving 0, 15 and 1.
    const struct {
        const char *text;
        int r, g, b;
        bool clear;
    } cases[] = {
        {"  #ff6c00 \n", 255, 108, 0, false},
        {"0xff6c00", 255, 108, 0, false},
        {"0X#FF6C00", 255, 108, 0, false},
        {"FF6C00", 255, 108, 0, false},
        {"000000", 0, 0, 0, false},
        {"G10F1G", 0, 15, 1, false},  // pairs read as far as their digits go
        {"#FFF", 0, 0, 0, true},
        {"FF6C00AA", 0, 0, 0, true},
        {"#FF6C0", 0, 0, 0, true},
        {"", 0, 0, 0, true},
        {"#0x123456", 0, 0, 0, true},
    };
    for (const auto &c : cases) {
        const Color color = UIColorUtil::colorWithHexString(QString::fromUtf8(c.text));
        if (c.clear) {
            EXPECT_EQ(color, Color::clear()) << c.text;
            EXPECT_EQ(color.alpha(), 0) << c.text;
            continue;
        }
        const Rgba got = bytes(color);
        EXPECT_EQ(got.r, c.r) << c.text;
        EXPECT_EQ(got.g, c.g) << c.text;
        EXPECT_EQ(got.b, c.b) << c.text;
        EXPECT_EQ(got.a, 1.0) << c.text;
    }
    EXPECT_DOUBLE_EQ(UIColorUtil::colorWithHexString("#FF6C00", 0.25).alpha(), 0.25);
}

TEST(HsvColours, ComponentsTable)
{
    // For (0.5, 0.25, 0.25) the value is the largest part, 0.5, and the saturation is (0.5 - 0.25)
    // / 0.5 = 0.5. Black reports hue -1 and grey reports NaN.
    const struct {
        Color color;
        double hue, saturation, value;  // hue NaN: undefined
    } cases[] = {
        {Color(1, 0, 0), 0, 1, 1},
        {Color(0, 1, 0), 120, 1, 1},
        {Color(0, 0, 1), 240, 1, 1},
        {Color(1, 0, 1), 300, 1, 1},
        {Color(0.5, 0.25, 0.25), 0, 0.5, 0.5},
        {Color(0, 0, 0), -1, 0, 0},
        {Color(0.5, 0.5, 0.5), NAN, 0, 0.5},
    };
    for (const auto &c : cases) {
        const double h = UIColorHSV::hue(c.color);
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(c.hue))
            EXPECT_TRUE(std::isnan(h));
        else
            EXPECT_NEAR(h, c.hue, 1e-9);
        EXPECT_NEAR(UIColorHSV::saturation(c.color), c.saturation, 1e-9);
        EXPECT_NEAR(UIColorHSV::value(c.color), c.value, 1e-9);
        // Back from HSV gives the same colour.
        EXPECT_EQ(UIColorHSV::colorWithHue(
                      h, UIColorHSV::saturation(c.color), UIColorHSV::value(c.color), 1),
            c.color);
    }
}

TEST(HsvColours, SectorsAndArithmetic)
{
    // A sector spans 60 degrees. Hue 30 is halfway through sector 0, so green is 0.5 * 255 =
    // 127.5, rounded to 128. Hue 390 is not wrapped round to 30: it falls in sector 6 and gives
    // the same colour as 330.
    const struct {
        double hue;
        Rgba rgb;
    } sectors[] = {
        {30, {255, 128, 0, 1}}, {90, {128, 255, 0, 1}}, {150, {0, 255, 128, 1}},
        {210, {0, 128, 255, 1}}, {270, {128, 0, 255, 1}}, {330, {255, 0, 128, 1}},
        {390, {255, 0, 128, 1}},  // sector 6 and above: (value, p, q)
        {-30, {255, 0, 128, 1}},  // a negative sector too
    };
    for (const auto &s : sectors) {
        const Rgba got = bytes(UIColorHSV::colorWithHue(s.hue, 1, 1, 1));
        EXPECT_EQ(got.r, s.rgb.r) << s.hue;
        EXPECT_EQ(got.g, s.rgb.g) << s.hue;
        EXPECT_EQ(got.b, s.rgb.b) << s.hue;
    }
    // Full saturation and full value, so the results below show directly what highlight and shadow
    // do; alpha passes through highlight unchanged.
    const Color orange(1, 108 / 255.0, 0, 0.8);
    const Color light = UIColorHSV::highlight(orange);
    EXPECT_DOUBLE_EQ(light.alpha(), 0.8);
    EXPECT_NEAR(UIColorHSV::hue(light), UIColorHSV::hue(orange), 1e-9);
    EXPECT_NEAR(UIColorHSV::saturation(light), 0.4, 1e-9);
    EXPECT_NEAR(UIColorHSV::value(light), 1.0, 1e-9);  // 1.2 kept within range
    const Color dark = UIColorHSV::shadow(orange);
    EXPECT_NEAR(UIColorHSV::saturation(dark), 0.6, 1e-9);
    EXPECT_NEAR(UIColorHSV::value(dark), 0.6, 1e-9);
    // The arguments are amounts to add, not new values: hue 0 + 120, saturation 1 + 0, value 1 -
    // 0.5.
    const Color shifted = UIColorHSV::addHue(Color(1, 0, 0), 120, 0, -0.5);
    EXPECT_NEAR(UIColorHSV::hue(shifted), 120, 1e-9);
    EXPECT_NEAR(UIColorHSV::value(shifted), 0.5, 1e-9);
    // A grey given saturation takes hue 0 rather than an undefined sector.
    EXPECT_EQ(bytes(UIColorHSV::addHue(Color(0.5, 0.5, 0.5), 0, 1, 0)).r, 128);
    const Color half = UIColorHSV::copyWithAlpha(orange, 0.5);
    EXPECT_EQ(half, Color(1, 108 / 255.0, 0, 0.5));
}

TEST(PictureServiceUrls, SuffixTable)
{
    // Width and height lose their fractions, so 100.7 by 50.2 gives 100w_50h. Scales 2 and 3 add
    // "_2x" and "_3x", while 1 and 1.5 add nothing. The extension is repeated after the suffix and
    // the query stays last. In "a.png?p=/b" the slash inside the query keeps the extension from
    // being found, so it is not repeated.
    const struct {
        const char *url;
        double w, h, scale;
        bool cut;
        const char *result;
    } cases[] = {
        {"http://i.cn/a.jpg", 100, 100, 2, false, "http://i.cn/a.jpg@100w_100h_1o_2x.jpg"},
        {"http://i.cn/a.jpg", 100, 100, 2, true, "http://i.cn/a.jpg@100w_100h_1o_2x_1e_1c.jpg"},
        {"http://i.cn/a.jpg", 100.7, 50.2, 3, false, "http://i.cn/a.jpg@100w_50h_1o_3x.jpg"},
        {"http://i.cn/a.jpg", 10, 20, 1, false, "http://i.cn/a.jpg@10w_20h_1o.jpg"},
        {"http://i.cn/a.jpg", 10, 20, 1.5, false, "http://i.cn/a.jpg@10w_20h_1o.jpg"},
        {"http://i.cn/a", 10, 20, 2, false, "http://i.cn/a@10w_20h_1o_2x"},
        {"http://i.cn/a.png?v=1", 10, 20, 2, false, "http://i.cn/a.png@10w_20h_1o_2x.png?v=1"},
        {"http://i.cn/a?v=1", 10, 20, 2, false, "http://i.cn/a@10w_20h_1o_2x?v=1"},
        {"http://i.cn/a.png?p=/b", 10, 20, 2, false, "http://i.cn/a.png@10w_20h_1o_2x?p=/b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UIImageViewAliyun::aliyunImageUrl(
                      QString::fromUtf8(c.url), ui::Size(c.w, c.h), c.scale, c.cut),
            QString::fromUtf8(c.result))
            << c.url;
    }
}
