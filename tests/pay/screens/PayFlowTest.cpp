// How payment flows end: the flow state and the caller's block, the way back to the checkout
// screen, the result screens' ways out and rows, and the module's two simple alerts.
#include "pay/screens/PayScreensTesting.h"

#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPPayActionManager.h"
#include "pay/screens/ZQPPayFailViewController.h"
#include "pay/screens/ZQPPayResultPwdFooterView.h"
#include "pay/screens/ZQPPayResultTableViewCell.h"
#include "pay/screens/ZQPPaySucViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "sys/LogSink.h"
#include "sys/Logger.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QPointer>

#include <mutex>

namespace flowtest {

// Stands for the checkout screen, which the manager knows by its class name.
class ZQPOrderViewController : public ZQPBaseViewController {
    Q_OBJECT
};

}  // namespace flowtest

namespace {

// One call of the caller's block, with the arguments as they arrived. Records are appended in call
// order, so the size of the list is the number of calls.
struct FlowEnd {
    qint64 backType = -1;
    std::optional<ZQPError> error;
    QString action;
};

// Records how a flow ends: listen() stores a block that appends to ends, stackOf() puts screens on
// the window, and a test then compares ends with the screen on top. The managers and the logger
// are singletons that outlive a test, so SetUp and TearDown both clear the flow state. A block
// left behind would still hold the address of a destroyed fixture.
class PayFlowTest : public PayScreensTest {
protected:
    void SetUp() override
    {
        PayScreensTest::SetUp();
        sys::Logger::shared().addSink(log);
        clearFlow();
    }
    void TearDown() override
    {
        // The block goes before the screens, so nothing they do while being destroyed can reach
        // ends.
        clearFlow();
        delete nav.data();
        sys::Logger::shared().removeSink(log);
        PayScreensTest::TearDown();
    }
    // Resets the three pieces of flow state the tests set: the flag that skips the success screen,
    // the screen to pop to and the caller's block. Tests that loop over cases call it for each
    // case where the block matters.
    static void clearFlow()
    {
        ZQPViewControllerManager::sharedInstance().notShowResultSucView = false;
        ZQPViewControllerManager::sharedInstance().finishPayPopVC = nullptr;
        ZQPPayActionManager::sharedInstance().setPayResultCallback(nullptr);
    }
    void listen()
    {
        // The block captures this, so it may stay stored no longer than the fixture lives;
        // clearFlow() removes it.
        ZQPPayActionManager::sharedInstance().setPayResultCallback(
            [this](qint64 backType, const std::optional<ZQPError> &error, const QString &action) {
                ends.push_back({backType, error, action});
            });
    }
    // A stack on the window of the given screens, named by their place.
    ui::NavigationController *stackOf(const QList<ui::ViewController *> &screens)
    {
        // The list must not be empty: its first screen becomes the root and the last one ends on
        // top. The pushes are not animated. The former stack is not deleted here, so loops delete
        // nav.data() at the end of each pass.
        nav = new ui::NavigationController(screens.first());
        nav->installAsRootOf(&window);
        for (int i = 1; i < screens.size(); ++i)
            nav->pushViewController(screens[i], false);
        settle();
        return nav;
    }
    // A successful result for a fixed order of 12.50. needPayPwd becomes pay flag 1, which makes
    // the success screen offer to set a payment password; otherwise the flag is 0.
    static std::shared_ptr<ZQPPayResultModel> paid(
        const QString &productName, const QString &sellerName, bool needPayPwd = false)
    {
        auto result = ZQPPayResultModel::payResultWithPayFlag(needPayPwd ? 1 : 0);
        result->orderInfo = std::make_shared<ZQPOrderInfoModel>(QStringLiteral("NO20261216001"),
            QStringLiteral("p1"), productName, QStringLiteral("12.50"));
        result->orderInfo->sellerName = sellerName;
        return result;
    }
    // A failed result that carries an error. Each call builds a new model, so tests compare its
    // error by value.
    static std::shared_ptr<ZQPPayResultModel> failed()
    {
        auto result = ZQPPayResultModel::payResultWithZQPError(
            ZQPError::errorWithCode(1003013000, QStringLiteral("余额不足")));
        result->orderInfo = std::make_shared<ZQPOrderInfoModel>(
            QStringLiteral("NO20261216002"), QStringLiteral("p1"), QString(), QStringLiteral("9"));
        return result;
    }
    // Finds the first button under root whose title matches exactly, or null. The choice of root
    // matters when two alerts are open, as both can have a button with the same title.
    static ui::Button *buttonTitled(ui::View *root, const QString &title)
    {
        for (ui::View *v : ui::test::allViews(root)) {
            if (auto *button = qobject_cast<ui::Button *>(v); button && button->title() == title)
                return button;
        }
        return nullptr;
    }

    std::shared_ptr<PayLogLines> log = std::make_shared<PayLogLines>();
    std::vector<FlowEnd> ends;
    QPointer<ui::NavigationController> nav;
};

}  // namespace

// Each row runs one way of ending a flow and lists the expected return value and block arguments.
// A null navigation controller makes finishPayWithNavi return false without calling the block,
// whereas cancelling and asking for the order detail still reach it. The two rows without a stored
// block expect false, even though they pass a valid controller.
TEST_F(PayFlowTest, EveryEndOfAFlowReachesTheCallersBlockOnce)
{
    const ZQPError failure = ZQPError::errorWithCode(1003013000, QStringLiteral("失败"));
    const struct {
        const char *name;
        std::function<bool(ui::NavigationController *)> end;
        bool withBlock;
        bool returned;
        qint64 backType;  // -1: the block is not called
        bool withError;
        const char *action;
    } cases[] = {
        {"finish with navi",
            [&](auto *n) { return ZQPViewControllerManager::finishPayWithNavi(n, 2, failure); },
            true, true, 2, true, ""},
        {"finish without navi",
            [&](auto *) {
                return ZQPViewControllerManager::finishPayWithNavi(nullptr, 0, std::nullopt);
            },
            true, false, -1, false, ""},
        {"cancel ignores navi",
            [](auto *) { return ZQPViewControllerManager::cancelPayWithNavi(nullptr); }, true, true,
            1, false, ""},
        {"order detail",
            [](auto *) {
                // This ends with 0, the same value as leaving the success screen by its back
                // button; the action string is what tells the block that the order detail was
                // asked for.
                return ZQPViewControllerManager::toOrderDetailViewWithNavi(nullptr, QString());
            },
            true, true, 0, false, "toOrderDetail"},
        {"no block stored",
            [](auto *n) { return ZQPViewControllerManager::finishPayWithNavi(n, 0, std::nullopt); },
            false, false, -1, false, ""},
        {"no block, no checkout",
            [](auto *n) { return ZQPViewControllerManager::toPayHomeViewWithNavi(n); }, false,
            false, -1, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, the block stored for one row would still be there in the rows that
        // expect none.
        clearFlow();
        ends.clear();
        if (c.withBlock)
            listen();
        auto *top = new PayBackScreen("top");
        ui::NavigationController *n = stackOf({new PayBackScreen("first"), top});
        EXPECT_EQ(c.end(n), c.returned);
        settle();
        EXPECT_EQ(n->topViewController(), top) << "a checkout flow's end pops nothing itself";
        if (c.backType < 0) {
            EXPECT_TRUE(ends.empty());
        } else {
            // ASSERT rather than EXPECT, because the lines below read ends[0] and must not run on
            // an empty list.
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].backType, c.backType);
            EXPECT_EQ(ends[0].error.has_value(), c.withError);
            EXPECT_EQ(ends[0].action, QString::fromUtf8(c.action));
        }
        delete nav.data();
    }
    // The log gathers lines over the whole table; this one belongs to the row that hands
    // finishPayWithNavi a null controller.
    EXPECT_TRUE(log->lines().contains(
        QStringLiteral("错误navi不能为空 ZQPViewControllerManager::finishPayWithNavi")));
}

TEST_F(PayFlowTest, FlowEndPopsToTheStoredScreenOnlyWhileItLives)
{
    listen();
    auto *start = new PayBackScreen("start");
    ui::NavigationController *n = stackOf(
        {new PayBackScreen("first"), start, new PayBackScreen("a"), new PayBackScreen("b")});
    // With start stored, ending the flow pops both "a" and "b" in one go, as start is second in a
    // stack of four.
    ZQPViewControllerManager::sharedInstance().finishPayPopVC = start;
    EXPECT_TRUE(ZQPViewControllerManager::finishPayResult(0, std::nullopt, QString()));
    settle();
    EXPECT_EQ(n->topViewController(), start);

    // The screen is gone: the block is still called, nothing pops, and the state stays.
    auto *later = new PayBackScreen("later");
    n->pushViewController(later, false);
    settle();
    // start is deleted from beneath "later", so the next end has to notice that the screen is gone
    // instead of popping to a dead pointer.
    delete start;
    EXPECT_TRUE(ZQPViewControllerManager::finishPayResult(1, std::nullopt, QString()));
    settle();
    EXPECT_EQ(n->topViewController(), later);
    // One record for each of the two ends: the block is not used up by the first, which is why it
    // is still stored below.
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_TRUE(ZQPPayActionManager::sharedInstance().payResultCallback() != nullptr);
}

TEST_F(PayFlowTest, RetryReturnsToTheLowestCheckoutOrEndsTheFlow)
{
    listen();
    auto *lower = new flowtest::ZQPOrderViewController();
    // Two checkout screens lie in this stack, at positions 1 and 3. Retry has to reach position 1,
    // so it may not stop at the first one it meets from the top.
    ui::NavigationController *n
        = stackOf({new PayBackScreen("first"), lower, new PayBackScreen("card"),
            new flowtest::ZQPOrderViewController(), new PayBackScreen("fail")});
    EXPECT_TRUE(ZQPViewControllerManager::toPayHomeViewWithNavi(n));
    settle();
    EXPECT_EQ(n->topViewController(), lower);
    // Going back to a checkout is not an end of the flow, so the block hears nothing.
    EXPECT_TRUE(ends.empty());

    // Without a checkout screen, and without a navigation controller, the flow ends with 2.
    n->pushViewController(new PayBackScreen("x"), false);
    settle();
    // Replacing the whole stack also removes the checkout screen that retry found before.
    n->setViewControllers({new PayBackScreen("only")});
    settle();
    // Both calls return true because a block is stored and takes the end; the table test above
    // expects false for the same call without a block.
    EXPECT_TRUE(ZQPViewControllerManager::toPayHomeViewWithNavi(n));
    EXPECT_TRUE(ZQPViewControllerManager::toPayHomeViewWithNavi(nullptr));
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].backType, 2);
    EXPECT_EQ(ends[1].backType, 2);
    EXPECT_FALSE(ends[1].error.has_value());
}

TEST_F(PayFlowTest, SuccessOpenerSkipsTheScreenWhenAskedAndRefusesMissingArguments)
{
    listen();
    auto *top = new PayBackScreen("top");
    ui::NavigationController *n = stackOf({top});

    // With this flag the opener reports to the block straight away, with 0 and "toResultSuc", and
    // pushes no screen.
    ZQPViewControllerManager::sharedInstance().notShowResultSucView = true;
    EXPECT_TRUE(ZQPViewControllerManager::toPaySucViewWithResulModel(paid("钢琴", "李老师"), n));
    settle();
    EXPECT_EQ(n->topViewController(), top);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].backType, 0);
    EXPECT_EQ(ends[0].action, QStringLiteral("toResultSuc"));

    // The skip flag is still set and the block still stored, yet the call returns false and ends
    // stays at one record: a missing navigation controller is refused before the flag can take
    // effect.
    EXPECT_FALSE(ZQPViewControllerManager::toPaySucViewWithResulModel(paid("钢琴", ""), nullptr));
    EXPECT_FALSE(ZQPViewControllerManager::toPayFailViewWithResulModel(failed(), nullptr));
    // The failure screen shows the error its model carries; without one it is not opened.
    EXPECT_FALSE(ZQPViewControllerManager::toPayFailViewWithResulModel(nullptr, n));
    settle();
    EXPECT_EQ(n->topViewController(), top);
    EXPECT_EQ(ends.size(), 1u);
    const QStringList lines = log->lines();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("错误navi 不能为空 ZQPViewControllerManager::toPaySucViewWithResulModel")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("错误navi 不能为空 ZQPViewControllerManager::toPayFailViewWithResulModel")));
}

// Opens a result screen for each row, leaves it through one control and checks the single report.
// The failure screen's three ways out differ: back gives 2 with the error, cancel gives 1 without
// it, and retry gives 2 without it when the stack has no checkout to return to.
TEST_F(PayFlowTest, ResultScreensEndTheFlowFromEveryControl)
{
    const ZQPError failure = failed()->error().value();
    const struct {
        const char *name;
        bool success;
        bool needPayPwd;
        const char *control;  // a button title; empty: the back button
        qint64 backType;
        const char *action;
        bool withError;
    } cases[] = {
        {"success back", true, false, "", 0, "", false},
        {"success order detail", true, false, "查看订单", 0, "toOrderDetail", false},
        {"success order detail beside the password", true, true, "查看订单", 0, "toOrderDetail",
            false},
        {"failure back", false, false, "", 2, "", true},
        {"failure cancel", false, false, "取消支付", 1, "", false},
        {"failure retry without checkout", false, false, "重新支付", 2, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearFlow();
        ends.clear();
        listen();
        ui::NavigationController *n = stackOf({new PayBackScreen("first")});
        const bool opened = c.success
            ? ZQPViewControllerManager::toPaySucViewWithResulModel(
                paid("钢琴", "李老师", c.needPayPwd), n)
            : ZQPViewControllerManager::toPayFailViewWithResulModel(failed(), n);
        ASSERT_TRUE(opened);
        settle();
        // Views need their final frames before a tap can be aimed at a button.
        ui::test::layoutAll();
        auto *screen = qobject_cast<ZQPBaseViewController *>(n->topViewController());
        ASSERT_NE(screen, nullptr);
        if (*c.control == 0) {
            screen->zqp_onBack();
        } else {
            ui::Button *button = buttonTitled(screen->view(), QString::fromUtf8(c.control));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(ui::test::tap(button));
        }
        settle();
        EXPECT_EQ(n->topViewController(), screen) << "the caller's block decides where to go";
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].backType, c.backType);
        EXPECT_EQ(ends[0].action, QString::fromUtf8(c.action));
        // Compares the whole error, not just its presence; rows without an error expect nullopt.
        EXPECT_EQ(ends[0].error, c.withError ? std::optional<ZQPError>(failure) : std::nullopt);
        delete nav.data();
    }
}

TEST_F(PayFlowTest, SuccessFooterFollowsThePasswordOffer)
{
    // Runs without the password offer and then with it. The order detail button and the total must
    // appear both times, while the password button and its hint must be present exactly when
    // needPayPwd is true.
    for (const bool needPayPwd : {false, true}) {
        SCOPED_TRACE(needPayPwd);
        ui::NavigationController *n = stackOf({new PayBackScreen("first")});
        ASSERT_TRUE(ZQPViewControllerManager::toPaySucViewWithResulModel(
            paid("钢琴", "李老师", needPayPwd), n));
        settle();
        ui::test::layoutAll();
        ui::View *root = n->topViewController()->view();
        EXPECT_NE(buttonTitled(root, QStringLiteral("查看订单")), nullptr);
        EXPECT_EQ(buttonTitled(root, QStringLiteral("设置支付密码")) != nullptr, needPayPwd);
        EXPECT_EQ(
            ui::test::findByText(QStringLiteral("此卡已开通一键支付，您尚未开通平台支付密码"), root)
                != nullptr,
            needPayPwd);
        EXPECT_NE(ui::test::findByText(QStringLiteral("支付总额：￥12.50"), root), nullptr);
        delete nav.data();
    }
}

TEST_F(PayFlowTest, DescriptionShowsMissingNamesEmptyAndALongNameGrowsTheRow)
{
    // Six characters repeated eight times make 48, enough to wrap the course line.
    const QString longName = QStringLiteral("钢琴进阶课程").repeated(8);
    const struct {
        const char *name;
        QString product;
        QString seller;
        QString description;
    } cases[] = {
        {"all names", QStringLiteral("钢琴"), QStringLiteral("李老师"),
            QStringLiteral("订单号：NO20261216001 \n购买课程：钢琴\n上课老师：李老师")},
        {"no names", QString(), QString(),
            QStringLiteral("订单号：NO20261216001 \n购买课程：\n上课老师：")},
        {"long name", longName, QStringLiteral("李老师"),
            QStringLiteral("订单号：NO20261216001 \n购买课程：%1\n上课老师：李老师").arg(longName)},
    };
    // Zero means not measured yet. The first case sets the reference height, so it has to stay
    // first: the case without names must match it, as it also has three lines, and the long name
    // must exceed it by more than 20.
    double shortRow = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui::NavigationController *n = stackOf({new PayBackScreen("first")});
        ASSERT_TRUE(
            ZQPViewControllerManager::toPaySucViewWithResulModel(paid(c.product, c.seller), n));
        settle();
        ui::test::layoutAll();
        auto *screen = qobject_cast<ZQPPaySucViewController *>(n->topViewController());
        ASSERT_NE(screen, nullptr);
        auto *cell = ui::test::findByClass<ZQPPayResultTableViewCell>(screen->view());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->describeLabel()->attributedText()->text(), c.description);
        EXPECT_EQ(cell->resultLabel()->text(), QStringLiteral("支付成功"));
        const double row
            = screen->heightForRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(0, 0));
        if (shortRow == 0)
            shortRow = row;
        else if (c.product == longName)
            EXPECT_GT(row, shortRow + 20);
        else
            EXPECT_DOUBLE_EQ(row, shortRow);
        delete nav.data();
    }
}

// Both alerts are open at the same time and get empty button titles. The first takes a single
// title and shows one default button; the second takes two titles and a callback, and gets cancel
// at index 0 and confirm at index 1.
TEST_F(PayFlowTest, SimpleAlertsFallBackToTheirDefaultTitles)
{
    std::vector<bool> answers;
    ZQPViewControllerManager::showAlertWithTitle(
        QStringLiteral("说明"), QStringLiteral("帮助"), QString());
    ZQPViewControllerManager::showAlertWithTitle(QStringLiteral("提示"),
        QStringLiteral("确认支付？"), QString(), QString(),
        [&answers](bool yes) { answers.push_back(yes); });
    settle();
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), QStringLiteral("确定"));
    EXPECT_EQ(alerts[1]->buttonTitleAtIndex(0), QStringLiteral("取消"));
    EXPECT_EQ(alerts[1]->buttonTitleAtIndex(1), QStringLiteral("确定"));
    ASSERT_NE(buttonTitled(alerts[1], QStringLiteral("确定")), nullptr);
    // The search starts at alerts[1], since the other alert has a button with the same title.
    EXPECT_TRUE(ui::test::tap(buttonTitled(alerts[1], QStringLiteral("确定"))));
    settle();
    // Confirming passes true to the callback, and does so once.
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The first alert is closed as well, so the test leaves neither of its alerts open.
    EXPECT_TRUE(ui::test::tap(buttonTitled(alerts[0], QStringLiteral("确定"))));
    settle();
}

#include "PayFlowTest.moc"
