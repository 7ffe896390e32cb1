/*
 * Checks text measuring, ARGB colours and edge insets stored in dictionaries. The measuring tests
 * compare the helpers with each other and with the layout's own results, not with fixed pixel
 * numbers, because sizes depend on the fonts installed. Two families must be kept apart: the
 * length and height helpers raise to whole numbers, while the size helpers keep fractions.
 */
#include "api/EdgeInsetsValue.h"
#include "api/NSDictionaryDictionaryExtending.h"
#include "api/NSMutableDictionaryDictionaryExtending.h"
#include "api/NSStringuntils.h"
#include "api/NSStringutils.h"
#include "api/UIColorQuillet.h"
#include "ui/Font.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>

using ui::Font;
using ui::Size;

TEST(TextMeasures, WholeNumbersAndFractions)
{
    const Font font = Font::system(15);
    const QString text = QStringLiteral("机构管理 Orbilo 课程");
    const double raw = ui::singleLineSize(text, font).width();
    const double length = NSStringutils::stringLengthWithFont(text, font);
    // The width passes through float before it is raised, and the expected value repeats that cast
    // so that both round alike.
    EXPECT_EQ(length, std::ceil(float(raw)));
    EXPECT_GE(length, raw);
    EXPECT_LT(length - raw, 1.0);

    // Wrapping in a narrow width makes the text taller, by whole lines.
    const double oneLine = NSStringutils::stringHeightWithFont(text, font, 1000);
    const double wrapped = NSStringutils::stringHeightWithFont(text, font, 60);
    EXPECT_EQ(oneLine, std::floor(oneLine));
    EXPECT_GT(wrapped, oneLine * 2 - 2);
    const Size measured = NSStringuntils::getSizeWithFont(text, font, 60);
    EXPECT_EQ(wrapped, std::ceil(float(measured.height() + 1)));
    EXPECT_LE(measured.width(), 60);

    // The empty text: 1 plus what the layout reports, raised.
    const double emptyHeight = NSStringuntils::getSizeWithFont(QString(), font, 100).height();
    EXPECT_EQ(NSStringutils::stringHeightWithFont(QString(), font, 100),
        std::ceil(float(emptyHeight + 1)));

    // A box too low for the text keeps the size within it, fractions kept.
    const Size boxed = NSStringutils::stringSizeWithFont(text, font, Size(60, 1000));
    EXPECT_EQ(boxed, measured);
    const Size clipped = NSStringutils::stringSizeWithFont(text, font, Size(60, 20));
    EXPECT_LT(clipped.height(), boxed.height());

    // Character wrapping of a long word fills lines that word wrapping cannot break.
    const QString word = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // Without blanks the word offers no place for a word wrap; breaking between letters keeps it
    // within 50 and pushes it onto further lines.
    const Size chars = NSStringuntils::getSizeWithFont(word, font, 50, ui::LineBreak::CharWrap);
    EXPECT_LE(chars.width(), 50);
    EXPECT_GT(chars.height(), font.lineHeight());
}

TEST(ArgbColours, Table)
{
    // A top byte of zero means opaque, so 0xFF0000 is solid red and 0 is solid black. The faintest
    // colour that can be expressed has alpha 1, that is 1 / 255.
    const struct {
        quint32 argb;
        ui::Color color;
    } cases[] = {
        {0xFF0000, ui::Color(1, 0, 0, 1)},
        {0x00FF0000, ui::Color(1, 0, 0, 1)},
        {0x80FF0000, ui::Color(1, 0, 0, 128 / 255.0)},
        {0xFF336699, ui::Color(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1)},
        {0x01000000, ui::Color(0, 0, 0, 1 / 255.0)},
        {0, ui::Color(0, 0, 0, 1)},
    };
    for (const auto &c : cases) {
        const ui::Color got = UIColorQuillet::zq_colorWithARGB(c.argb);
        EXPECT_EQ(got, c.color) << std::hex << c.argb;
        EXPECT_DOUBLE_EQ(got.alpha(), c.color.alpha()) << std::hex << c.argb;
    }
}

TEST(StructuredValues, EdgeInsetsAreBoxed)
{
    auto d = sys::Dictionary::create();
    const ui::EdgeInsets insets{1, 2, 3, 4.5};
    NSMutableDictionaryDictionaryExtending::setEdgeInsert(d, insets, "in");
    // With a null key nothing is stored, so the count below stays at 1.
    NSMutableDictionaryDictionaryExtending::setEdgeInsert(d, insets, QString());
    EXPECT_EQ(d->count(), 1);
    EXPECT_EQ(NSDictionaryDictionaryExtending::edgeInserForKey(sys::Value(d), "in"), insets);
    EXPECT_EQ(d->value("in").description(), "UIEdgeInsets: {1, 2, 3, 4.5}");
    // A value of another kind reads as zero insets, just like a missing key.
    d->set("s", "x");
    EXPECT_TRUE(NSDictionaryDictionaryExtending::edgeInserForKey(sys::Value(d), "s").isZero());
    EXPECT_TRUE(NSDictionaryDictionaryExtending::edgeInserForKey(sys::Value(d), "no").isZero());
}
