// The phone and message settings row: where its parts go, the title capped at half the width,
// the optional bottom line and the highlight.
#include "framework/UIColorQMConstant.h"
#include "framework/ZQsetServicPhoneCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

TEST(ServicPhoneCell, LaysOutItsPartsAndCapsTheTitleAtHalfTheWidth)
{
    struct Case {
        const char *name;
        QString title;
        bool needLine;
        bool titleCapped;
    };
    // The two cases cross the line flag with the title length. Sixty wide characters are far more
    // than half of 375 points can hold.
    const Case cases[] = {
        {"short title with line", QStringLiteral("机构客服电话"), true, false},
        {"long title without line", QString(60, QChar(0x957F)), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::View host(ui::Rect(0, 0, 375, 100));
        auto *cell = new ZQsetServicPhoneCell;
        host.addSubview(cell);
        cell->setFrame(ui::Rect(0, 0, 375, 60));
        cell->setTitle(c.title, QStringLiteral("(400接听电话)"), QStringLiteral("说明"));
        cell->setIsNeedLine(c.needLine);
        ui::test::layoutAll();
        // Runs the cell's layout directly as well, so the frames read below reflect the title and
        // line flag just set.
        cell->layoutSubviews();

        const ui::Rect title = cell->titleLabel()->frame();
        EXPECT_EQ(title.topLeft(), ui::Point(10, 13));
        EXPECT_DOUBLE_EQ(title.height(), 16);
        if (c.titleCapped) {
            EXPECT_DOUBLE_EQ(title.width(), 187.5);
        } else {
            EXPECT_LT(title.width(), 187.5);
        }
        // The subtitle follows the title's actual right edge: a capped title ends at 10 + 187.5 =
        // 197.5, so the subtitle starts at 207.5.
        EXPECT_DOUBLE_EQ(cell->subtitleLabel()->frame().left(), title.right() + 10);
        EXPECT_EQ(cell->infoLabel()->frame(), ui::Rect(10, 34, 330, 14));
        // Centred in the 60-point row: (60 - 14) / 2 = 23.
        EXPECT_EQ(cell->turnView()->frame(), ui::Rect(352, 23, 14, 14));
        EXPECT_FALSE(cell->turnView()->image().isNull());
        // The line ends flush with the row's bottom, 59.5 + 0.5 = 60, and keeps this frame even
        // when hidden.
        EXPECT_EQ(cell->lineView()->frame(), ui::Rect(10, 59.5, 360, 0.5));
        EXPECT_EQ(cell->lineView()->isHidden(), !c.needLine);
    }
}

}  // namespace
