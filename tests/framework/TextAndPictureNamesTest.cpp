// The view halves of the text and picture-name helpers: a label's lines and names by the
// screen's height.
#include "framework/NSStringAdaptiveImageName.h"
#include "framework/NSStringutilsLabel.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

using ui::Font;
using ui::Size;

TEST(TextMeasures, LinesOfALabel)
{
    ui::Label label(ui::Rect(0, 0, 80, 1000));
    label.setFont(Font::system(14));
    label.setText(QStringLiteral("第一行文字很长需要折行显示出来"));
    const QStringList lines = NSStringutils::getSeparatedLinesFromLabel(&label);
    ASSERT_GT(lines.size(), 1);
    // Joining the lines gives back the whole text, so wrapping neither drops nor repeats a
    // character.
    EXPECT_EQ(lines.join(QString()), label.text());
    // The label is 80 points wide; the extra half point allows for rounding in the measured
    // widths.
    for (const QString &line : lines)
        EXPECT_LE(ui::lineWidth(line, label.font()), 80.5) << line.toStdString();
    // Only the lines that fit in the label's height.
    label.setFrame(ui::Rect(0, 0, 80, label.font().lineHeight() * 1.5));
    EXPECT_EQ(NSStringutils::getSeparatedLinesFromLabel(&label).size(), 1);
    EXPECT_TRUE(NSStringutils::getSeparatedLinesFromLabel(nullptr).isEmpty());
}

TEST(PictureNames, ByScreenHeightTable)
{
    // The screen size is shared by the whole process, so it is put back at the end. The loop uses
    // EXPECT and not ASSERT, so a failing row cannot skip that step.
    const Size saved = ui::Screen::size();
    // 600 lies between 568 and 667 yet takes the 736 name, as 812 does, so a height is not matched
    // to its nearest neighbour. 400 shares the plain name with 480. The png names also carry a
    // scale suffix, which the jpg names leave out.
    const struct {
        double height;
        const char *png;
        const char *jpg;
    } cases[] = {
        {480, "bg@2x.png", "bg.jpg"},
        {400, "bg@2x.png", "bg.jpg"},
        {568, "bg-568h@2x.png", "bg-568h.jpg"},
        {667, "bg-667h@2x.png", "bg-667h.jpg"},
        {736, "bg-736h@3x.png", "bg-736h.jpg"},
        {812, "bg-736h@3x.png", "bg-736h.jpg"},
        {600, "bg-736h@3x.png", "bg-736h.jpg"},
    };
    for (const auto &c : cases) {
        ui::Screen::setSize(Size(375, c.height));
        EXPECT_EQ(NSStringAdaptiveImageName::pngImageName("bg"), c.png) << c.height;
        EXPECT_EQ(NSStringAdaptiveImageName::jpgImageName("bg"), c.jpg) << c.height;
    }
    ui::Screen::setSize(saved);
}
