// The order-info order record and the order search list: the requests of the tabs, the type
// choice and the keyword, paging, the empty result, and the rows' texts and heights.
#include "signup/SignUpTestSupport.h"

#include "api/ZQOrderModel.h"
#include "framework/AsynImageView.h"
#include "framework/NonResultView.h"
#include "framework/ZQSeachHistoryViewController.h"
#include "signup/ZQOrderDetailViewController.h"
#include "signup/ZQOrderListTableViewCell.h"
#include "signup/ZQSeacherOrderListViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"

namespace {

using namespace signuptest;
using testsupport::Reply;

// Checks how order records are read from JSON and how the order search list asks for, pages and
// shows them, against a scripted server. A test builds an answer with orderItem() and page(), puts
// it on the query route, acts on the screen and then waits, because answers arrive asynchronously.
// Afterwards it reads the fields of the last request and the rows the screen holds. An answer has
// to be in place before the action that asks for it.
const QString kQueryPath = QStringLiteral("/app/orderinfo/query.do");

// One order of the list with the fields a test changes.
QByteArray orderItem(int id, const QString &remark = QString(), int status = 1,
    const QString &income = QStringLiteral("12.50"), int type = 12, int way = 1)
{
    // Every order gets a buyCount of 3, which is what the rows' "数量：3" is checked against. The id
    // goes out as text; the model test covers an id sent as a number.
    return sys::Json::serialize(sys::Value(sys::Dictionary::create(
        {{"purchaseId", QString::number(id)}, {"orderTimeStr", "2026-12-01 09:30"},
            {"realIncome", income}, {"className", "钢琴启蒙班"}, {"courseName", "钢琴基础课"},
            {"coursePictureUrl", "https://img.test/course.png"}, {"studentName", "常书瑶"},
            {"remark", remark}, {"courseType", type}, {"courseWay", way}, {"orderStatus", status},
            {"buyCount", 3}})));
}

// Takes rows that are already serialized and joins them with commas, so no rows give a valid `[]`.
// `nextPage` is written even when `hasMore` is false.
QByteArray page(const QList<QByteArray> &items, bool hasMore, int nextPage)
{
    return okAnswer(R"({"pager": {"has_more": )" + QByteArray(hasMore ? "true" : "false")
        + R"(, "next_page": )" + QByteArray::number(nextPage) + R"(}, "items": [)" + items.join(',')
        + "]}");
}

class OrderListTest : public SignUpFixture {
protected:
    // The reply stays on the route and serves further requests until another call replaces it.
    void answer(const QByteArray &body)
    {
        server.routeReply("POST", kQueryPath, Reply::json(body));
    }
    // Opening the screen sends the first page's request by itself, so call answer() before this.
    ZQSeacherOrderListViewController *openList()
    {
        // The stack shows, as in the app, so that pushed screens hear their appearance.
        nav->beginAppearanceTransition(true, false);
        nav->endAppearanceTransition();
        auto *screen = new ZQSeacherOrderListViewController;
        open(screen);
        return screen;
    }
    // Waits for the answer to the request number `count` to have been taken: its loading
    // overlay is gone and no refresh control still spins.
    bool answered(ZQSeacherOrderListViewController *screen, int count)
    {
        return until([&] {
            // `count` is the total since the test began, and one request too many fails the wait
            // just as one too few does. The count alone would not do: it rises when the request
            // arrives, before the screen has handled the reply.
            if (server.requestCount(kQueryPath) != count || screen->footer()->isRefreshing()
                || screen->refreshHeader()->isRefreshing())
                return false;
            // A hidden overlay may still be attached to the view, so each one is asked whether it
            // is hidden; finding one does not by itself mean loading.
            for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(screen->view()))
                if (!hud->isHidden())
                    return false;
            return true;
        });
    }
    // A parameter that was not sent comes back as a null string, which is how the tests tell that
    // a filter was left out.
    QString field(const char *name) const
    {
        return paramOf(server.lastRequest(), QString::fromLatin1(name));
    }
};

TEST(OrderModelTest, Record)
{
    // Mixed on purpose: the id and the income are numbers where the record holds texts, the type
    // is a text where it holds a number. The bare 7 is not an object and is skipped, so three
    // entries give two orders.
    const sys::Value items = sys::Json::parse(R"([
        {"purchaseId": 88, "realIncome": 12.5, "remark": null, "courseType": "11"},
        {"orderStatus": 4},
        7
    ])");
    const QList<ZQOrderModelPtr> orders = ZQOrderModel::initWithNSArrayDic(items);
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0]->purchaseId, QStringLiteral("88"));
    EXPECT_EQ(orders[0]->realIncome, QStringLiteral("12.5"));
    EXPECT_EQ(orders[0]->courseType, 11);
    EXPECT_EQ(orders[0]->orderStatus, 0) << "a missing status is 0";
    EXPECT_EQ(ZQOrderModel::statusText(orders[0]->orderStatus), QStringLiteral("待付款"));
    EXPECT_TRUE(orders[0]->remark.isNull());
    EXPECT_TRUE(orders[1]->studentName.isNull()) << "a missing text is none";
    EXPECT_EQ(orders[1]->buyCount, 0) << "a missing number is 0";
    // An object in place of the array gives no orders, not one.
    EXPECT_TRUE(ZQOrderModel::initWithNSArrayDic(sys::Json::parse(R"({"a": 1})")).isEmpty());

    // 7 and the unknown code -1 give the same text as 0.
    const std::pair<qint64, const char *> texts[]
        = {{0, "待付款"}, {1, "已付款"}, {2, "交易失败"}, {3, "已关闭"}, {4, "过期未支付"},
            {5, "退款"}, {6, "申请退款中"}, {7, "待付款"}, {20, "已完成"}, {-1, "待付款"}};
    for (const auto &[code, text] : texts)
        EXPECT_EQ(ZQOrderModel::statusText(code), QString::fromUtf8(text)) << code;
}

TEST_F(OrderListTest, RequestsOfTabsTypesAndKeywords)
{
    // One answer serves the four requests of this test; what matters here is what the screen
    // sends, not what it gets.
    answer(page({orderItem(1)}, false, 1));
    ZQSeacherOrderListViewController *screen = openList();
    ASSERT_TRUE(answered(screen, 1));
    // The search bar sits on the navigation bar while the list shows.
    ASSERT_EQ(screen->searchBar()->superview(), nav->navigationBar());
    EXPECT_FALSE(screen->searchBar()->isHidden());
    // The bar could sit in place, unhidden, and still have no room. A content width above zero
    // shows that it was laid out; the frame is printed when it was not.
    EXPECT_GT(screen->searchBar()->contentView()->width(), 0)
        << screen->searchBar()->frame().width() << " " << screen->searchBar()->frame().height();
    EXPECT_EQ(field("pageNum"), QStringLiteral("1"));
    EXPECT_EQ(field("pageSize"), QStringLiteral("20"));
    EXPECT_TRUE(field("orderStatus").isNull()) << "全部 sends no status";
    EXPECT_TRUE(field("courseType").isNull()) << "所有订单 sends no type";
    EXPECT_TRUE(field("key").isNull());

    // 退款, then 班课订单 from the bar's drop-down, then "张" from the history screen.
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[4]));
    ASSERT_TRUE(answered(screen, 2));
    EXPECT_EQ(field("orderStatus"), QStringLiteral("5"));
    EXPECT_TRUE(screen->tabButtons()[4]->isSelected());
    EXPECT_FALSE(screen->tabButtons()[0]->isSelected());

    // Calls the search bar's callback directly instead of working the drop-down. The tab's status
    // must stay in the request, as the filters add up.
    screen->selectedScopeDidChange(screen->searchBar(), 12);
    ASSERT_TRUE(answered(screen, 3));
    EXPECT_EQ(field("orderStatus"), QStringLiteral("5"));
    EXPECT_EQ(field("courseType"), QStringLiteral("12"));

    // The answer false keeps the bar itself from taking input; the history screen comes up in its
    // place.
    ASSERT_FALSE(screen->searchBarShouldBeginEditing(screen->searchBar()));
    settle();
    // The history screen is presented inside a navigation controller of its own, hence two casts,
    // each asserted because the next lines use the pointer.
    auto *presented = qobject_cast<ui::NavigationController *>(screen->presentedViewController());
    ASSERT_TRUE(presented);
    auto *history = qobject_cast<ZQSeachHistoryViewController *>(presented->topViewController());
    ASSERT_TRUE(history);
    // The type chosen above, 12, is handed on to the history screen, which gives it back through
    // the block below.
    EXPECT_EQ(history->searchStyle(), 12u);
    EXPECT_EQ(history->searchType(), 0u);
    // Choosing a keyword sends the search at once, while the history screen is still presented;
    // the test dismisses that screen itself afterwards.
    history->selectBlock()(QStringLiteral("张"), 12, true);
    ASSERT_TRUE(answered(screen, 4));
    EXPECT_EQ(field("key"), QStringLiteral("张"));
    EXPECT_EQ(field("courseType"), QStringLiteral("12"));
    EXPECT_EQ(screen->keyword(), QStringLiteral("张"));
    screen->dismissViewController(false);
    settle();

    // The selected tab again asks nothing.
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[4]));
    settle();
    EXPECT_EQ(server.requestCount(kQueryPath), 4);
}

TEST_F(OrderListTest, PagesReplaceAppendAndKeepOnFailure)
{
    QList<QByteArray> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << orderItem(i);
    // Twenty rows fill one page of the requested size, and the pager points to page 2.
    answer(page(twenty, true, 2));
    ZQSeacherOrderListViewController *screen = openList();
    ASSERT_TRUE(answered(screen, 1));
    EXPECT_EQ(screen->orderList().size(), 20);
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_EQ(screen->nextPage(), 2);

    // A failed load-more keeps the rows and the page it asked for.
    answer(failAnswer(500, QStringLiteral("服务繁忙")));
    // False means load-more, which asks for the page kept in nextPage().
    screen->requestServer(false);
    // The rows do not change on a failure, so the toast is the sign that the answer was taken.
    ASSERT_TRUE(until([&] { return toastOn(screen->view()) == u"服务繁忙"; }));
    EXPECT_EQ(field("pageNum"), QStringLiteral("2"));
    EXPECT_EQ(screen->orderList().size(), 20);
    EXPECT_EQ(screen->nextPage(), 2);
    ui::test::advance(4);

    // Load-more appends; an answer without a pager hides load-more.
    answer(okAnswer(R"({"items": [)" + orderItem(21) + "]}"));
    screen->requestServer(false);
    // 20 rows kept and 1 appended. Page 2 is asked for again because the failure did not move
    // nextPage().
    ASSERT_TRUE(until([&] { return screen->orderList().size() == 21; }));
    EXPECT_EQ(field("pageNum"), QStringLiteral("2"));
    EXPECT_TRUE(screen->footer()->isHidden());
    // Without a pager the next page falls back to 0, in step with the hidden footer.
    EXPECT_EQ(screen->nextPage(), 0);

    // Pull-to-refresh starts again from page 1 and replaces.
    answer(page({orderItem(30), orderItem(31)}, false, 1));
    screen->refreshHeader()->beginRefreshing();
    // Two rows, not 23: the refresh drops the 21 rows loaded before, and order 30 becomes the
    // first.
    ASSERT_TRUE(until([&] { return screen->orderList().size() == 2; }));
    EXPECT_EQ(field("pageNum"), QStringLiteral("1"));
    EXPECT_EQ(screen->orderList()[0]->purchaseId, QStringLiteral("30"));
}

TEST_F(OrderListTest, EmptyResultUntilOrdersCome)
{
    answer(page({}, false, 1));
    ZQSeacherOrderListViewController *screen = openList();
    // Waits for the text and not for a row count, because the list has no rows before the answer
    // either.
    ASSERT_TRUE(until([&] {
        return ui::test::findByText(ZQSeacherOrderListViewController::kEmptyText, screen->view());
    }));
    screenshot(QStringLiteral("order_list_empty"));

    answer(page({orderItem(1)}, false, 1));
    // Choosing another tab is used here just to make the screen ask again and receive an order.
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[2]));
    ASSERT_TRUE(until([&] { return screen->orderList().size() == 1; }));
    EXPECT_FALSE(
        ui::test::findByText(ZQSeacherOrderListViewController::kEmptyText, screen->view()));
}

TEST_F(OrderListTest, RowsTextsAndHeights)
{
    // Long enough to need a second line in the row, which the third expected height depends on.
    const QString twoLines = QStringLiteral("学生之前学过两年钢琴，基础较好，希望能安排进度快一些的"
                                            "老师，并且每次课后给家长反馈学习情况");
    // The first remark consists of blanks, which must count as no remark. The third order leaves
    // type and way to orderItem's defaults, 12 and 1.
    answer(page({orderItem(1, QStringLiteral("   "), 1, QStringLiteral("12.50"), 11, 2),
                    orderItem(2, QStringLiteral("家长希望周末上课"), 7, QStringLiteral("5"), 12, 1),
                    orderItem(3, twoLines, 4, QStringLiteral("1321.90"))},
        false, 1));
    ZQSeacherOrderListViewController *screen = openList();
    ASSERT_TRUE(until([&] { return screen->orderList().size() == 3; }));
    screenshot(QStringLiteral("order_list_rows"));

    struct Row {
        double height;
        const char *kind;
        const char *status;
        const char *amount;
        bool remarkShown;
    };
    // Without a remark a row is 150 high; one line of remark adds 36 and two lines add 46. The
    // kind joins type and way, so 11 with 2 reads "1对1直播" and 12 with 1 reads "班课线下". The amount
    // "5" is shown as it came, with no decimals added.
    const Row rows[] = {{150, "1对1直播", "已付款", "金额：￥12.50", false},
        {186, "班课线下", "待付款", "金额：￥5", true},
        {196, "班课线下", "过期未支付", "金额：￥1321.90", true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ui::IndexPath ip = ui::IndexPath::forRow(i, 0);
        // Asks the screen's own height method, whose result has to agree with whether the cell
        // shows its remark, checked below.
        EXPECT_EQ(screen->heightForRowAtIndexPath(screen->tableView(), ip), rows[i].height);
        auto *cell = qobject_cast<ZQOrderListTableViewCell *>(
            screen->tableView()->cellForRowAtIndexPath(ip));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->courseTypeLabel()->text(), QString::fromUtf8(rows[i].kind));
        EXPECT_EQ(cell->statusLabel()->text(), QString::fromUtf8(rows[i].status));
        EXPECT_EQ(cell->amountLabel()->attributedText()->text(), QString::fromUtf8(rows[i].amount));
        EXPECT_EQ(!cell->remarkLabel()->isHidden(), rows[i].remarkShown);
        EXPECT_EQ(cell->countLabel()->text(), QStringLiteral("数量：3"));
    }

    // The amount's last three characters are small; a shorter amount is large as a whole.
    const auto fontsOf = [](const QString &income) {
        QList<double> sizes;
        const ui::AttributedString text = ZQOrderListTableViewCell::amountText(income);
        for (const auto &run : text.runs())
            sizes << run.attributes.font->pointSize();
        return sizes;
    };
    // "12.50" gives two leading runs at 12, then "12" at 15 and ".50" at 12. "5" is a single large
    // run after the leading two, and an empty amount leaves the leading two alone.
    EXPECT_EQ(fontsOf(QStringLiteral("12.50")), (QList<double>{12, 12, 15, 12}));
    EXPECT_EQ(fontsOf(QStringLiteral("5")), (QList<double>{12, 12, 15}));
    EXPECT_EQ(fontsOf(QString()), (QList<double>{12, 12}));

    // The suffix goes after the complete address, extension included. A null address stays null
    // and does not become a bare suffix.
    EXPECT_EQ(ZQOrderListTableViewCell::pictureUrl(QStringLiteral("https://img.test/a.png"), 2),
        QStringLiteral("https://img.test/a.png@0e_120w_80h_1c_0i_1o_90Q_1x.png"));
    EXPECT_TRUE(ZQOrderListTableViewCell::pictureUrl(QString(), 2).isNull());

    // A tap opens the order's detail with the row's record.
    ASSERT_TRUE(
        until([&] { return ui::test::findByText(QStringLiteral("金额：￥5"), screen->view()); }));
    // Rows count from 0 and the order ids here from 1, so row 1 holds the order with id 2.
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(until([&] { return top() != screen; }));
    auto *detail = qobject_cast<ZQOrderDetailViewController *>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->purchaseId, QStringLiteral("2"));
}

}  // namespace
