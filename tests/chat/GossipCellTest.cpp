// The notice row: plain and markup notices, their sizes, link taps and reuse.
#include "chat/ZQChatCellFactory.h"
#include "chat/ZQGossipTableViewCell.h"
#include "common/ZQCFAction.h"
#include "im/core/ZQIMUrlSchema.h"
#include "ui/Label.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "chat/ChatRowsTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace chatrows;

namespace {

// One cell is refilled again and again within a test, as a table does with reused rows, so each
// check also covers what the previous notice left behind.
class GossipRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        cell = new ZQGossipTableViewCell;
        // The width of 375 is the base of the numbers below: the box is at most 375 - 40 = 335
        // wide and its label, inset by 10 on each side, at most 315.
        cell->setFrame(ui::Rect(0, 0, 375, 100));
        window.addSubview(cell);
    }
    // Asks the factory, which works from the message without this cell. Comparing the result with
    // box() shows that the table reserves the room the cell really fills.
    double height(const IMMessagePtr &m)
    {
        return ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(m, {0, 0});
    }
    ui::Rect box() const { return cell->gossipView()->frame(); }

    // Members are destroyed in reverse order, so the virtual clock outlives the window and its
    // cell.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ZQGossipTableViewCell *cell = nullptr;
};

// Parses into three runs: plain text, the link and plain text again. The value of "a" in the link
// is the action name that the tap test registers.
const QString kGossipMarkup
    = QStringLiteral("<n>请查看<a href=\"tessel://o.c?a=open_order\">订单</a>详情</n>");

}  // namespace

TEST_F(GossipRows, PlainNoticesSizeTheirBoxByLines)
{
    const ui::Font font = ui::Font::system(12);
    const QString shortText = QStringLiteral("你已添加了王老师");
    const IMMessagePtr one = notice(shortText);
    cell->setCellInfo(one, {0, 0});
    const double w = ui::lineWidth(shortText, font);
    // The box is the text plus 10 on each side. Its height of 32 leaves 12 for one line, and the
    // row adds 20 around the box, giving 52.
    EXPECT_NEAR(box().width(), w + 20, 1e-9);
    EXPECT_DOUBLE_EQ(box().height(), 32);
    EXPECT_NEAR(box().center().x(), 375.0 / 2, 1e-9);
    EXPECT_DOUBLE_EQ(height(one), 52);
    EXPECT_EQ(cell->contentLabel()->textAlignment(), ui::TextAlignment::Center);

    // Three lines fill the greatest width, left aligned.
    QString longText;
    // Adds one character at a time until a third line is needed, so the test does not depend on
    // how many characters the font fits into 315.
    while (ZQGossipTableViewCell::getMsgLineCount(longText, font, 315) < 3)
        longText += QStringLiteral("课");
    const IMMessagePtr three = notice(longText);
    cell->setCellInfo(three, {0, 0});
    EXPECT_DOUBLE_EQ(box().width(), 375 - 40);
    // Two more lines add 34 to the single-line height of 32. The label then takes 66 - 20 = 46 and
    // the row 66 + 20 = 86.
    EXPECT_DOUBLE_EQ(box().height(), 66);
    EXPECT_DOUBLE_EQ(height(three), 86);
    EXPECT_EQ(cell->contentLabel()->textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(cell->contentLabel()->frame(), ui::Rect(10, 10, 315, 46));

    // Empty texts: "空消息!"; a command shows its payload's "text".
    for (const IMMessagePtr &m : {notice(QString()), command(QString())}) {
        cell->setCellInfo(m, {0, 0});
        EXPECT_EQ(cell->contentLabel()->text(), QStringLiteral("空消息!"));
        EXPECT_DOUBLE_EQ(height(m), 52);
    }
    cell->setCellInfo(command(QStringLiteral("对方已撤回一条消息")), {0, 0});
    EXPECT_EQ(cell->contentLabel()->text(), QStringLiteral("对方已撤回一条消息"));

    // Markup that does not parse, or a body type other than 1, shows as it stands.
    for (const IMMessagePtr &m :
        {notice(QStringLiteral("<n>未闭合"), 1), notice(kGossipMarkup, 0)}) {
        // The first notice has the markup type but an unclosed tag, the second has good markup but
        // type 0. Both keep their tags in the label and create no runs.
        cell->setCellInfo(m, {0, 0});
        EXPECT_TRUE(cell->lableArray().isEmpty());
        EXPECT_EQ(cell->contentLabel()->text(),
            static_cast<IMNotificationMessageBody *>(m->messageBody.get())->content);
    }
}

TEST_F(GossipRows, MarkupFlowsInRunsAndALinkTapGoesToTheUrlHandler)
{
    const IMMessagePtr m = notice(kGossipMarkup, 1);
    cell->setCellInfo(m, {0, 0});
    // The runs need their final frames before these are compared and tapped.
    ui::test::layoutAll();
    const auto &runs = cell->lableArray();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[1]->text(), QStringLiteral("订单"));
    EXPECT_EQ(runs[1]->textColor(), ui::Color::hex(QStringLiteral("#3fa5f2")));
    EXPECT_EQ(runs[0]->textColor(), ui::Color::hex(QStringLiteral("#9d9e9e")));
    EXPECT_DOUBLE_EQ(runs[1]->frame().left(), runs[0]->frame().right());
    // The box is as wide as the runs laid end to end, with 10 after the last one.
    EXPECT_NEAR(box().width(), runs[2]->frame().right() + 10, 1e-9);
    EXPECT_DOUBLE_EQ(box().height(), 32);
    EXPECT_DOUBLE_EQ(height(m), 52);

    QStringList opened;
    ZQIMUrlSchema::shareInstance()->actionManager().on(
        QStringLiteral("open_order"),
        [&](QObject *, const sys::Value &, const ZQCFAction::Reply &) { opened << "open"; },
        &window);
    // Within 10 points below the blue run the tap still counts; the grey ones do nothing.
    ASSERT_TRUE(ui::test::tap(runs[1], ui::Point(runs[1]->width() / 2, 12 + 8)));
    // This tap lands on a grey run, so the count below stays at the one call made by the link.
    ASSERT_TRUE(ui::test::tap(runs[0]));
    EXPECT_EQ(opened.size(), 1);

    // A run that does not fit the rest of the line continues on full-width lines.
    QString longRun;
    // A text that needs two full lines cannot fit beside "开头", so the link has to be split. With
    // the leading run that makes at least three; the exact number depends on the font.
    while (ZQGossipTableViewCell::getMsgLineCount(longRun, ui::Font::system(12), 315) < 2)
        longRun += QStringLiteral("长");
    const IMMessagePtr wrapping
        = notice(QStringLiteral("<n>开头<a href=\"x\">%1</a></n>").arg(longRun), 1);
    cell->setCellInfo(wrapping, {0, 0});
    EXPECT_DOUBLE_EQ(box().width(), 375 - 40);
    EXPECT_GE(cell->lableArray().size(), 3);
    EXPECT_DOUBLE_EQ(height(wrapping), box().height() + 20);
    // Reuse for a plain notice leaves none of the runs behind.
    cell->setCellInfo(notice(QStringLiteral("好")), {0, 0});
    EXPECT_TRUE(cell->lableArray().isEmpty());
    // An empty array alone would not prove that the old labels left the view, so the subviews are
    // searched as well.
    for (ui::View *v : cell->gossipView()->subviews())
        EXPECT_EQ(qobject_cast<CustomLable *>(v), nullptr);
}
