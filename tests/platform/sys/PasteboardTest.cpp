/*
 * Checks that text and images come back from Pasteboard as they were stored and that new text
 * displaces what was there. The contents are reached through static calls and outlive a single
 * test, so the fixture clears them before and after each one.
 */
#include "sys/Pasteboard.h"

#include <gtest/gtest.h>

#include <QColor>

using namespace sys;

namespace {

class PasteboardTest : public ::testing::Test {
protected:
    void SetUp() override { Pasteboard::clear(); }
    void TearDown() override { Pasteboard::clear(); }
};

}  // namespace

TEST_F(PasteboardTest, HoldsTextUntilReplaced)
{
    EXPECT_FALSE(Pasteboard::hasString());
    EXPECT_TRUE(Pasteboard::string().isNull());
    // An emoticon copied in the form the chat input sends as an emoticon again.
    Pasteboard::setString(QStringLiteral("(*微笑*)"));
    EXPECT_TRUE(Pasteboard::hasString());
    EXPECT_EQ(Pasteboard::string(), QStringLiteral("(*微笑*)"));
    Pasteboard::setString(QStringLiteral("second"));
    EXPECT_EQ(Pasteboard::string(), QStringLiteral("second"));
    Pasteboard::clear();
    EXPECT_FALSE(Pasteboard::hasString());
}

TEST_F(PasteboardTest, HoldsImagesPixelForPixel)
{
    EXPECT_FALSE(Pasteboard::hasImage());
    EXPECT_TRUE(Pasteboard::image().isNull());
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 255));
    // A half-transparent pixel in the last row and column, so that lost alpha or a shifted layout
    // would show.
    image.setPixelColor(2, 1, QColor(200, 100, 50, 128));
    Pasteboard::setImage(image);
    ASSERT_TRUE(Pasteboard::hasImage());
    // The image may come back in another pixel format, so it is converted before raw pixel values
    // are compared.
    const QImage back = Pasteboard::image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(0, 0), image.pixel(0, 0));
    EXPECT_EQ(back.pixel(2, 1), image.pixel(2, 1));
    // An image replaces the text, as the phone's pasteboard does.
    Pasteboard::setString(QStringLiteral("text"));
    EXPECT_FALSE(Pasteboard::hasImage());
}
