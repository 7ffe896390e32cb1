// The settings-style row: where each piece lands for a table of configurations, and what the
// row keeps when it is configured again.
#include "framework/ZQBaseTableViewCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lays out the row in a window for a table of configurations and compares the resulting frames
// with sums built from this width and the row's paddings. Each case gets a new row that is
// configured, laid out and checked in that order, because frames mean nothing before layout. A
// second test covers the default values, what survives preparing for reuse, and an image address
// that must not load.
constexpr double kBaseCellWidth = 375;

// One line of the table. The name goes into the failure trace, configure runs before layout and
// check after it.
struct BaseCellCase {
    const char *name;
    std::function<void(ZQBaseTableViewCell *)> configure;
    std::function<void(ZQBaseTableViewCell *)> check;
};

// The side is in points, so a square of 30 must give an image view 30 wide.
ui::Image baseCellSquare(double side)
{
    return ui::Image::solid(ui::Color::red(), ui::Size(side, side));
}

// The arrow's left edge where the row placed it (it may be hidden).
double baseCellArrowLeft(ZQBaseTableViewCell *cell)
{
    return cell->arrowImgView()->frame().left();
}

// The window takes the rows as subviews, but the tests delete each row themselves once they are
// done with it.
class BaseCell : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ZQBaseTableViewCell *makeCell()
    {
        auto *cell = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, "base");
        // The height of 50 fixes the vertical numbers in the checks: the centre lies at 25 and a
        // half-point line at the bottom starts at 49.5.
        cell->setFrame(ui::Rect(0, 0, kBaseCellWidth, 50));
        window.addSubview(cell);
        return cell;
    }
    void layout(ZQBaseTableViewCell *cell)
    {
        // The pieces are placed relative to one another, so the passes are repeated and the checks
        // read frames that have settled.
        for (int i = 0; i < 3; ++i)
            cell->layoutIfNeeded();
        ui::test::layoutAll();
    }
    ui::Window window;
};

}  // namespace

TEST_F(BaseCell, FramesFollowTheConfiguration)
{
    const std::vector<BaseCellCase> cases = {
        {"only a title", [](ZQBaseTableViewCell *c) { c->setTitle("消息设置"); },
            [](ZQBaseTableViewCell *c) {
                EXPECT_DOUBLE_EQ(c->titleLabel()->frame().left(), 15);
                // The arrow ends 10 points before the row's edge, here at 365, while the line
                // below runs right up to 375.
                EXPECT_DOUBLE_EQ(c->arrowImgView()->frame().right(), kBaseCellWidth - 10);
                EXPECT_DOUBLE_EQ(c->lineView()->frame().left(), 15);
                EXPECT_DOUBLE_EQ(c->lineView()->frame().right(), kBaseCellWidth);
                EXPECT_DOUBLE_EQ(c->lineView()->frame().height(), 0.5);
                EXPECT_DOUBLE_EQ(c->lineView()->frame().top(), 49.5);
                EXPECT_DOUBLE_EQ(c->titleLabel()->frame().center().y(), 25);
                // The optional pieces are queried through the has… methods because asking for the
                // view itself creates it, as the subtitle label in the defaults test shows.
                EXPECT_FALSE(c->hasSubTitleLabel());
                EXPECT_FALSE(c->hasLeftImgView());
            }},
        {"no arrow with a subtitle",
            [](ZQBaseTableViewCell *c) {
                c->setTitle("手机号");
                c->setSubTitle("138****0001");
                c->setHaveArrow(false);
            },
            [](ZQBaseTableViewCell *c) {
                EXPECT_TRUE(c->arrowImgView()->isHidden());
                // A hidden arrow still takes up its width, so the subtitle ends 10 points before
                // the arrow's place and doesn't move to the row's edge.
                EXPECT_GT(c->arrowImgView()->frame().width(), 0) << "it keeps its place";
                EXPECT_DOUBLE_EQ(c->subTitleLabel()->frame().right(), baseCellArrowLeft(c) - 10);
            }},
        {"rightPadding 0 after creation",
            [](ZQBaseTableViewCell *c) {
                c->setSubTitle("已开启");
                c->setRightPadding(0);
            },
            [](ZQBaseTableViewCell *c) {
                // The right padding is the gap between the arrow and what stands to its left. At 0
                // the subtitle touches the arrow, but the arrow keeps its own margin of 10.
                EXPECT_DOUBLE_EQ(c->arrowImgView()->frame().right(), kBaseCellWidth - 10);
                EXPECT_DOUBLE_EQ(c->subTitleLabel()->frame().right(), baseCellArrowLeft(c));
            }},
        {"subtitle beside a right image",
            [](ZQBaseTableViewCell *c) {
                c->setTitle("头像");
                c->setRightImage(baseCellSquare(30));
                c->setSubTitle("点击更换");
            },
            [](ZQBaseTableViewCell *c) {
                const ui::Rect image = c->rightImgView()->frame();
                EXPECT_DOUBLE_EQ(image.width(), 30);
                // From the right the order is arrow, a gap of 10, the image, a gap of 5, then the
                // subtitle. The image takes the place beside the arrow that the subtitle has when
                // there is no image.
                EXPECT_DOUBLE_EQ(image.right(), baseCellArrowLeft(c) - 10);
                EXPECT_DOUBLE_EQ(c->subTitleLabel()->frame().right(), image.left() - 5);
            }},
        {"lineLeftPadding 10",
            [](ZQBaseTableViewCell *c) {
                c->setTitle("学员");
                c->setLineLeftPadding(10);
                c->setLineRightPadding(20);
            },
            [](ZQBaseTableViewCell *c) {
                EXPECT_DOUBLE_EQ(c->lineView()->frame().left(), 10);
                // With a right padding of 20 the line ends at 355.
                EXPECT_DOUBLE_EQ(c->lineView()->frame().right(), kBaseCellWidth - 20);
            }},
        {"a left image pushes the title, even once cleared",
            [](ZQBaseTableViewCell *c) {
                c->setLeftImage(baseCellSquare(24));
                c->setTitle("机构");
                // An empty image clears the picture but leaves its view in place, so the title
                // still starts 5 points after that view and not at the left padding.
                c->setLeftImage(ui::Image());
                c->setLeftPadding(20);
            },
            [](ZQBaseTableViewCell *c) {
                EXPECT_DOUBLE_EQ(c->leftImgView()->frame().left(), 20);
                EXPECT_DOUBLE_EQ(
                    c->titleLabel()->frame().left(), c->leftImgView()->frame().right() + 5);
            }},
        {"title-right image follows the title",
            [](ZQBaseTableViewCell *c) {
                c->setTitle("认证");
                c->setTitleRightImage(baseCellSquare(12));
            },
            [](ZQBaseTableViewCell *c) {
                EXPECT_DOUBLE_EQ(
                    c->titleRightImgView()->frame().left(), c->titleLabel()->frame().right() + 5);
            }},
        {"a font set after the title",
            [](ZQBaseTableViewCell *c) {
                c->setTitle("字体");
                c->setTitleFont(ui::Font::system(20));
            },
            [](ZQBaseTableViewCell *c) {
                // The label keeps its 15 points while the property reports 20: a font set after
                // the title is stored but doesn't reach the label already made.
                EXPECT_DOUBLE_EQ(c->titleLabel()->font().pointSize(), 15);
                EXPECT_DOUBLE_EQ(c->titleFont().pointSize(), 20);
            }},
        {"long title and subtitle stay 5 apart",
            [](ZQBaseTableViewCell *c) {
                c->setTitle("这是一个非常非常非常非常长的设置项标题文字");
                c->setSubTitle("这也是一个非常非常非常非常长的副标题文字");
            },
            [](ZQBaseTableViewCell *c) {
                // The allowance of 0.01 absorbs rounding in the layout; the texts are long enough
                // to collide if nothing held them apart.
                EXPECT_GE(c->subTitleLabel()->frame().left(),
                    c->titleLabel()->frame().right() + 5 - 0.01);
                EXPECT_LE(c->subTitleLabel()->frame().right(), baseCellArrowLeft(c) - 10 + 0.01);
            }},
    };
    for (const BaseCellCase &tc : cases) {
        SCOPED_TRACE(tc.name);
        ZQBaseTableViewCell *cell = makeCell();
        tc.configure(cell);
        layout(cell);
        tc.check(cell);
        // Deleted before the next case, so that each row is laid out alone in the window.
        delete cell;
    }
}

// Pins the values a row starts with, then shows that reuse clears none of what was set.
TEST_F(BaseCell, DefaultsAndReuseKeepEverything)
{
    ZQBaseTableViewCell *cell = makeCell();
    EXPECT_TRUE(cell->haveLine());
    EXPECT_TRUE(cell->haveArrow());
    EXPECT_EQ(cell->leftPadding(), 15);
    EXPECT_EQ(cell->rightPadding(), 10);
    EXPECT_EQ(cell->lineLeftPadding(), 15);
    EXPECT_EQ(cell->lineRightPadding(), 0);
    EXPECT_FALSE(cell->arrowImgView()->image().isNull()) << "ic_list_arrow.png is shipped";
    EXPECT_EQ(cell->titleLabel()->textColor(), ui::Color::hex(QStringLiteral("#3C3D3D")));
    EXPECT_EQ(cell->subTitleLabel()->textColor(), ui::Color::hex(QStringLiteral("#9D9E9E")));
    EXPECT_EQ(cell->subTitleLabel()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(cell->lineView()->backgroundColor(), ui::Color::hex(QStringLiteral("#DCDDDE")));

    cell->setTitleColor(ui::Color::red());
    // Unlike the font, a colour set later reaches the label straight away.
    EXPECT_EQ(cell->titleLabel()->textColor(), ui::Color::red()) << "colours apply at once";
    cell->setHaveLine(false);
    EXPECT_TRUE(cell->lineView()->isHidden());
    cell->setLeftImage(baseCellSquare(20));
    // A list that recycles these rows must therefore set or clear every piece itself; an old
    // picture or a hidden line would otherwise appear in the next row.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->hasLeftImgView());
    EXPECT_FALSE(cell->leftImgView()->image().isNull()) << "nothing resets on reuse";
    EXPECT_TRUE(cell->lineView()->isHidden());

    // A file address outside the app home never loads into the right image.
    cell->setRightImageUrl(QStringLiteral("file:///etc/hostname"));
    // The address is remembered and the view is created, but neither the view nor the property may
    // receive a picture.
    EXPECT_EQ(cell->rightImageUrl(), QStringLiteral("file:///etc/hostname"));
    ASSERT_TRUE(cell->hasRightImgView());
    // Lets pending events run first, so that a load finishing late would be noticed.
    testsupport::processEvents();
    EXPECT_TRUE(cell->rightImgView()->image().isNull());
    EXPECT_TRUE(cell->rightImage().isNull());
    delete cell;
}
