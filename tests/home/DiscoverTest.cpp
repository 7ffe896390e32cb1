// The discover tab: the permission filter over the server's groups, the grid with its column
// lines, the one load that removes the pull-to-refresh header (a failure keeps it), what each
// entry's action does, the grab check, and the SMS centre's flag that no entry shows.
#include "home/HomeTestSupport.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQDiscoverSMSNewStore.h"
#include "api/ZQUserAccount.h"
#include "framework/NoDataViewController.h"
#include "home/DiscoverViewController.h"
#include "home/ZQDiscoverCollectionViewCell.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQShareController.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/UrlOpener.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/ShareKit.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QUrl>

namespace {

using namespace hometest;

// Counting requests to this path is how openDiscover() knows that a page has loaded, and how the
// tests tell a load from a redraw out of memory.
const QString kDiscoverPath = QStringLiteral("/app/discover2.do");
const QString kGrabAuthPath = QStringLiteral("/app/rtb/auth.do");

// The test server's address, for the icons it draws.
QString discoverIconBase;

// Builds one list entry as JSON text. Leaving out auth or flag leaves the key out altogether,
// which the filter may treat differently from a key with a value.
QByteArray item(const QString &title, const QString &url, std::optional<qint64> auth = {},
    const QString &flag = QString())
{
    // The icon's file name is a hue from 0 to 359 taken from the title's hash: a hash of 725 gives
    // "icons/5.png", and the server's icon route reads the 5 back. The base is joined without a
    // slash, so it must end in one and must be set before the first call.
    sys::DictionaryPtr d = sys::Dictionary::create({{"title", title}, {"url", url},
        {"icon", discoverIconBase + "icons/" + QString::number(qHash(title) % 360) + ".png"}});
    if (auth)
        d->set(QStringLiteral("auth"), *auth);
    if (!flag.isEmpty())
        d->set(QStringLiteral("flag"), flag);
    return sys::Json::serialize(sys::Value(d));
}

// Holds what the discover tests share: a server that answers the list and draws its icons, fakes
// for analytics and sharing, and an opener that records outside addresses. The page itself is not
// made in SetUp, so a test can change the account or the answer before openDiscover().
class DiscoverTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        analytics = vendor::testing::installFakeAnalytics();
        shareKit = vendor::testing::installFakeShareKit();
        // The opener is shared by the whole process, so it is cleared of what an earlier test left
        // before recording is switched on. With recording on, the tests read browser addresses
        // back through openedUrls().
        sys::UrlOpener::shared().reset();
        sys::UrlOpener::shared().setRecordsBrowserUrls(true);
        // Has to come before the default list below, since item() builds the icon addresses from
        // it.
        discoverIconBase = server.url().toString();
        // An icon: a rounded square of the hue its name gives.
        server.routePrefix(
            "GET", QStringLiteral("/icons/"), [](const testsupport::RecordedRequest &r) {
                // Takes the last path segment up to its first dot: "/icons/210.png" gives
                // "210.png", then "210", then hue 210. A name that is no number gives 0.
                const int hue
                    = r.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
                QImage image(80, 80, QImage::Format_ARGB32);
                // A new QImage holds undefined pixels, so the corners outside the rounded square
                // would be garbage without this fill.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setBrush(QColor::fromHsv(hue % 360, 150, 235));
                painter.setPen(Qt::NoPen);
                painter.drawRoundedRect(QRectF(4, 4, 72, 72), 18, 18);
                // Painting has to be finished before the image is encoded by save().
                painter.end();
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                return testsupport::Reply::text(png, 200, "image/png");
            });
        // Five entries in two groups, needing the codes 2, 2, 9, 4 and none. An employee with 2, 4
        // and 23 therefore sees four of them, without 短信中心. The flag "rst" marks the entry that
        // recommentStudentIndex() has to find.
        answerList(R"({"list": [{"items": [)"
            + item("推荐生源", "nuvoorg://open?a=org_recommend_student", 2, "rst") + ","
            + item("抢生源", "nuvoorg://open?a=org_grab_student", 2) + ","
            + item("短信中心", "nuvoorg://open?a=org_sms_center", 9) + "]}, {\"items\": ["
            + item("消课时", "nuvoorg://open?a=org_reduce_course_time", 4) + ","
            + item("优惠券", "nuvoorg://open?a=org_coupon") + "]}]}");
    }
    void TearDown() override
    {
        // Recording must not stay on for tests that come after, as the opener outlives this
        // fixture.
        sys::UrlOpener::shared().reset();
        vendor::testing::uninstallFakes();
        HomeFixture::TearDown();
    }
    void answerList(const QByteArray &data)
    {
        // Routing the path again takes the place of the earlier answer, so a test can change the
        // list between two loads.
        server.routeReply("POST", kDiscoverPath, testsupport::Reply::json(okAnswer(data)));
    }
    // The page as the discover tab's root, after its first answer.
    DiscoverViewController *openDiscover()
    {
        // The server counts over the whole test and this function runs several times in some of
        // them, so the wait below compares with the count from before.
        const int before = server.requestCount(kDiscoverPath);
        // Removes the previous stack with its pages, so an older discover page cannot send a
        // request that would be taken for the new one's.
        delete nav.data();
        settle();
        discover = new DiscoverViewController;
        discover->setTitle(DiscoverViewController::kTitle);
        auto *stack = new ZQNavigationController(discover);
        nav = stack;
        stack->installAsRootOf(window.get());
        // Idle requests alone would also be true before the page has sent anything; the higher
        // count shows that its request has arrived.
        EXPECT_TRUE(
            until([&] { return server.requestCount(kDiscoverPath) > before && requestsIdle(); }));
        settle();
        return discover;
    }
    QStringList titles() const
    {
        QStringList out;
        const sys::ArrayPtr list = discover->discoverList();
        // The list may be null before a successful load, and that reads as no titles.
        for (qsizetype i = 0; list && i < list->count(); ++i)
            out << list->at(i)["title"].toString();
        return out;
    }
    ZQDiscoverCollectionViewCell *cell(int index)
    {
        // The server's groups are joined into one section, so a plain item index is enough. The
        // result is null when there is no such cell, and the tests check it before use.
        return qobject_cast<ZQDiscoverCollectionViewCell *>(
            discover->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
    }
    void backToDiscover()
    {
        // Pops whatever was pushed above the page in one step. Both pointers are guarded, so
        // nothing happens once either object is gone.
        if (nav && discover)
            nav->popToViewController(discover, false);
        settle();
    }

    vendor::testing::FakeAnalytics *analytics = nullptr;
    vendor::testing::FakeShareKit *shareKit = nullptr;
    QPointer<DiscoverViewController> discover;
};

// Runs the static filter on parsed lists, without a page. It covers who may see an entry, and that
// the kept ones are joined across groups in the server's order.
TEST_F(DiscoverTest, KeepsThePermittedItemsOfEveryGroupInOrder)
{
    struct Case {
        const char *name;
        const char *data;
        QList<qint64> employeeCodes;  // empty: the master
        QStringList titles;
    };
    // With code 1, A has no auth and B has 0, so both stay, while C needs 9 and goes. With 2 and
    // 23, A and C stay although they sit in different groups, and B, which needs 4, goes from
    // between them.
    const QList<Case> cases{
        {"no list", R"({})", {}, {}},
        {"a group without items",
            R"({"list": [{"title": "空"}, {"items": [{"title": "A", "auth": 9}]}]})", {}, {"A"}},
        {"missing auth shows to everyone", R"({"list": [{"items": [{"title": "A"},
            {"title": "B", "auth": 0}, {"title": "C", "auth": 9}]}]})",
            {1}, {"A", "B"}},
        {"an employee lacking a code", R"({"list": [{"items": [{"title": "A", "auth": 2}]},
            {"items": [{"title": "B", "auth": 4}, {"title": "C", "auth": 23}]}]})",
            {2, 23}, {"A", "C"}},
        {"the master holds every code", R"({"list": [{"items": [{"title": "A", "auth": 77}]}]})",
            {}, {"A"}},
    };
    for (const Case &c : cases) {
        // The filter takes no account as an argument but goes by the one signed in, so every case
        // signs in anew before calling it.
        if (c.employeeCodes.isEmpty())
            Common::shareInstance()->mainAccount()->loginWithPerson(1001,
                QStringLiteral("token-1001"), ZQUserAccount::kAccountTypeMaster, nullptr,
                QStringLiteral("晓林艺术"), 4);
        else
            signInAsEmployee(c.employeeCodes);
        const sys::Value data = sys::Json::parse(QByteArray(c.data));
        // For the first case there is no "list" at all. A null result and an empty one both count
        // as no titles here.
        const sys::ArrayPtr kept = DiscoverViewController::remakeArrayByAuth(data["list"]);
        QStringList got;
        for (qsizetype i = 0; kept && i < kept->count(); ++i)
            got << kept->at(i)["title"].toString();
        EXPECT_EQ(got, c.titles) << c.name;
    }
}

TEST_F(DiscoverTest, LoadsOnceDrawsTheGridAndDropsTheRefreshHeader)
{
    // Signing in comes first, because the page filters the list for the current account when it
    // loads.
    signInAsEmployee({2, 4, 23});
    openDiscover();
    EXPECT_EQ(titles(), QStringList({"推荐生源", "抢生源", "消课时", "优惠券"}));
    EXPECT_FALSE(discover->refreshHeader()) << "loaded once: the pull goes";
    // The position is that within the filtered list, where the entry flagged "rst" comes first.
    EXPECT_EQ(discover->recommentStudentIndex(), 0);
    // Squares of a third of the width, columns drawing their own lines, the badge never shown.
    const double side = std::floor(discover->view()->width() / 3);
    for (int i = 0; i < 4; ++i) {
        ZQDiscoverCollectionViewCell *c = cell(i);
        ASSERT_TRUE(c) << i;
        EXPECT_DOUBLE_EQ(c->frame().width(), side);
        // The column is the index modulo 3: items 0, 1 and 2 fill the first row, and item 3 starts
        // the second one in column 0 again.
        EXPECT_EQ(c->columnStyle(), quint32(i % 3));
        EXPECT_TRUE(c->badgeHidden());
        EXPECT_TRUE(c->badgeView()->isHidden());
        EXPECT_FALSE(c->line2()->isHidden());
        // The middle column leaves out its vertical line, because its neighbours draw both: column
        // 0 at its right edge and column 2 at its left edge.
        EXPECT_EQ(c->line1()->isHidden(), i % 3 == 1);
        EXPECT_EQ(c->titleLabel()->text(), titles().at(i));
    }
    EXPECT_GT(cell(2)->line1()->frame().x(), -0.01);
    EXPECT_LT(cell(2)->line1()->frame().x(), 0.01);
    // The line begins a quarter point before the right edge: in a square 106 wide it stands at
    // 105.75.
    EXPECT_NEAR(cell(0)->line1()->frame().x(), side - 0.25, 0.01);
    // Icons are fetched on their own after the list, so the grid is complete some time after
    // openDiscover() returns. The picture waits for all four.
    EXPECT_TRUE(until([&] {
        for (int i = 0; i < 4; ++i) {
            if (cell(i)->imageView()->image().isNull())
                return false;
        }
        return true;
    }));
    screenshot(QStringLiteral("discover_grid_partial_row"));

    // Appearing again reloads from memory only.
    backToDiscover();
    // Pushing an empty page and popping it makes the discover page appear a second time, while the
    // count below must stay at the one request of its first load.
    nav->pushViewController(new ui::ViewController, false);
    settle();
    nav->popViewController(false);
    settle();
    EXPECT_EQ(server.requestCount(kDiscoverPath), 1);
}

TEST_F(DiscoverTest, AFailedLoadKeepsTheHeaderForARetryAndAnEmptyListEndsIt)
{
    server.routeReply("POST", kDiscoverPath,
        testsupport::Reply::json(failAnswer(500, QStringLiteral("服务器开小差了"))));
    openDiscover();
    EXPECT_TRUE(until([&] { return toastOn(discover->view()).contains("服务器开小差了"); }));
    ASSERT_TRUE(discover->refreshHeader());
    // The header stays but has stopped spinning, otherwise a second pull could not start a load.
    EXPECT_FALSE(discover->refreshHeader()->isRefreshing());
    EXPECT_EQ(discover->collectionView()->numberOfItemsInSection(0), 0);

    answerList(R"({"list": []})");
    // Starting the refresh sends the second request by itself, which the count of 2 at the end
    // confirms.
    discover->refreshHeader()->beginRefreshing();
    EXPECT_TRUE(until([&] { return !discover->refreshHeader(); }));
    // An empty answer still leaves a list object behind; that is how it differs from a failed
    // load, which keeps the header.
    EXPECT_TRUE(discover->discoverList());
    EXPECT_EQ(server.requestCount(kDiscoverPath), 2);
}

// Every case shows a single entry, taps it and looks at three things: the analytics event, the
// screen on top and the addresses handed to the browser.
TEST_F(DiscoverTest, EachActionOpensItsScreenAndReportsTheTap)
{
    openDiscover();
    // The suffix starts with "&", so the coupon address has to carry a query already.
    const QString coupon = ZQDeployEnv::sharedInstance()->hostCouponApi() + "&from=list";
    // The cases for the store below are written for this host, so a different setting stops the
    // test here instead of failing them one by one.
    ASSERT_EQ(
        DeployConfig::string(QString::fromLatin1(DiscoverViewController::kAppStoreHostSetting)),
        QStringLiteral("apps.apple.com"));
    enum class Outcome { Screen, WebPage, Outside, Nothing };
    struct Case {
        const char *url;
        Outcome outcome;
        QString expected;  // class, web page URL or outside URL
        bool tabBarHidden = false;
    };
    // The inner address is encoded so that its own "?" and "=" survive the splitting of the outer
    // query: "guide%3Fx%3D" becomes "guide?x=" afterwards. A host goes outside when it is the
    // store's or ends in a dot and the store's name, as itunes.apps.apple.com does, and the scheme
    // is https.
    const QList<Case> cases{
        {"nuvoorg://open?a=org_recommend_student", Outcome::Screen, "QMBusinessOrderViewController",
            true},
        {"nuvoorg://open?a=org_sms_center", Outcome::Screen, "ZQSMSServiceViewController", true},
        {"nuvoorg://open?a=org_reduce_course_time", Outcome::Screen, "PurchaseViewController"},
        {"nuvoorg://open?a=org_coupon", Outcome::WebPage, coupon},
        {"nuvoorg://open?a=url&url=https%3A%2F%2Fm.orbilo.test%2Fguide%3Fx%3D%E4%B8%AD",
            Outcome::WebPage, "https://m.orbilo.test/guide?x=%E4%B8%AD"},
        {"nuvoorg://open?a=url&url=https%3A%2F%2Fapps.apple.com%2Fcn%2Fapp%2Fid1", Outcome::Outside,
            "https://apps.apple.com/cn/app/id1"},
        {"nuvoorg://open?a=url&url=https%3A%2F%2Fitunes.apps.apple.com%2Fapp%2Fid2",
            Outcome::Outside, "https://itunes.apps.apple.com/app/id2"},
        // The store's name inside another address, a look-alike host, plain http: in the app.
        {"nuvoorg://open?a=url&url=https%3A%2F%2Fevil.test%2F%3Fr%3Dapps.apple.com",
            Outcome::WebPage, "https://evil.test/?r=apps.apple.com"},
        {"nuvoorg://open?a=url&url=https%3A%2F%2Fapps.apple.com.evil.test%2Fx", Outcome::WebPage,
            "https://apps.apple.com.evil.test/x"},
        {"nuvoorg://open?a=url&url=http%3A%2F%2Fapps.apple.com%2Fx", Outcome::WebPage,
            "http://apps.apple.com/x"},
        {"nuvoorg://open?a=nothing_known", Outcome::Nothing, ""},
        {"nuvoorg://open", Outcome::Nothing, ""},
        {"", Outcome::Nothing, ""},
        // A value holding "=" is dropped by the parser: as if "a" were absent.
        {"nuvoorg://open?a=org_coupon=1", Outcome::Nothing, ""},
    };
    for (const Case &c : cases) {
        const QString url = QString::fromUtf8(c.url);
        // The entry has no auth, so it is shown whichever account is signed in.
        answerList("{\"list\": [{\"items\": [" + item("入口", url) + "]}]}");
        // A fresh page for each entry: the list is loaded once per page.
        openDiscover();
        ASSERT_EQ(titles(), QStringList({"入口"})) << c.url;
        // Addresses and events pile up over the loop. The addresses are cleared and the events
        // counted before the tap, so the checks see what this entry caused.
        sys::UrlOpener::shared().clearOpened();
        const int events = int(analytics->events().size());
        ASSERT_TRUE(cell(0)) << c.url;
        ASSERT_TRUE(ui::test::tap(cell(0))) << c.url;
        // The address the page is opened with, before the web view's own navigation (its
        // parameters, redirects) replaces it.
        const auto *pushed = qobject_cast<WebPageViewController *>(top());
        const QString asked = pushed ? pushed->urlPath() : QString();
        settle();
        // The tap is reported once even when the entry opens nothing, since the Nothing cases pass
        // through here too.
        ASSERT_EQ(analytics->events().size(), events + 1) << c.url;
        EXPECT_EQ(analytics->events().last().id, "fx_click");
        EXPECT_EQ(analytics->events().last().label.value_or(QString()), "入口");
        const QList<QUrl> outside
            = sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::Browser);
        switch (c.outcome) {
        case Outcome::Screen:
            EXPECT_EQ(topScreenClass(), c.expected) << c.url;
            // The flag is checked only where the table sets it; a false there makes no claim about
            // the tab bar.
            if (c.tabBarHidden) {
                EXPECT_TRUE(top()->hidesBottomBarWhenPushed()) << c.url;
            }
            break;
        case Outcome::WebPage: {
            auto *page = qobject_cast<WebPageViewController *>(top());
            ASSERT_TRUE(page) << c.url;
            // A link is opened as decoded once.
            EXPECT_EQ(asked, QUrl::fromPercentEncoding(c.expected.toUtf8())) << c.url;
            break;
        }
        case Outcome::Outside:
            EXPECT_EQ(top(), discover.data()) << c.url;
            // Fatal, because first() below needs an entry. The page also has to stay on top, so a
            // store link opens nothing inside the app as well.
            ASSERT_EQ(outside.size(), 1) << c.url;
            EXPECT_EQ(outside.first().toString(), c.expected) << c.url;
            break;
        case Outcome::Nothing:
            EXPECT_EQ(top(), discover.data()) << c.url;
            EXPECT_TRUE(outside.isEmpty()) << c.url;
            break;
        }
        // For web pages this is the counterpart: an address opened in the app must not go to the
        // browser too.
        if (c.outcome != Outcome::Outside) {
            EXPECT_TRUE(outside.isEmpty()) << c.url;
        }
    }
}

TEST_F(DiscoverTest, ShareHandsContentAndTitleAsTheyStandAndTheAddressDecoded)
{
    // The page address holds "%26" for its own "&". It has to be decoded after the parameters are
    // split, or "b=2" would be cut off as a parameter of the outer link.
    answerList("{\"list\": [{\"items\": ["
        + item("分享主页",
            "nuvoorg://open?a=share&content=%E8%AF%BE%E7%A8%8B%3Cscript%3E&title=%E6%99%93%E6%9E%97"
            "&url=https%3A%2F%2Fm.orbilo.test%2Forg%2F1%3Fa%3D1%26b%3D2&pic=https%3A%2F%2Fm.orbilo."
            "test%2Flogo.png")
        + "]}]}");
    openDiscover();
    ASSERT_TRUE(ui::test::tap(cell(0)));
    settle();
    ui::View *target = ui::test::findByText(
        ZQShareController::getClientNameWithType(int(vendor::SharePlatform::WeChatSession)));
    ASSERT_TRUE(target);
    ASSERT_TRUE(ui::test::tap(target));
    // Waits for the share to arrive, as last() below needs a list that is not empty.
    ASSERT_TRUE(until([this] { return !shareKit->shares().isEmpty(); }));
    const sys::DictionaryPtr shared
        = shareKit->shares().last().parameters.contentFor(vendor::SharePlatform::WeChatSession);
    ASSERT_TRUE(shared);
    // Text and title keep their percent signs, so "%3C" is not turned into "<"; the address two
    // checks below is the one value that is decoded.
    EXPECT_EQ(
        shared->value(vendor::ShareParameters::kText).toString(), "%E8%AF%BE%E7%A8%8B%3Cscript%3E");
    EXPECT_EQ(shared->value(vendor::ShareParameters::kTitle).toString(), "%E6%99%93%E6%9E%97");
    EXPECT_EQ(shared->value(vendor::ShareParameters::kUrl).toString(),
        "https://m.orbilo.test/org/1?a=1&b=2");
}

TEST_F(DiscoverTest, TheGrabCheckOpensTheGrabPageOnlyWhenAllowed)
{
    openDiscover();
    // The shell's grab push calls this by name.
    EXPECT_GE(discover->metaObject()->indexOfMethod("studentResourceAction()"), 0);
    // The notice names the main station's host, so the expected text is built from the same
    // setting. An empty host would make that comparison meaningless.
    const QString site = QUrl(ZQDeployEnv::sharedInstance()->hostMainStation()).host();
    ASSERT_FALSE(site.isEmpty());
    struct Case {
        const char *name;
        testsupport::Reply reply;
        QString screen;  // empty: nothing pushed, a toast instead
    };
    // A missing "result" has to act like a refusal, while a failed request pushes no screen and
    // shows the server's reason.
    const QList<Case> cases{
        {"allowed", testsupport::Reply::json(okAnswer(R"({"result": true})")),
            "StudentResViewController"},
        {"refused", testsupport::Reply::json(okAnswer(R"({"result": false})")),
            "NoDataViewController"},
        {"absent", testsupport::Reply::json(okAnswer(R"({})")), "NoDataViewController"},
        {"failed", testsupport::Reply::json(failAnswer(2001, QStringLiteral("暂时无法抢生源"))),
            ""},
    };
    for (const Case &c : cases) {
        // Takes away the screen the previous case pushed, which could otherwise be mistaken for
        // this case's result.
        backToDiscover();
        server.routeReply("POST", kGrabAuthPath, c.reply);
        const int asked = server.requestCount(kGrabAuthPath);
        // Invoked by name, the way the shell does it; the call fails if the method is no longer
        // known to the meta-object system.
        ASSERT_TRUE(QMetaObject::invokeMethod(discover, "studentResourceAction")) << c.name;
        ASSERT_TRUE(until([&] {
            return server.requestCount(kGrabAuthPath) > asked && requestsIdle();
        })) << c.name;
        settle();
        // The failed case ends here: the page stays on top, and the reason is looked for in a
        // toast on it.
        if (c.screen.isEmpty()) {
            EXPECT_EQ(top(), discover.data()) << c.name;
            EXPECT_TRUE(until([&] { return toastOn(discover->view()).contains("暂时无法抢生源"); }))
                << c.name;
            continue;
        }
        EXPECT_EQ(topScreenClass(), c.screen) << c.name;
        // The cast gives null for the allowed case, so the text is checked for the refused and the
        // absent one.
        if (auto *empty = qobject_cast<NoDataViewController *>(top())) {
            EXPECT_EQ(empty->title(), "抢生源");
            EXPECT_EQ(empty->text(),
                "您当前还没有生效老师，无法抢生源，请登录网站（" + site + "）完成初始任务！");
            if (QString::fromUtf8(c.name) == "refused")
                screenshot(QStringLiteral("discover_no_grab_qualification"));
        }
    }
}

TEST_F(DiscoverTest, TheSmsFlagIsTheCentresAndTheRecommendingNoticeChangesNothing)
{
    // Read before any page exists, so the value is the store's default and not something the page
    // has set.
    EXPECT_FALSE(ZQDiscoverSMSNewStore::shareInstance()->isShow()) << "a fresh install";
    openDiscover();
    ZQDiscoverSMSNewStore::shareInstance()->setShow(true);
    // Posted with the flag already raised, so the page has both reasons to show a badge and still
    // must not show one.
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1("QMShowStudentRecommendingNotification"));
    settle();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cell(i));
        EXPECT_TRUE(cell(i)->badgeView()->isHidden()) << i;
    }
    // Neither opening the page nor the notice may clear the flag, which belongs to the SMS centre.
    EXPECT_TRUE(ZQDiscoverSMSNewStore::shareInstance()->isShow());
}

}  // namespace
