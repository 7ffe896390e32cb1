// The checkout's two tables as built from pay infos: sections, rows, heights and texts, the
// grey balance, the notice banner and the study-coin balance check.
#include "pay/screens/PayScreensTesting.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/screens/ZQPOrderOrderInfoCell.h"
#include "pay/screens/ZQPOrderPayMethodCell.h"
#include "pay/screens/ZQPOrderSectionView.h"
#include "pay/screens/ZQPOrderTableViewHelper.h"
#include "pay/screens/ZQPOrderTableViewStudyCoinHelper.h"
#include "pay/screens/ZQPStudyCoinPayFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Json.h"
#include "sys/Singleton.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <memory>
#include <vector>

namespace {

using Balance = std::shared_ptr<ZQPPayMethodBalanceModel>;
using Group = std::shared_ptr<ZQPPayMethodModel>;

// The default order carries both a yuan price of 12.50 and a coin price of 120, so one model can
// feed the ordinary table and the study-coin table. An empty product name gives an order without a
// course line.
std::shared_ptr<ZQPOrderInfoModel> order(const QString &productName = QStringLiteral("钢琴启蒙班"))
{
    auto made = std::make_shared<ZQPOrderInfoModel>(
        QStringLiteral("P2026120001"), QString(), productName, QStringLiteral("12.50"));
    made->orderName = QStringLiteral("钢琴课:");
    made->coinMoney = QStringLiteral("120");
    return made;
}

// Builds a payment group whose methods are named by title and index, such as "推荐 0" and "推荐 1".
// With isClose set the methods are still in the list, so a closed group is told apart by its flag
// and not by being empty. An empty helpTitle is what leaves the section without a help button.
Group group(const QString &title, int methods, bool isClose = false,
    const QString &helpTitle = QStringLiteral("说明"))
{
    auto made = std::make_shared<ZQPPayMethodModel>();
    made->title = title;
    made->helpTitle = helpTitle;
    made->helpContent = QStringLiteral("帮助内容");
    made->isClose = isClose;
    for (int i = 0; i < methods; ++i) {
        auto method = std::make_shared<ZQPPayMethodBankModel>();
        method->action = ZQPPayMethodBankModel::kActionAlipay;
        method->name = QStringLiteral("%1 %2").arg(title).arg(i);
        made->payMethodList.push_back(method);
    }
    return made;
}

// canUse decides where the row goes: a usable balance stands below the order in section 0, an
// unusable one at the end of the other group. The helpContent shows up only in the unusable row,
// appended to the title as "余额支付  余额不足".
Balance balance(bool canUse, bool isClose = false)
{
    auto made = std::make_shared<ZQPPayMethodBalanceModel>();
    made->canUseBalance = canUse;
    made->isClose = isClose;
    made->title = QStringLiteral("余额支付");
    made->helpContent = QStringLiteral("余额不足");
    return made;
}

// A null group or balance stands for one the order does not offer, and the table must cope with
// each of them being absent.
std::shared_ptr<ZQPPayInfoModel> payInfo(const Group &master, const Group &other,
    const Balance &balanceModel, const std::shared_ptr<ZQPOrderInfoModel> &orderModel = order())
{
    auto made = std::make_shared<ZQPPayInfoModel>();
    made->orderInfoModel = orderModel;
    made->masterPayMethodModel = master;
    made->otherPayMethodModel = other;
    made->balancePayModel = balanceModel;
    return made;
}

// The notice goes through the JSON adapter, so its content is filled by the same key mapping that
// turns a dictionary into a model.
std::shared_ptr<ZQPSystemNoticeModel> notice(const char *content)
{
    return ZQPJSONAdapter::modelOfClass<ZQPSystemNoticeModel>(
        sys::Dictionary::create({{"content", QString::fromUtf8(content)}}));
}

// Gives each test a fresh 375 by 667 table for the helpers. The tests mostly call the helpers'
// data source and delegate methods themselves and check the answers, rather than reading back what
// the table has drawn.
class PayCheckoutTableTest : public PayScreensTest {
protected:
    void SetUp() override
    {
        // The base runs first because the table is placed in the window, which comes from there.
        PayScreensTest::SetUp();
        table = new ui::TableView(ui::Rect(0, 0, 375, 667), ui::TableView::Style::Plain, &window);
    }
    void TearDown() override
    {
        // The kept cells and headers go first, then the table, and only then the singletons, so no
        // view of the test is left when the shared state is reset. The base class is torn down
        // last.
        made.clear();
        delete table;
        sys::Singletons::resetAll();
        PayScreensTest::TearDown();
    }
    // Lists the row count of each section in order: {2, 3, 2} means two rows in section 0, three
    // in section 1 and two in section 2. It takes the plain data source interface, so it serves
    // both helpers.
    QList<int> rows(ui::TableViewDataSource &source)
    {
        QList<int> counts;
        for (int s = 0; s < source.numberOfSectionsInTableView(table); ++s)
            counts << source.numberOfRowsInSection(table, s);
        return counts;
    }
    // Payment method cells draw their text in a label of their own, other cells in the standard
    // text label. The cell must not be null, as the second branch uses it unchecked.
    QString labelText(ui::TableViewCell *cell)
    {
        if (auto *method = qobject_cast<ZQPOrderPayMethodCell *>(cell))
            return method->titleLbl()->text();
        return cell->textLabel()->text();
    }
    // A cell or header asked of a helper directly, as the table would: the table never sees
    // it, so the test frees it.
    template <class T = ui::View> T *kept(ui::View *view)
    {
        // Ownership is taken before the cast, so a view of an unexpected type is still freed while
        // the caller gets null to assert on. A view may be handed in only once, or it would be
        // deleted twice.
        made.emplace_back(view);
        return qobject_cast<T *>(view);
    }
    ui::TableView *table = nullptr;
    std::vector<std::unique_ptr<ui::View>> made;
};

}  // namespace

// Section 0 holds the order, and each open group adds a section after it, while a closed or null
// group adds none. The unusable balance has no section of its own, so it disappears when there is
// no open other group to hold it.
TEST_F(PayCheckoutTableTest, SectionsRowsAndHeightsFollowTheGroupsAndTheBalance)
{
    const struct {
        const char *name;
        std::shared_ptr<ZQPPayInfoModel> info;
        // In the case {1, 3, 3} the order stands alone, the master group has its three methods,
        // and the other group has its two methods plus the unusable balance.
        QList<int> rows;
        // Height of the balance row wherever it is; -1 when there is none.
        double balanceHeight;
        // Also stands for the unusable state below: a balance in the other group is expected to be
        // disabled and to carry the reason in its title.
        bool balanceInOther;
    } cases[] = {
        {"closed master, no other: order and usable balance",
            payInfo(group("推荐", 2, true), nullptr, balance(true)), {2}, 40, false},
        {"both groups, usable balance", payInfo(group("推荐", 3), group("其他", 2), balance(true)),
            {2, 3, 2}, 40, false},
        {"unusable balance ends the other group",
            payInfo(group("推荐", 3), group("其他", 2), balance(false)), {1, 3, 3}, 40, true},
        {"unusable balance without the other group is not shown",
            payInfo(group("推荐", 3), nullptr, balance(false)), {1, 3}, -1, false},
        {"unusable balance with a closed other group is not shown",
            payInfo(group("推荐", 3), group("其他", 2, true), balance(false)), {1, 3}, -1, false},
        {"closed balance keeps a row of height 0",
            payInfo(group("推荐", 1), nullptr, balance(true, true)), {2, 1}, 0, false},
        {"no balance at all", payInfo(nullptr, group("其他", 1), nullptr), {1, 1}, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZQPOrderTableViewHelper helper(table);
        helper.setModel(c.info);
        EXPECT_EQ(rows(helper), c.rows);
        // Cases without a balance row end here, so only their row counts are checked, not the
        // header and footer heights.
        if (c.balanceHeight < 0)
            continue;
        // For rows {1, 3, 3} the unusable balance is at section 2, row 2, the last row of the last
        // section. A usable one is at section 0, row 1, right below the order.
        const ui::IndexPath at = c.balanceInOther
            ? ui::IndexPath{int(c.rows.size()) - 1, c.rows.last() - 1}
            : ui::IndexPath{0, 1};
        EXPECT_EQ(helper.heightForRowAtIndexPath(table, at), c.balanceHeight);
        auto *cell = kept<ZQPOrderPayBalanceCell>(helper.cellForRowAtIndexPath(table, at));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isUserInteractionEnabled(), !c.balanceInOther);
        EXPECT_EQ(labelText(cell), c.balanceInOther ? "余额支付  余额不足" : "余额支付");
        // The title is grey in both states, so the colour does not tell them apart; the
        // interaction flag and the added reason do.
        EXPECT_EQ(cell->titleLbl()->textColor(), ui::Color::gray());
        // Starts at 1 because section 0 has its own header height. Row 0 of a later section is a
        // payment method in these cases, so its height is 40 even where the balance row is closed
        // to 0.
        for (int s = 1; s < int(c.rows.size()); ++s) {
            EXPECT_EQ(helper.heightForHeaderInSection(table, s), 30);
            EXPECT_EQ(helper.heightForRowAtIndexPath(table, {s, 0}), 40);
        }
        EXPECT_EQ(helper.heightForHeaderInSection(table, 0), 1);
        EXPECT_EQ(helper.heightForFooterInSection(table, 0), 10);
    }
}

TEST_F(PayCheckoutTableTest, TapsReportTheMethodAndTheGreyBalanceReportsNothing)
{
    ZQPOrderTableViewHelper helper(table);
    helper.setModel(payInfo(group("推荐", 2), group("其他", 1), balance(false)));
    QList<sys::ModelPtr> reported;
    helper.setSelectCallbackWithModel(
        [&reported](const ui::IndexPath &, const sys::ModelPtr &method) { reported << method; });
    // The order row is no payment method, so a tap on it must report nothing. With the grey
    // balance also silent, only the tap on section 1, row 1 is left to fill the list.
    helper.didSelectRowAtIndexPath(table, {0, 0});
    helper.didSelectRowAtIndexPath(table, {2, 1});  // the grey balance
    helper.didSelectRowAtIndexPath(table, {1, 1});
    ASSERT_EQ(reported.size(), 1);
    // Compares pointers: the callback must hand over the very object held in the pay info, here
    // the second master method, and not a copy.
    EXPECT_EQ(reported.first(), helper.payModel()->masterPayMethodModel->payMethodList.at(1));

    ZQPOrderTableViewHelper usable(table);
    usable.setModel(payInfo(nullptr, nullptr, balance(true)));
    usable.setSelectCallbackWithModel(
        [&reported](const ui::IndexPath &, const sys::ModelPtr &method) { reported << method; });
    usable.didSelectRowAtIndexPath(table, {0, 1});
    // Both helpers write to the same list, so the count goes from 1 to 2.
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.last(), usable.payModel()->balancePayModel);
}

TEST_F(PayCheckoutTableTest, OrderCellPricesAndCourseLine)
{
    auto coinOrder = order();
    // The flag on the order does not switch the price by itself: the cell shows ￥12.50 until
    // setModel is also given true, and then 120学币.
    coinOrder->tryStudyCoinPay = true;
    ZQPOrderOrderInfoCell cell;
    cell.setModel(coinOrder);
    EXPECT_EQ(cell.payPriceLbl()->text(), "￥12.50");
    cell.setModel(coinOrder, true);
    EXPECT_EQ(cell.payPriceLbl()->text(), "120学币");
    EXPECT_EQ(cell.courseTitleLbl()->text(), "钢琴课:");
    // With no order name the caption falls back to the fixed "购买课程:". The name stays cleared on
    // this shared model for the checks that follow.
    coinOrder->orderName.clear();
    cell.setModel(coinOrder, true);
    EXPECT_EQ(cell.courseTitleLbl()->text(), "购买课程:");
    const double withCourse = ZQPOrderOrderInfoCell::cellHeightWithModel(coinOrder);

    auto bare = order(QString());
    cell.setModel(bare);
    EXPECT_EQ(cell.courseTitleLbl()->text(), "");
    // The height is worked out from the model alone, without a cell. An order with no product name
    // loses its course line, which makes the cell 25 points lower.
    EXPECT_EQ(ZQPOrderOrderInfoCell::cellHeightWithModel(bare), withCourse - 25)
        << "the pay line starts 5 points below the order line";

    // The ordinary table always prices in yuan.
    ZQPOrderTableViewHelper helper(table);
    helper.setModel(payInfo(nullptr, nullptr, nullptr, coinOrder));
    auto *row = kept<ZQPOrderOrderInfoCell>(helper.cellForRowAtIndexPath(table, {0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->payPriceLbl()->text(), "￥12.50");
}

TEST_F(PayCheckoutTableTest, TheOrdersNameIsShownWholeWithTheCourseBesideIt)
{
    // The course line's caption is the order's name: "短信充值 100条" was cut to "短信充…" in
    // the column of the fixed captions. It takes its text's width, and the course name stands
    // right of it, in the value column while the caption fits there.
    const double width = 375;
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    struct Case {
        const char *caption;
        const char *course;
        bool inValueColumn;
    };
    for (const Case &c : {Case{"", "钢琴启蒙班", true}, Case{"钢琴课:", "钢琴启蒙班", true},
             Case{"短信充值 100条", "短信充值 100条", false},
             Case{"钢琴启蒙班 秋季课程", "钢琴启蒙班", false}}) {
        SCOPED_TRACE(c.caption);
        auto made = order(QString::fromUtf8(c.course));
        made->orderName = QString::fromUtf8(c.caption);
        ZQPOrderOrderInfoCell cell;
        cell.setFrame(ui::Rect(0, 0, width, 120));
        cell.setModel(made);
        // The label frames are read right after this, so the layout has to be run now, with the
        // cell's width and model already set.
        cell.layoutIfNeeded();
        const ui::Label *caption = cell.courseTitleLbl();
        const ui::Label *course = cell.courseNameLbl();
        EXPECT_EQ(caption->text(),
            *c.caption ? QString::fromUtf8(c.caption) : ZQPOrderOrderInfoCell::kCourseTitle);
        // Half a point of tolerance, here and below, keeps fractional text widths from failing the
        // comparison.
        EXPECT_GE(caption->frame().width() + 0.5, caption->intrinsicContentSize().width())
            << "the caption is cut";
        EXPECT_GT(course->frame().left(), caption->frame().right()) << "the two overlap";
        EXPECT_LE(course->frame().right(), width - margin + 0.5);
        // The order number's left edge marks the value column. The result is compared with the
        // flag, so a long caption must push the course name out of the column, just as a short one
        // must leave it there.
        EXPECT_EQ(qAbs(course->frame().left() - cell.orderIdLbl()->frame().left()) < 0.5,
            c.inValueColumn);
        EXPECT_GE(course->frame().width() + 0.5, course->intrinsicContentSize().width())
            << "a course name that fits is cut";
    }
}

TEST_F(PayCheckoutTableTest, NoticeBannerClosesForGoodAndGroupsWithoutHelpShowNoButton)
{
    ZQPOrderTableViewHelper helper(table);
    helper.setModel(payInfo(group("推荐", 1, false, QString()), group("其他", 1), nullptr));
    helper.setNoticeModel(notice("系统维护中，银行卡支付暂停"));
    // The header of section 0 is 1 point high without a notice and grows to hold the banner, so
    // its height tells whether the banner is open.
    EXPECT_GT(helper.heightForHeaderInSection(table, 0), 1);
    ui::View *banner = kept(helper.viewForHeaderInSection(table, 0));
    ASSERT_NE(ui::test::findByText("系统维护中，银行卡支付暂停", banner), nullptr);
    helper.closeNoticeAction();
    EXPECT_EQ(helper.heightForHeaderInSection(table, 0), 1);
    helper.setModel(helper.payModel());  // a reload of the order keeps it closed
    EXPECT_EQ(helper.heightForHeaderInSection(table, 0), 1);

    auto *master = kept<ZQPOrderSectionView>(helper.viewForHeaderInSection(table, 1));
    auto *other = kept<ZQPOrderSectionView>(helper.viewForHeaderInSection(table, 2));
    ASSERT_TRUE(master && other);
    EXPECT_TRUE(master->helpBtn()->isHidden());
    EXPECT_FALSE(other->helpBtn()->isHidden());
    EXPECT_EQ(other->titleLbl()->text(), "其他");
}

// The coin balance is compared exactly: an equal balance pays, one coin-cent less recharges,
// and a balance the server sent unreadable is said so and pays nothing.
TEST_F(PayCheckoutTableTest, StudyCoinButtonPaysOnlyWhenTheBalanceCoversThePrice)
{
    // The price is the 120 coins set by order(). A balance of 120 just covers it and gives the pay
    // button, while 119.99 falls short by 0.01 and gives the recharge button with "余额不足" in the
    // row.
    const struct {
        const char *balance;
        bool enough;
        const char *button;
        const char *row;
    } cases[] = {
        {"120", true, "立即支付", "学币余额  120.00学币"},
        {"119.99", false, "学币充值", "学币余额  119.99学币    余额不足"},
        {"500", true, "立即支付", "学币余额  500.00学币"},
        {nullptr, false, "学币充值", "学币余额  --学币    金额读取失败"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.balance ? c.balance : "unreadable");
        ZQPAccountManager *account = ZQPAccountManager::shareInstance();
        if (c.balance) {
            account->setCoinBalance(*sys::Decimal::fromString(QString::fromLatin1(c.balance)));
        } else {
            // "1.2e2" would be 120 as a number, yet it must count as unreadable in this notation.
            // The account is shared between the cases and still holds 500 from the one before, so
            // the check below also shows that the old balance is dropped rather than kept.
            account->updateWithAddtional(
                sys::Value(sys::Dictionary::create({{"coin_balance", "1.2e2"}})),
                ZQPCustomData::shareInstance()->appAuthToken());
            ASSERT_FALSE(account->coinBalance());
        }
        auto coinOrder = order();
        coinOrder->tryStudyCoinPay = true;
        ZQPOrderTableViewStudyCoinHelper helper(table);
        QStringList actions;
        helper.setActionCallback([&actions](const QString &action) { actions << action; });
        helper.setModel(payInfo(nullptr, nullptr, nullptr, coinOrder), true);
        EXPECT_EQ(helper.coinBalanceEnough(), c.enough);
        EXPECT_EQ(rows(helper), QList<int>({1, 1}));
        EXPECT_EQ(helper.heightForRowAtIndexPath(table, {1, 0}), 44);
        EXPECT_EQ(
            labelText(kept<ui::TableViewCell>(helper.cellForRowAtIndexPath(table, {1, 0}))), c.row);
        auto *row = kept<ZQPOrderOrderInfoCell>(helper.cellForRowAtIndexPath(table, {0, 0}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->payPriceLbl()->text(), "120学币");
        // The helper installs the footer on the table itself, so it is fetched from there and not
        // passed to kept(), which would take ownership of it.
        auto *footer = qobject_cast<ZQPStudyCoinPayFooterView *>(table->tableFooterView());
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->purchaseBtn()->currentTitle(), c.button);
        footer->purchaseBtn()->sendActions(ui::Control::kTouchUpInside);
        // The whole list is compared, so one tap must report exactly one action, and the action
        // must match the button's title.
        EXPECT_EQ(actions,
            QStringList({c.enough ? ZQPOrderTableViewStudyCoinHelper::kPayAction
                                  : ZQPOrderTableViewStudyCoinHelper::kRechargeAction}));
    }
}
