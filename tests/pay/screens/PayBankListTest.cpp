// The supported bank list against the local payment host: both tabs, banks the order's amount
// greys out, choosing a bank, the list for viewing only, and a failed request.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/screens/ZQPBankListViewController.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPTableViewCell.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "server/pay/PayDesk.h"

#include "ui/Button.h"

namespace {

using paytest::PayCheckoutTest;

class PayBankListTest : public PayCheckoutTest {
protected:
    // The list pushed through an opener, once its banks arrived (or its request failed).
    ZQPBankListViewController *openList(const QString &amount, bool choosing)
    {
        // The amount comes from the caller and not from the host's order, so a test can pick it
        // relative to the banks' limits.
        auto order = std::make_shared<ZQPOrderInfoModel>(
            QStringLiteral("P2026120003"), QString(), QStringLiteral("课程"), amount);
        ui::NavigationController *nav = stack();
        // Without a callback the opener gives the list for viewing only; with one, the chosen
        // bank's name lands in `chosen`.
        const bool opened = choosing
            ? ZQPViewControllerManager::toBankListViewWithNavi(nav, order,
                [this](const std::shared_ptr<ZQPBankInfoModel> &bank) { chosen << bank->name; })
            : ZQPViewControllerManager::toBankListViewWithNavi(nav, order);
        EXPECT_TRUE(opened);
        settle();
        auto *list = qobject_cast<ZQPBankListViewController *>(nav->topViewController());
        EXPECT_NE(list, nullptr);
        if (list) {
            // Waits for credit banks, so this helper suits lists that load successfully. A failed
            // request would leave it waiting until it gives up.
            EXPECT_TRUE(waitFor([list] { return !list->creditBankList().empty(); }));
        }
        settle();
        return list;
    }
    static ZQPTableViewCell *row(ui::TableView *table, int index)
    {
        // Null if the table has no such cell or one of another type, so callers check the row
        // count first.
        return dynamic_cast<ZQPTableViewCell *>(table->cellForRowAtIndexPath({0, index}));
    }
    QStringList chosen;
};

}  // namespace

TEST_F(PayBankListTest, LimitBelowTheAmountGreysTheBankOut)
{
    // 3600 is above one bank's limit of 100, and the other has none, so the same list shows one
    // greyed row and one that can be chosen.
    ZQPBankListViewController *list = openList(QStringLiteral("3600.00"), true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "银行列表");
    ASSERT_EQ(list->pageView()->tabButtons().size(), 2);
    EXPECT_EQ(list->pageView()->tabButtons()[0]->title(ui::Control::kNormal), "信用卡");
    EXPECT_EQ(list->pageView()->tabButtons()[1]->title(ui::Control::kNormal), "储蓄卡");
    ui::TableView *credit = list->creditTableView();
    ASSERT_EQ(credit->numberOfRowsInSection(0), 2);
    // 招商银行 has no limit (-1); 中国银行 pays 100 at most.
    EXPECT_EQ(row(credit, 0)->zqpNameLabel()->text(), "招商银行");
    EXPECT_FALSE(row(credit, 0)->zqpUnabled());
    EXPECT_EQ(row(credit, 0)->selectionStyle(), ui::TableViewCell::SelectionStyle::Gray);
    EXPECT_EQ(row(credit, 1)->zqpNameLabel()->text(), "中国银行");
    EXPECT_TRUE(row(credit, 1)->zqpUnabled());
    EXPECT_EQ(row(credit, 1)->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    // The debit tab is filled by the same load and holds its own banks.
    EXPECT_EQ(list->cashTableView()->numberOfRowsInSection(0), 3);

    // Called directly on the list, past the table's own selection handling, so the list itself has
    // to refuse a greyed row.
    list->didSelectRowAtIndexPath(credit, {0, 1});
    settle();
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(_nav->topViewController(), list);
    list->didSelectRowAtIndexPath(credit, {0, 0});
    settle();
    EXPECT_EQ(chosen, QStringList({"招商银行"}));
    EXPECT_NE(_nav->topViewController(), list) << "a chosen bank pops the list";
}

TEST_F(PayBankListTest, ViewingOnlyActsOnNoRow)
{
    ZQPBankListViewController *list = openList(QStringLiteral("12.50"), false);
    ASSERT_NE(list, nullptr);
    ui::TableView *cash = list->cashTableView();
    ASSERT_GT(cash->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(row(cash, 0)->zqpUnabled());
    // The bank is not greyed out, yet the row does not highlight: without a callback there is
    // nothing to choose, whatever the amount.
    EXPECT_EQ(row(cash, 0)->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    list->didSelectRowAtIndexPath(cash, {0, 0});
    settle();
    // The list must stay on top, because a pop is what a real choice would cause.
    EXPECT_EQ(_nav->topViewController(), list);
}

TEST_F(PayBankListTest, FailedRequestShowsItsReasonAndNoBanks)
{
    _host->addFault("pay/supportBankList",
        platformserver::PayFault::answering(
            2003000500, QStringLiteral("服务器开小差了，请稍后重试")));
    // Opened by hand because `openList` waits for banks that never arrive here.
    auto order = std::make_shared<ZQPOrderInfoModel>(
        QStringLiteral("P2026120003"), QString(), QStringLiteral("课程"), QStringLiteral("1"));
    ui::NavigationController *nav = stack();
    ASSERT_TRUE(ZQPViewControllerManager::toBankListViewWithNavi(nav, order));
    settle();
    auto *list = qobject_cast<ZQPBankListViewController *>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    // The server's reason is shown word for word. Waiting for it also ensures the answer is in
    // before the empty tables are checked.
    ASSERT_TRUE(waitFor([list] { return hudText(list->view()) == "服务器开小差了，请稍后重试"; }));
    EXPECT_EQ(list->creditTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list->cashTableView()->numberOfRowsInSection(0), 0);
}
