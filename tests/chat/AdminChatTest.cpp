// The system-message conversation: its pages of platform notices, the empty texts, the pull
// control, keeping the top row after an older page, the kinds, and where a notice leads.
#include "chat/ConversationListTestSupport.h"

#include "chat/AdminChatViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "ui/Label.h"

#include <QFile>

using namespace conversationlisttest;

namespace {

// Notices with ids from `newest` down, `count` of them, as the server lists them.
QByteArray adminChatPage(int newest, int count, const char *hasMore = nullptr)
{
    // Ids run downwards, so newest 12 with count 3 gives 12, 11, 10, and count 0 gives an empty
    // list. The ids matter beyond the text: a test that loads an older page keys it by the lowest
    // id of the page before.
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        const int id = newest - i;
        items += (i ? "," : "") + QByteArray(R"({"msg_id": )") + QByteArray::number(id)
            + R"(, "msg": "通知 )" + QByteArray::number(id)
            + R"(", "ext_type": "系统", "ext_date": "2026-12-01 10:00:00"})";
    }
    // The object opened here stays open so that "has_more" can still be appended; the first of the
    // two braces at the end closes it, the second closes the whole reply. With a null `hasMore`
    // the key is absent altogether, which leaves the screen to judge from the number of notices.
    QByteArray data = "{\"list\": [" + items + "]";
    if (hasMore)
        data += ", \"has_more\": " + QByteArray(hasMore);
    return R"({"code": 0, "msg": "", "data": )" + data + "}}";
}

// Runs the screen against a scripted server: a test fills `pages`, opens the screen, and reads
// back in `cursors` what it asked for. Replies are looked up when a request arrives, so pages may
// be set any time after SetUp() but must be there before the request that needs them.
class AdminChat : public ConversationListFixture {
protected:
    void SetUp() override
    {
        ConversationListFixture::SetUp();
        http.route("POST", "/app/im/getSysMsg.do", [this](const testsupport::RecordedRequest &r) {
            cursors << r.formField("eid");
            if (holdReplies)
                return testsupport::Reply::json(R"({"code": 0, "data": {"list": []}})");
            // The entry "*" serves any cursor that has no entry of its own. An entry that is
            // present but empty does not fall back to it: it gives the 500 reply, which is how a
            // test plays a failed request.
            const QByteArray page = pages.value(r.formField("eid"), pages.value("*"));
            return page.isEmpty() ? testsupport::Reply::text("", 500)
                                  : testsupport::Reply::json(page);
        });
    }
    AdminChatViewController *open()
    {
        auto *screen = new AdminChatViewController;
        show(screen);
        chat = screen;
        return screen;
    }
    // Counts requests since `cursors` was last cleared, then waits for the refresh operation to
    // end, so `chat` must be set before the call. Rows are not covered by this, which is why tests
    // wait for their row count separately. On a timeout the paths that did arrive are reported.
    bool waitForRequests(int count)
    {
        const bool arrived = testsupport::waitUntil([&] { return cursors.size() >= count; });
        if (!arrived) {
            for (const auto &r : http.requests())
                ADD_FAILURE() << "request to " << qPrintable(r.path);
        }
        return arrived && testsupport::waitUntil([&] {
            return !chat->messageList()->isOperation(qint32(kZQDataOpeRefresh));
        });
    }
    // The empty text is the label behind the table's rows. No label there also reads as an empty
    // string, so this can't tell a removed label from a blank one.
    QString emptyText() const
    {
        auto *label = dynamic_cast<ui::Label *>(chat->tableView()->backgroundView());
        return label ? label->text() : QString();
    }

    // Reply bodies by the request's "eid" field; "0" is what the screen sends for its first page.
    QMap<QString, QByteArray> pages;
    QStringList cursors;
    bool holdReplies = false;
    // Becomes null by itself when the screen is destroyed, so it doesn't dangle after a test drops
    // its window.
    QPointer<AdminChatViewController> chat;
};

}  // namespace

TEST_F(AdminChat, FirstVisitSaysLoadingThenShowsNoticesNewestAtTheBottom)
{
    pages["0"] = adminChatPage(12, 3, "false");
    // Built by hand instead of through open(), because the loading text has to be read after the
    // view is loaded but before the screen is shown. `chat` is set in between since emptyText()
    // reads through it.
    auto *screen = new AdminChatViewController;
    screen->loadViewIfNeeded();
    chat = screen;
    EXPECT_EQ(emptyText(), "正在请求...");
    show(screen);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return chat->tableView()->numberOfRowsInSection(0) == 3; }));
    EXPECT_EQ(cursors.first(), "0");
    EXPECT_EQ(emptyText(), QString());
    // The server lists 12, 11, 10 and the table shows them reversed: row 0 is 10 and row 2 is 12.
    EXPECT_EQ(chat->messageAtRow(0)["msg"].toString(), "通知 10");
    EXPECT_EQ(chat->messageAtRow(2)["msg"].toString(), "通知 12");
    EXPECT_EQ(chat->title(), "系统通知");
}

TEST_F(AdminChat, EmptyOrFailedFirstPageSaysNoHistory)
{
    // Two ways to have nothing to show: a good reply with an empty list, and an empty body that
    // the route turns into a 500.
    for (const QByteArray &page : {adminChatPage(0, 0, "false"), QByteArray()}) {
        pages["0"] = page;
        // Without this the first round's request would satisfy the second round's wait at once.
        cursors.clear();
        open();
        ASSERT_TRUE(waitForRequests(1));
        ASSERT_TRUE(testsupport::waitUntil([&] { return emptyText() == "暂无历史消息"; }))
            << page.constData();
        // Pending writes are finished before the cache file is removed; otherwise a late one could
        // put it back and the next round would not start from an empty history.
        sys::FileWriteQueue::shared().drain();
        QFile::remove(chat->messageList()->cacheFilePath());
        window.reset();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
}

TEST_F(AdminChat, PullControlStaysOnlyWhileMorePagesMayExist)
{
    // Without "has_more", ten notices count as more, nine as the end.
    for (const int count : {10, 9}) {
        pages["0"] = adminChatPage(40, count);
        cursors.clear();
        open();
        ASSERT_TRUE(waitForRequests(1));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return chat->tableView()->numberOfRowsInSection(0) == count; }));
        testsupport::processEvents();
        if (count == 10)
            EXPECT_NE(chat->pullRefreshView(), nullptr);
        else
            EXPECT_EQ(chat->pullRefreshView(), nullptr);
        sys::FileWriteQueue::shared().drain();
        QFile::remove(chat->messageList()->cacheFilePath());
        window.reset();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
}

TEST_F(AdminChat, OlderPageKeepsTheTopRowInPlaceAndAsksFromTheOldestHeld)
{
    // The first page holds 30 to 21, so the next request must carry 21, and that entry answers
    // with 20 to 11.
    pages["0"] = adminChatPage(30, 10, "true");
    pages["21"] = adminChatPage(20, 10, "false");
    open();
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return chat->tableView()->numberOfRowsInSection(0) == 10; }));
    // Content size and row positions are measured below, so layout has to be up to date first.
    ui::test::layoutAll();
    ui::TableView *table = chat->tableView();
    // The newest notice is at the bottom and visible.
    EXPECT_GT(table->contentSize().height(), table->bounds().height());
    EXPECT_NEAR(
        table->contentOffset().y(), table->contentSize().height() - table->bounds().height(), 1);

    ASSERT_NE(chat->pullRefreshView(), nullptr);
    chat->pullRefreshView()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitUntil([&] { return table->numberOfRowsInSection(0) == 20; }));
    EXPECT_EQ(cursors.last(), "21");
    ui::test::layoutAll();
    // "通知 21", the top row before, is still at the top, with ten older rows above it.
    EXPECT_EQ(chat->messageAtRow(10)["msg"].toString(), "通知 21");
    // Rows 0 to 9 now hold 11 to 20, which puts 21 at row 10; the offset must equal that row's
    // top, within one point.
    EXPECT_NEAR(table->contentOffset().y(),
        table->rectForRowAtIndexPath(ui::IndexPath::forRow(10, 0)).y(), 1);
    // No more pages: the control is gone.
    EXPECT_EQ(chat->pullRefreshView(), nullptr);
}

TEST_F(AdminChat, KindsPickTitleAndIcon)
{
    const struct {
        sys::Value type;
        const char *title;
        const char *icon;
    } cases[] = {
        {sys::Value(QStringLiteral("订单")), "订单通知", "ic_order"},
        {sys::Value(QStringLiteral("支付")), "订单通知", "ic_order"},
        {sys::Value(QStringLiteral("评论")), "评价通知", "ic_review"},
        {sys::Value(QStringLiteral("注册")), "注册信息", "ic_register"},
        {sys::Value(QStringLiteral("课堂")), "课程提醒", "ic_course"},
        {sys::Value(QStringLiteral("账户")), "账户信息", "ic_cash"},
        {sys::Value(QStringLiteral("聊天")), "聊天信息", "ic_chat"},
        {sys::Value(QStringLiteral("促销")), "系统信息", "ic_system"},
        {sys::Value(QStringLiteral("2")), "系统信息", "ic_system"},
        {sys::Value(qint64(1)), "系统信息", "ic_system"},
        {sys::Value(), "系统信息", "ic_system"},
    };
    // One cell takes every case in turn, so setInfos() must replace what the previous notice left
    // behind.
    AdminChatTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 375, 50));
    for (const auto &c : cases) {
        auto info = sys::Dictionary::create({{"msg", "正文"}, {"ext_date", "2026-12-01 10:00:00"}});
        // For the nil case the key is left out, which covers a notice without any kind. The
        // numeric 1 and the text "2" also fall to the system title: only the listed words pick
        // another.
        if (!c.type.isNil())
            info->set("ext_type", c.type);
        cell.setInfos(sys::Value(info));
        const QString type = AdminChatTableViewCell::typeText(sys::Value(info));
        EXPECT_EQ(cell.nameLabel()->text(), QString::fromUtf8(c.title)) << qPrintable(type);
        EXPECT_EQ(AdminChatTableViewCell::phoneImageName(type), QString::fromUtf8(c.icon));
        EXPECT_FALSE(cell.photoImageView()->image().isNull()) << c.icon;
    }
    // Text that can't be read as a date comes back unchanged.
    EXPECT_EQ(AdminChatTableViewCell::timeText("昨天不知何时"), "昨天不知何时");
}

TEST_F(AdminChat, NoticesLeadToCertificationOrAPageOfTheAppsOwnSchemeOnly)
{
    pages["0"] = adminChatPage(1, 1, "false");
    open();
    auto message = [](const sys::DictionaryPtr &d) { return sys::Value(d); };
    // Kind 1 or 2 always opens certification, whatever the link.
    ui::ViewController *certification = chat->openMessage(message(sys::Dictionary::create(
        {{"ext_type", qint64(2)}, {"ext_url", "nuvoorg://web?url=https%3A%2F%2Fa.example"}})));
    ASSERT_NE(certification, nullptr);
    auto *placeholder = dynamic_cast<PlaceholderViewController *>(certification);
    ASSERT_NE(placeholder, nullptr);
    // The placeholder carries the class name it was asked for, so the target can be checked by
    // name.
    EXPECT_EQ(placeholder->screenClassName(), "CertificateOrganizationViewController");
    EXPECT_EQ(nav->topViewController(), certification);
    nav->popToRootViewController(false);

    // In turn: the app's scheme name only in the path of a web address, the right scheme without a
    // "url" parameter, no link, and a script link. Each must return null and push nothing, as the
    // stack size afterwards confirms.
    for (const char *link : {"https://evil.example/nuvoorg?url=https%3A%2F%2Fevil.example",
             "nuvoorg://web?a=1", "", "javascript:nuvoorg?url=x"}) {
        EXPECT_EQ(chat->openMessage(message(sys::Dictionary::create(
                      {{"ext_type", "系统"}, {"ext_url", QString::fromUtf8(link)}}))),
            nullptr)
            << link;
    }
    EXPECT_EQ(nav->viewControllers().size(), 1);

    auto *web = dynamic_cast<WebPageViewController *>(
        chat->openMessage(message(sys::Dictionary::create({{"ext_type", "系统"},
            {"ext_url", "nuvoorg://web?url=https%3A%2F%2Fwww.example.com%2Fa%3Fb%3D1"}}))));
    ASSERT_NE(web, nullptr);
    // The parameter arrives percent-decoded once, so %3Fb%3D1 has become ?b=1 and stays part of
    // the page's address.
    EXPECT_EQ(web->urlPath(), "https://www.example.com/a?b=1");
    nav->popToRootViewController(false);

    // A review notice's link opens the review list on this stack.
    ui::ViewController *reviews = chat->openMessage(message(sys::Dictionary::create(
        {{"ext_type", "评论"}, {"ext_url", "nuvoorg://open?a=comment_list"}})));
    ASSERT_NE(reviews, nullptr);
    EXPECT_EQ(ViewControllerManager::screenClassName(reviews), "BaseCommentListViewController");
    EXPECT_EQ(nav->topViewController(), reviews);
}

TEST_F(AdminChat, SignedOutOfIMStillLoadsWithAnEmptyTitle)
{
    // Must come before open(), so that the screen is created without a session. The notices still
    // arrive over HTTP; only the title and the contact depend on being signed in.
    IMEnvironment::shareInstance()->logout();
    pages["0"] = adminChatPage(5, 2, "false");
    open();
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return chat->tableView()->numberOfRowsInSection(0) == 2; }));
    EXPECT_EQ(chat->title(), "");
    EXPECT_EQ(chat->contact(), nullptr);
}

TEST_F(AdminChat, ReadingResetsTheSecretarysUnreadCount)
{
    addMessage(100000100, 100, "您有新的系统通知", 4);
    pages["0"] = adminChatPage(5, 2, "false");
    open();
    ASSERT_TRUE(waitForRequests(1));
    // The count is polled because the reset may reach storage after the refresh has ended. A
    // conversation that can't be loaded counts as not reset, so a missing row fails the test.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const auto c = storage().conversationDao()->loadWithOwnerId(
            kListOwner, kListOwnerRole, 100000100, 100, 0);
        return c && c->unReadNum == 0;
    }));
}
