// The coupon list against a local server: the rows with their defaults and backgrounds, the
// page request, the creation form opened once for an empty list, a tap without a chat (the
// coupon's page) and with one (the confirmation sheet, one card, back to the chat), and the
// chat permission asked before sending.
#include "wallet/CouponTestSupport.h"

#include "wallet/CouponCell.h"
#include "wallet/CouponTableViewController.h"
#include "wallet/CreateMultiCouponViewController.h"

#include "framework/SendCouponView.h"
#include "kit/ZQBGButton.h"
#include "shell/WebPageViewController.h"

#include "sys/Json.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

using coupontest::CouponFixture;

// The three rows cover a complete coupon, one with most fields missing and one no longer usable.
// Each has its own url, so a test can tell from the link alone which row was opened or sent.
const QByteArray kUsable = R"({"id": 1, "value": 100, "totalCount": 50, "recvCount": 3,
    "requireVal": 500, "effectTime": "2027-01-01", "expireTime": "2027-02-01", "status": 1,
    "url": "https://m.orbilo.test/c/1"})";
// Counts, dates and status are left out to bring up the cell's defaults. A requireVal of -1 is
// what the cell shows as having no condition.
const QByteArray kBare = R"({"id": 2, "value": 30, "requireVal": -1,
    "url": "https://m.orbilo.test/c/2"})";
// Status 2 turns the row grey. Its requireVal of 0 still reads as a condition of 0, unlike -1.
const QByteArray kExpired = R"({"id": 3, "value": 200, "totalCount": 10, "recvCount": 10,
    "requireVal": 0, "effectTime": "2026-01-01", "expireTime": "2026-06-30", "status": 2,
    "url": "https://m.orbilo.test/c/3"})";

class CouponListScreen : public CouponFixture {
protected:
    // Returns once the first page is loaded and laid out. With a contact the list is pushed above
    // a chat screen, so a test can check the return to the chat; without one it is the root.
    CouponTableViewController *openList(
        const std::shared_ptr<ZQContactInfoProtocol> &contact = nullptr)
    {
        // The server counts requests over the whole test, so the wait is for one more than there
        // were before.
        const int before = int(requestsTo(kListPath).size());
        auto *list = new CouponTableViewController();
        list->setDicContactInfo(contact);
        if (contact) {
            // The chat the list was opened from lies below it.
            show(new SingleChatViewController());
            nav->pushViewController(list, false);
            settle();
        } else {
            show(list);
        }
        EXPECT_TRUE(waitForRequests(kListPath, before + 1));
        // An answered request doesn't by itself mean that the list has taken in the rows, so its
        // status must have left the initial one as well.
        EXPECT_TRUE(testsupport::waitUntil(
            [list] { return list->listData()->status() != ZQListData::kStatusNone; }));
        settle();
        return list;
    }
    static CouponCell *row(CouponTableViewController *list, int index)
    {
        return qobject_cast<CouponCell *>(list->tableView()->cellForRowAtIndexPath({0, index}));
    }
};

// Fills cells directly from JSON, without a table or a request, so only the cell's own reading of
// the fields is tested.
TEST_F(CouponListScreen, RowsShowTheirDefaultsConditionsAndStatusBackgrounds)
{
    struct Case {
        QByteArray json;
        QString money, obtained, condition, validity;
        bool usable;
    };
    // Missing counts show as 0/0 and missing dates as 2000-01-01. A missing requireVal reads as 0
    // and not as "no condition", as the last row shows. Status 0, status 1 and no status at all
    // look usable; only status 2 is grey.
    const Case cases[] = {
        {kUsable, "￥100", "已领取3/50张", "满500元使用", "有效期2027-01-01至2027-02-01", true},
        {kBare, "￥30", "已领取0/0张", "无条件使用", "有效期2000-01-01至2000-01-01", true},
        {kExpired, "￥200", "已领取10/10张", "满0元使用", "有效期2026-01-01至2026-06-30", false},
        {R"({"status": 0})", "￥0", "已领取0/0张", "满0元使用", "有效期2000-01-01至2000-01-01",
            true},
    };
    const ui::Color orange = ui::Color::rgb(252, 126, 35);
    const ui::Color grey = ui::Color::rgb(157, 157, 157);
    for (const Case &c : cases) {
        CouponCell cell;
        cell.setCellInfo(sys::Json::parse(c.json));
        EXPECT_EQ(cell.moneyLbl()->text(), c.money);
        EXPECT_EQ(cell.obtainedLbl()->text(), c.obtained);
        EXPECT_EQ(cell.conditionLbl()->text(), c.condition);
        EXPECT_EQ(cell.validDateLbl()->text(), c.validity);
        EXPECT_EQ(cell.moneyLbl()->textColor(), c.usable ? orange : grey) << qPrintable(c.money);
        EXPECT_EQ(
            cell.conditionLbl()->textColor(), c.usable ? ui::Color::rgb(109, 109, 109) : grey);
        // The stub of the usable picture is tinted orange, the expired one's grey.
        const ui::Image background = cell.bgImageView()->image();
        EXPECT_EQ(background.capInsets(), (ui::EdgeInsets{8, 100, 8, 10}));
        const QImage pixels = background.pixels();
        ASSERT_FALSE(pixels.isNull());
        // One pixel, a third of the way across and halfway down, stands for the whole stub. Orange
        // has clearly more red than blue, while in a neutral grey neither leads, so comparing the
        // two channels is enough.
        const QColor stub = pixels.pixelColor(pixels.width() / 3, pixels.height() / 2);
        EXPECT_EQ(stub.red() > stub.blue(), c.usable) << qPrintable(c.money);
    }
}

// Builds the list by hand instead of using openList(), because the status filter has to be set
// before the first request goes out.
TEST_F(CouponListScreen, ListsPagesOfTheStatusFilterAndTheFixedButton)
{
    serveCoupons({kUsable, kBare, kExpired});
    auto *list = new CouponTableViewController();
    list->setShowCouponType(2);
    show(list);
    ASSERT_TRUE(waitForRequests(kListPath, 1));
    ASSERT_TRUE(testsupport::waitUntil(
        [list] { return list->tableView()->numberOfRowsInSection(0) == 3; }));
    // The first page asks for cursor 1 and passes the filter on as status 2. The server answers
    // with all three rows whatever the filter, so only the request shows that it was applied.
    const testsupport::RecordedRequest request = requestsTo(kListPath).front();
    EXPECT_EQ(request.formField("next_cursor"), QStringLiteral("1"));
    EXPECT_EQ(request.formField("status"), QStringLiteral("2"));
    EXPECT_EQ(list->title(), QStringLiteral("优惠券"));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    ASSERT_TRUE(row(list, 2));
    EXPECT_EQ(list->createCouponBtn()->title(), QStringLiteral("+ 新的优惠券"));
    EXPECT_EQ(list->createCouponBtn()->frame().bottom(), 72 - 15);
    // The list has rows, so it must not have opened the creation form by itself.
    EXPECT_FALSE(list->isBackFromAutoCreateCoupon());
    screenshot(QStringLiteral("coupon-list"));

    // The button opens the batch form without a chat.
    ASSERT_TRUE(ui::test::tap(list->createCouponBtn()));
    settle();
    auto *form = qobject_cast<CreateMultiCouponViewController *>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isBatch());
    EXPECT_FALSE(form->parentCouponTableViewController());
}

// No rows are served here, so the empty list from SetUp() is what the screen gets.
TEST_F(CouponListScreen, AnEmptyListOpensTheBatchFormOnlyOnce)
{
    auto *list = new CouponTableViewController();
    show(list);
    ASSERT_TRUE(testsupport::waitUntil([this] {
        return qobject_cast<CreateMultiCouponViewController *>(nav->topViewController());
    }));
    EXPECT_TRUE(list->isBackFromAutoCreateCoupon());
    nav->popViewController(false);
    settle();
    // The second load is empty again, but the flag set by the first opening keeps the form from
    // coming back. Without it the user could never stay on an empty list.
    list->refresh();
    ASSERT_TRUE(waitForRequests(kListPath, 2));
    // The new request being answered is not enough; the refresh must also be over before the top
    // screen is checked.
    ASSERT_TRUE(testsupport::waitUntil(
        [list] { return !list->listData()->isOperation(kZQDataOpeRefresh); }));
    settle();
    EXPECT_EQ(list->listData()->status(), ZQListData::kStatusEmpty);
    EXPECT_EQ(nav->topViewController(), list);
}

TEST_F(CouponListScreen, WithoutAChatATapOpensTheCouponsPageWithoutSharing)
{
    serveCoupons({kUsable, kExpired});
    CouponTableViewController *list = openList();
    // The second row is the expired coupon, whose link ends in 3. It opens like a usable one, and
    // with no contact no card is sent.
    ASSERT_TRUE(ui::test::tap(row(list, 1)));
    settle();
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("优惠券"));
    EXPECT_FALSE(page->enableShare());
    EXPECT_EQ(page->urlPath(), QStringLiteral("https://m.orbilo.test/c/3"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(CouponListScreen, InAChatATapAsksThenSendsOneCardAndReturnsToTheChat)
{
    serveCoupons({kUsable, kExpired});
    // Sending pops the list, which may destroy it, so the test holds it in a QPointer that turns
    // null instead of dangling.
    QPointer<CouponTableViewController> list
        = openList(studentContact(7001, QStringLiteral("王小明")));
    // A coupon no longer usable is offered like any other.
    ASSERT_TRUE(ui::test::tap(row(list, 1)));
    settle();
    auto *sheet = ui::test::findByClass<SendCouponView>(window.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLbl()->text(), QStringLiteral("发给王小明"));
    EXPECT_EQ(sheet->moneyLbl()->text(), QStringLiteral("￥200"));
    // The tap alone sends nothing; the card goes out only after the sheet's button.
    EXPECT_TRUE(sent.empty());
    screenshot(QStringLiteral("coupon-list-send-sheet"));
    ASSERT_TRUE(ui::test::tap(sheet->sendButton()));
    settle();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, QStringLiteral("https://m.orbilo.test/c/3"));
    EXPECT_EQ(sent[0].money, 200);
    EXPECT_EQ(sent[0].toId, 7001);
    // The list may already have left with the pop to the chat.
    if (list) {
        EXPECT_EQ(list->couponUrl(), sent[0].url);
    }
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return qobject_cast<SingleChatViewController *>(nav->topViewController()); }));
}

TEST_F(CouponListScreen, SendingIntoAChatNeedsTheChatPermissionAndALink)
{
    // An employee with one unrelated code replaces the master account from SetUp(), so the send
    // permission is missing.
    signIn(false, {13});
    serveCoupons({kUsable, R"({"value": 80})"});
    CouponTableViewController *list = openList(studentContact(7001, QStringLiteral("王小明")));
    // This row has a link, so the permission is the only thing that can stop it.
    ASSERT_TRUE(ui::test::tap(row(list, 0)));
    settle();
    EXPECT_TRUE(allToasts().contains(CouponTableViewController::kNoPermissionText));
    EXPECT_FALSE(ui::test::findByClass<SendCouponView>(window.get()));

    // Signing in again while the list stays open shows that the permission is looked up at the tap
    // and not when the list was opened. The second row has no url, so the refusal now has to be
    // about the link.
    signIn(false, {13, CouponTableViewController::kSendPermission});
    ASSERT_TRUE(ui::test::tap(row(list, 1)));
    settle();
    EXPECT_TRUE(allToasts().contains(CouponTableViewController::kNoLinkText));
    EXPECT_FALSE(ui::test::findByClass<SendCouponView>(window.get()));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(nav->topViewController(), list);
}

}  // namespace
