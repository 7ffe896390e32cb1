// The table kit's hand-laid cells, the notice strip's height, the button footers and the
// checkout's footers at a 375-point width.
#include "pay/screens/PayScreensTesting.h"

#include "api/DeployConfig.h"
#include "pay/core/NSStringzqpUtils.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPStudyCoinPayFooterView.h"
#include "pay/screens/ZQPTableViewBaseHelper.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPTableViewCell.h"
#include "pay/screens/ZQPTableViewController.h"
#include "pay/screens/ZQPTableViewTitleHeaderFooterView.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPTwoButtonTableViewFooterView.h"

#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <limits>
#include <memory>

namespace {

// Compares the frames that the table kit's cells, strip and footers compute for themselves with
// values worked out by hand for a 375-point width, mostly with 15-point side margins. payLayOut
// sets a frame and forces a layout pass at once, so tests can change a cell's content and read the
// new frames without waiting for the event loop. Where text decides a width, the expected value is
// measured with the same fonts. The last test turns from geometry to how a table is tied to its
// screen or helper.
void payLayOut(ui::View *view, const ui::Rect &frame)
{
    view->setFrame(frame);
    view->setNeedsLayout();
    view->layoutIfNeeded();
}

}  // namespace

TEST_F(PayScreensTest, CellShortensTheNameOrALongSubText)
{
    const struct {
        const char *name;
        const char *nameText;
        const char *subText;
        bool subKept;  // the sub text is up to 100 points
    } cases[] = {
        {"short sub text", "招商银行储蓄卡尾号8888招商银行储蓄卡快捷支付", "单笔限额5万", true},
        {"long sub text", "招商银行储蓄卡尾号8888快捷", "单笔限额5万元，单日限额20万元", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString nameText = QString::fromUtf8(c.nameText);
        const QString subText = QString::fromUtf8(c.subText);
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        // An unlimited width makes the measurement return the natural width of the text, with no
        // truncation.
        const ui::Size row(std::numeric_limits<double>::max(), 50);
        const double sub = NSStringzqpUtils::zqp_widthWithSize(
            subText, row, look->smallFont(), ui::LineBreak::TruncateTail);
        const double name = NSStringzqpUtils::zqp_widthWithSize(
            nameText, row, look->midFont(), ui::LineBreak::TruncateTail);
        const double available = 375 - 15 - 15;

        ZQPTableViewCell cell(ui::TableViewCell::Style::Default, QStringLiteral("cell"));
        cell.zqpNameLabel()->setText(nameText);
        cell.zqpSubLabel()->setText(subText);
        payLayOut(&cell, ui::Rect(0, 0, 375, 50));
        // Guards the test data: with the 10-point gap the two texts must not fit into 345 points,
        // otherwise neither would be shortened and the checks below would prove nothing.
        ASSERT_GT(sub + name + 10, available) << "the case needs both not to fit";
        EXPECT_EQ(sub <= 100, c.subKept);
        const ui::Rect nameFrame = cell.zqpNameLabel()->frame();
        const ui::Rect subFrame = cell.zqpSubLabel()->frame();
        EXPECT_EQ(nameFrame.x(), 15);
        EXPECT_EQ(nameFrame.height(), 50);
        if (c.subKept) {
            EXPECT_EQ(subFrame.width(), sub);
            // A sub text of up to 100 points keeps its full width and the name gives way. A sub
            // text of 70, for example, leaves the name 345 - 70 - 10 = 265.
            EXPECT_EQ(nameFrame.width(), available - sub - 10);
        } else {
            // With a longer sub text the name comes first, up to the whole 345 points, and the sub
            // text takes the rest. A name of 180, for example, leaves it 345 - 180 - 10 = 155.
            EXPECT_EQ(nameFrame.width(), std::min(name, available));
            EXPECT_EQ(subFrame.width(), available - nameFrame.width() - 10);
        }
        EXPECT_EQ(subFrame.x(), nameFrame.right() + 10);
        // Whichever text is shortened, the two together fill the row exactly up to the right
        // margin.
        EXPECT_EQ(subFrame.right(), 375 - 15);
    }
}

TEST_F(PayScreensTest, CellWithAnImageAnEmptyNameAndTheDisabledLook)
{
    ZQPTableViewCell cell;
    const ui::Image icon = UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_check_press"));
    cell.zqpImageView()->setImage(icon);
    cell.zqpNameLabel()->setText(QString());
    cell.zqpSubLabel()->setText(QStringLiteral("暂不可用"));
    payLayOut(&cell, ui::Rect(0, 0, 375, 50));
    // The image is centred in the row: (50 - 20) / 2 = 15.
    EXPECT_EQ(cell.zqpImageView()->frame(), ui::Rect(15, 15, 20, 20));
    // The name starts after the image and a gap, 15 + 20 + 10 = 45. With no height it sits on the
    // row's middle line at 25.
    EXPECT_EQ(cell.zqpNameLabel()->frame(), ui::Rect(45, 25, 0, 0)) << "an empty name: no size";
    // The gap after the name stays even when the name is empty: 45 + 0 + 10 = 55.
    EXPECT_EQ(cell.zqpSubLabel()->frame().x(), 55);

    // Explicit sizes replace the measured ones, even for the empty name. The larger image moves
    // the name to 15 + 30 + 10 = 55, and both stay centred: (50 - 30) / 2 = 10 and (50 - 20) / 2 =
    // 15.
    cell.setImageSize(ui::Size(30, 30));
    cell.setNameSize(ui::Size(60, 20));
    payLayOut(&cell, ui::Rect(0, 0, 375, 50));
    EXPECT_EQ(cell.zqpImageView()->frame(), ui::Rect(15, 10, 30, 30));
    EXPECT_EQ(cell.zqpNameLabel()->frame(), ui::Rect(55, 15, 60, 20));

    cell.setZqpUnabled(true);
    EXPECT_EQ(cell.zqpImageView()->image(), UIImagezqp::zqp_grayImage(icon));
    EXPECT_EQ(cell.zqpNameLabel()->textColor(), ZQPUIApperance::shareInstance()->lightTextColor());
    cell.setZqpUnabled(false);
    EXPECT_EQ(cell.zqpNameLabel()->textColor(), ZQPUIApperance::shareInstance()->darkTextColor());
    // Enabling the cell must bring back the original image, so the cell has to keep it while the
    // grey one is shown; colour cannot be recovered from grey.
    EXPECT_EQ(cell.zqpImageView()->image(), icon);

    ZQPTableViewCell bare;
    // Layout must not create the labels or the image view either; reaching them through their
    // accessors is what brings them into being.
    payLayOut(&bare, ui::Rect(0, 0, 375, 50));
    EXPECT_EQ(ui::test::findByClass<ZQPEnableLabel>(&bare), nullptr) << "never read: none";
    EXPECT_EQ(ui::test::findByClass<ZQPEnableImageView>(&bare), nullptr);
}

TEST_F(PayScreensTest, TextFieldCellGivesTheFieldWhatTheSideViewsLeave)
{
    ZQPTextFieldTableViewCell cell;
    payLayOut(&cell, ui::Rect(0, 0, 375, 44));
    // With nothing at the sides the field spans 375 - 15 - 15 = 345 and is centred in height: (44
    // - 20) / 2 = 12.
    EXPECT_EQ(cell.textField()->frame(), ui::Rect(15, 12, 345, 20));
    EXPECT_EQ(cell.textField()->textAlignment(), ui::TextAlignment::Right);

    cell.leftLabel()->setText(QStringLiteral("卡号"));
    auto *right = new ui::View(ui::Rect(0, 0, 30, 24));
    cell.setRightView(right);
    payLayOut(&cell, ui::Rect(0, 0, 375, 44));
    const double labelWidth = cell.leftLabel()->intrinsicContentSize().width();
    EXPECT_EQ(cell.leftLabel()->frame(), ui::Rect(15, 0, labelWidth, 44));
    // The right view keeps its own size and ends at the margin: 375 - 15 - 30 = 330, and (44 - 24)
    // / 2 = 10.
    EXPECT_EQ(right->frame(), ui::Rect(330, 10, 30, 24));
    // The field touches both neighbours without a gap. A label 30 points wide, for example, gives
    // it x 45 and a width of 345 - 30 - 30 = 285.
    EXPECT_EQ(cell.textField()->frame(), ui::Rect(15 + labelWidth, 12, 345 - labelWidth - 30, 20));

    cell.setRightView(nullptr);
    EXPECT_EQ(right->superview(), nullptr);
    // Taking the right view out of the cell only detaches it, so whoever removed it has to delete
    // it.
    delete right;
}

TEST_F(PayScreensTest, NoticeStripHeightGrowsByLines)
{
    const double one
        = ZQPTableViewTitleHeaderFooterView::viewHeightWithTitle(QStringLiteral("提示"));
    // 60 characters of 12 points across 345: three lines.
    const QString three(60, QChar(u'银'));
    const double more = ZQPTableViewTitleHeaderFooterView::viewHeightWithTitle(three);
    // Eleven points of the strip's height do not depend on the text; what remains for a
    // single-line title is the height of a line.
    const double line = one - 11;
    EXPECT_GT(line, 10);
    EXPECT_GT(more, one);
    // 60 characters of 12 points make 720, a little over two lines of 345, hence three. The
    // tolerance of 1 allows for rounding of the height.
    EXPECT_NEAR(more - 11, 3 * line, 1);

    ZQPTableViewTitleHeaderFooterView strip(QStringLiteral("titleView"));
    strip.titleLabel()->setText(QStringLiteral("提示"));
    payLayOut(&strip, ui::Rect(0, 0, 375, one));
    EXPECT_EQ(strip.titleLabel()->frame(), ui::Rect(15, 5, 345, one - 10));
    ui::Button *close = strip.closeButton();
    // The close button is first asked for after the previous layout, so another pass is needed to
    // place it in the corner: 355 + 20 = 375.
    payLayOut(&strip, ui::Rect(0, 0, 375, one));
    EXPECT_EQ(close->frame(), ui::Rect(355, 0, 20, 20));
    EXPECT_FALSE(close->backgroundImage().isNull());
}

TEST_F(PayScreensTest, FootersAcrossA375PointScreen)
{
    ZQPTableViewButtonFooterView one;
    ZQPTwoButtonTableViewFooterView two;
    ZQPServiceCallView call;
    ZQPStudyCoinPayFooterView coin;
    // The test gives these views no frame, so the widths and heights below come from the views
    // themselves.
    for (ui::View *v : std::initializer_list<ui::View *>{&one, &two, &call, &coin}) {
        v->setNeedsLayout();
        v->layoutIfNeeded();
    }
    // The height is the button with equal space above and below: 20 + 44 + 20 = 84.
    EXPECT_EQ(one.frame(), ui::Rect(0, 0, 375, 84));
    EXPECT_EQ(one.button()->frame(), ui::Rect(15, 20, 345, 44));
    EXPECT_EQ(two.frame(), ui::Rect(0, 0, 375, 84));
    // Two buttons share 345 points with a gap of 10: (345 - 10) / 2 = 167.5, and the right one
    // starts at 15 + 167.5 + 10 = 192.5.
    EXPECT_EQ(two.leftButton()->frame(), ui::Rect(15, 20, 167.5, 44));
    EXPECT_EQ(two.rightButton()->frame(), ui::Rect(192.5, 20, 167.5, 44));

    EXPECT_EQ(call.frame(), ui::Rect(0, 0, 375, 45));
    EXPECT_EQ(call.callButton()->frame(), ui::Rect(15, 5, 345, 35));
    // The parts stack up to the height: 30 + 44 + 20 + 25 + 20 = 139, which puts the call button
    // at 30 + 44 + 20 = 94.
    EXPECT_EQ(coin.frame(), ui::Rect(0, 0, 375, 139));
    EXPECT_EQ(coin.purchaseBtn()->frame(), ui::Rect(15, 30, 345, 44));
    EXPECT_EQ(coin.callButton()->frame(), ui::Rect(15, 94, 345, 25));
    EXPECT_EQ(coin.purchaseBtn()->title(), QStringLiteral("立即支付"));

    const QString number = DeployConfig::string(QStringLiteral("customerServiceNumber"));
    // An empty number would leave no character at index 8, which the colour checks below read.
    ASSERT_FALSE(number.isEmpty());
    for (ui::Button *button : {call.callButton(), coin.callButton()}) {
        const std::optional<ui::AttributedString> title = button->attributedTitle();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("支付有问题？拨打") + number);
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        // The fixed text has eight characters, so index 7 is its last and index 8 the first of the
        // number, where the main colour begins.
        EXPECT_EQ(title->attributesAt(7).color, look->darkTextColor());
        EXPECT_EQ(title->attributesAt(8).color, look->mainColor());
        EXPECT_EQ(title->attributesAt(8).font->pointSize(), 14);
    }
}

TEST_F(PayScreensTest, TableScreenAndHelperOwnTheirTableUntilTheyGo)
{
    auto *screen = new ZQPTableViewController(ui::TableView::Style::Grouped);
    EXPECT_EQ(screen->zqpStyle(), ui::TableView::Style::Grouped);
    screen->view()->setFrame(ui::Rect(0, 0, 375, 603));
    ZQPKeyboardTableView *table = screen->tableView();
    EXPECT_EQ(table->superview(), screen->view());
    EXPECT_EQ(table->style(), ui::TableView::Style::Grouped);
    EXPECT_EQ(table->dataSource(), screen);
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(table->frame(), ui::Rect(0, 0, 375, 603));

    // The table is made outside the helper's scope so that it outlives the helper and can be
    // examined afterwards.
    auto other = std::make_unique<ZQPKeyboardTableView>();
    {
        ZQPTableViewBaseHelper helper(other.get());
        EXPECT_EQ(other->dataSource(), &helper);
        EXPECT_EQ(other->delegate(), &helper);
        EXPECT_EQ(helper.numberOfRowsInSection(other.get(), 0), 0);
    }
    // The table holds plain pointers to its data source and delegate, so the helper has to clear
    // both when it is destroyed; otherwise the table would call into a dead object.
    EXPECT_EQ(other->dataSource(), nullptr);
    EXPECT_EQ(other->delegate(), nullptr);
    delete screen;
}
