/*
 * Measures one mixed Chinese and Latin string twice, in a 10000-wide box and in a 120-wide one,
 * and compares the two sizes with each other, so that no exact font metrics are pinned.
 */
#include "common/NSStringZQCFSize.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NSStringZQCFSize, WrapsWithinTheBoxAndRoundsUp)
{
    const ui::Font font = ui::Font::system(15);
    const QString text
        = QStringLiteral("机构通知：明天上午九点开课，请准时到达教室。Class starts at 9.");
    const ui::Size one = NSStringZQCFSize::zqcf_maxSizeWithConstrainedSize(
        text, ui::Size(10000, 10000), font, ui::LineBreak::WordWrap);
    const ui::Size narrow = NSStringZQCFSize::zqcf_maxSizeWithConstrainedSize(
        text, ui::Size(120, 10000), font, ui::LineBreak::WordWrap);
    for (const ui::Size &s : {one, narrow}) {
        // A value that equals its own ceiling is already whole.
        EXPECT_EQ(s.width(), std::ceil(s.width()));
        EXPECT_EQ(s.height(), std::ceil(s.height()));
    }
    EXPECT_LE(narrow.width(), 120);
    EXPECT_GT(narrow.height(), 2 * one.height());
    EXPECT_GT(one.width(), narrow.width());
    // Empty text must take no width.
    EXPECT_EQ(NSStringZQCFSize::zqcf_maxSizeWithConstrainedSize(
                  QString(), ui::Size(100, 100), font, ui::LineBreak::WordWrap)
                  .width(),
        0);
}
