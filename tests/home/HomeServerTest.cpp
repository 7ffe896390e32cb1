// The local platform's side of the home tab, through the app's own calls: the seeded banners
// and their pictures, the share texts, the figures with broadcasts and the audit state, the
// visitor summary, the review count against a mark and a new review, and the notice's points
// with a QR picture that reads.
#include "home/HomeTestSupport.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "framework/AsynImageView.h"
#include "framework/NoDataViewController.h"
#include "home/BannerCellView.h"
#include "home/BannerModel.h"
#include "home/BaseInfoViewController.h"
#include "home/DiscoverViewController.h"
#include "home/HomeBaseModel.h"
#include "home/HomeViewController.h"
#include "home/HomeViewModel.h"
#include "home/VisitorList.h"
#include "home/VisitorListViewController.h"
#include "home/ZQDiscoverCollectionViewCell.h"
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "sys/BarcodeDecoder.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDateTime>

namespace {

using namespace hometest;

// What a call's two blocks left behind. `succeeded` is set by the success block alone, so `done`
// with `succeeded` false means the failure block ran and `error` is filled, while `data` keeps its
// empty start value.
struct HomeServerOutcome {
    bool done = false;
    bool succeeded = false;
    sys::Value data;
    sys::Error error;
};

class HomeServerTest : public HomePlatformFixture {
protected:
    using Call = std::function<void(APISuccessBlock, APIFailureBlock)>;
    // Turns an asynchronous API call into a plain function result: it hands `send` two blocks that
    // write into one local outcome, then runs the event loop until one of them has set `done`. The
    // tests can so read answers in sequence, without nesting blocks.
    HomeServerOutcome call(const Call &send)
    {
        HomeServerOutcome o;
        send([&o](const HTTPRequestPtr &,
                 const sys::Value &data) { o.done = o.succeeded = true, o.data = data; },
            [&o](const HTTPRequestPtr &, const sys::Error &error) {
                o.done = true, o.error = error;
            });
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function
        // has to return an outcome. A call that gets no answer within the wait is therefore
        // already a failure here, and a test that expects `succeeded` to be false cannot pass on
        // silence.
        EXPECT_TRUE(until([&o] { return o.done; }));
        return o;
    }
    // Asks for the review count after `mark`, a text in the form "yyyy-MM-dd HH:mm". A null string
    // stands for no mark, which counts the whole list.
    HomeServerOutcome comments(const QString &mark)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::getOrgCommentWithPre_time(mark, s, f, &context);
        });
    }
    // The picture at the URL, through the app's image view.
    QImage picture(const QUrl &url)
    {
        // The frame has no say in the size of the result: the pixels returned are the downloaded
        // picture's, which is how the banner test can read 750 x 280 through a view of 120 x 120.
        AsynImageView view(ui::Rect(0, 0, 120, 120));
        view.setImageWithURL(url);
        EXPECT_TRUE(until([&] { return !view.image().isNull(); })) << qPrintable(url.toString());
        return view.image().orientedPixels();
    }
};

TEST_F(HomeServerTest, BannersComeAsTextWithPicturesOfThePageSize)
{
    const HomeServerOutcome answer = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::getBannerInfoSuccess(s, f, &context);
    });
    ASSERT_TRUE(answer.succeeded);
    // The banner list travels as JSON text inside the "result" string and not as a nested object.
    // bannersFromAnswer() takes the whole answer data and does the second parse, so a server that
    // sent an object here would break that contract.
    EXPECT_TRUE(answer.data["result"].isString());
    const BannerModelList banners = HomeViewModel::bannersFromAnswer(answer.data);
    // An ASSERT, since the lines below index entries 0 and 1.
    ASSERT_EQ(banners.size(), 2);
    EXPECT_TRUE(banners.at(0)->imgUrl().startsWith(_platform.baseUrl() + "/banner/"));
    // The seeds cover both kinds of banner: the first leads to a web page, the second has a
    // picture without a link.
    EXPECT_FALSE(banners.at(0)->webUrl().isEmpty());
    EXPECT_TRUE(banners.at(1)->webUrl().isEmpty());
    const QImage page
        = picture(BannerCellView::pictureUrl(banners.at(0)->imgUrl(), ui::Size(375, 140), 2));
    // The size asked for is in points and the last argument is the scale: 375 x 140 at 2 makes 750
    // x 280 pixels. The check proves that the platform delivers the picture in the size the URL
    // asks for.
    EXPECT_EQ(page.size(), QSize(750, 280));
}

TEST_F(HomeServerTest, ShareFiguresAndVisitors)
{
    const HomeServerOutcome share = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIWrapper::getShareInfo(HomeViewModel::kHomePageShareType, QString(), s, f, &context);
    });
    ASSERT_TRUE(share.succeeded);
    EXPECT_TRUE(share.data["weixin_friend"]["title"].toString().contains("晓林艺术"));
    EXPECT_TRUE(share.data["weixin_friend"]["url"].toString().startsWith(_platform.baseUrl()));
    // A share type the platform does not answer here, even with an id given: the call must end in
    // the failure block.
    const HomeServerOutcome other = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIWrapper::getShareInfo(5, QStringLiteral("100001"), s, f, &context);
    });
    EXPECT_FALSE(other.succeeded);

    const HomeServerOutcome figures = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::homeGetDataWithSuccess(s, f, &context);
    });
    const HomeBaseModelPtr model = HomeBaseModel::fromData(figures.data);
    // fromData() may give null, for instance when the figures call failed and `data` is empty, so
    // this stops the test before the model is read.
    ASSERT_TRUE(model);
    EXPECT_EQ(model->tuv, 128);
    EXPECT_EQ(model->ytNewOrder, 6);
    EXPECT_EQ(model->weekOrder, 23);
    EXPECT_TRUE(model->havePwd);
    EXPECT_EQ(model->auditStatus, 3);
    // The broadcasts are optional in the model. Their presence is asserted before their number, as
    // the next line dereferences them.
    ASSERT_TRUE(model->broadcast());
    EXPECT_EQ(model->broadcast()->size(), 2u);

    const HomeServerOutcome visitors = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::getRecentVisitorSuccess(s, f, &context);
    });
    EXPECT_EQ(visitors.data["days"].toInt(), 7);
    EXPECT_EQ(visitors.data["total_number"].toInt(), 12) << "the visitors the list holds";
}

TEST_F(HomeServerTest, ReviewsAreCountedAfterTheMark)
{
    const HomeServerOutcome all = comments(QString());
    ASSERT_TRUE(all.succeeded);
    // The number of seeded reviews is kept as a baseline and not written into the test, so seeds
    // can be added without changing it. The check further down expects this number plus one.
    const qint64 seeded = all.data["count"].toInt();
    EXPECT_GT(seeded, 0);
    EXPECT_EQ(all.data["pre_time"].toString(), "");
    // No review can be later than a mark in 2099, so the count is 0. The answer also gives the
    // mark back unchanged in "pre_time", as it gave back the empty one above.
    const HomeServerOutcome none = comments(QStringLiteral("2099-01-01 00:00"));
    EXPECT_EQ(none.data["count"].toInt(), 0);
    EXPECT_EQ(none.data["pre_time"].toString(), "2099-01-01 00:00");

    // The format drops the seconds, so the mark lies between one and two minutes back: at 12:05:30
    // it is 12:04:30, cut to "12:04". Without the minute taken off, it would be the current
    // minute, and whether a review of that same minute counts would hang on how the two are
    // compared.
    const QString mark = QDateTime::currentDateTime().addSecs(-60).toString("yyyy-MM-dd HH:mm");
    // Read before the review is added, because a seeded review may be recent enough to fall after
    // the mark too. The test then looks at the difference and not at a fixed count.
    const qint64 before = comments(mark).data["count"].toInt();
    // The review goes straight into the platform's store, not through a request. A result above 0
    // means it was stored.
    ASSERT_GT(platformserver::addReview(
                  _platform.store(), QStringLiteral("林妈妈"), QStringLiteral("老师很用心")),
        0);
    EXPECT_EQ(comments(mark).data["count"].toInt(), before + 1);
    EXPECT_EQ(comments(QString()).data["count"].toInt(), seeded + 1);
    // A name of nothing but a space is refused with 0, the counterpart of the positive result
    // above.
    EXPECT_EQ(
        platformserver::addReview(_platform.store(), QStringLiteral(" "), QStringLiteral("x")), 0);
}

TEST_F(HomeServerTest, NoticePointsAndAQRCodeThatReads)
{
    const HomeServerOutcome notice = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::netWorkOfflineInfoSuccess(s, f, &context);
    });
    ASSERT_TRUE(notice.succeeded);
    const sys::ArrayPtr items = notice.data["itemList"].array();
    ASSERT_TRUE(items);
    int qrRows = 0;
    // The key is spelled "cotent" in the answer and has to be read that way; with the usual
    // spelling no row would match. A row with the text "qrcode" only marks where the picture goes,
    // while its address stands once beside the list, in the answer's own "qrcode" field.
    for (const sys::Value &item : items->items())
        qrRows += item["cotent"].toString() == QLatin1String("qrcode") ? 1 : 0;
    EXPECT_EQ(qrRows, 1);
    const QImage qr = picture(QUrl(notice.data["qrcode"].toString()));
    // The decoder is limited to QR codes, so another kind of barcode in the picture would not
    // count. An unreadable picture gives an empty optional, which the ASSERT catches before
    // `symbol` is dereferenced.
    const std::optional<sys::BarcodeDecoder::Symbol> symbol
        = sys::BarcodeDecoder({sys::BarcodeDecoder::Symbology::QRCode}).decode(qr);
    ASSERT_TRUE(symbol);
    EXPECT_TRUE(symbol->text.startsWith(QLatin1String("https://")));
}

// Opens the home screen by hand, because openHome() waits for request counts on the scripted
// server, and the app's requests go to the platform in this fixture.
TEST_F(HomeServerTest, TheHomeScreenIsFullOfTheSeededData)
{
    home = new HomeViewController;
    auto *stack = new ZQNavigationController(home);
    nav = stack;
    stack->installAsRootOf(window.get());
    // Waits on the view model's contents as well as on idle requests: the queues can be empty
    // before the first request has gone out.
    ASSERT_TRUE(until([&] {
        return home->homeViewModel()->bannerModels().size() == 2
            && home->homeViewModel()->homeBaseModel()->tuv == 128
            && home->homeViewModel()->homeBaseModel()->broadcast() && requestsIdle();
    }));
    // The pictures arrive after the model does. The check for an empty list is needed because
    // all_of is true over no pages, which would end the wait before the banner has built one.
    ASSERT_TRUE(until([&] {
        const QList<BannerCellView *> pages = home->bannerView()->findChildren<BannerCellView *>();
        return !pages.isEmpty()
            && std::all_of(pages.begin(), pages.end(),
                [](BannerCellView *page) { return !page->introImage()->image().isNull(); });
    }));
    screenshot(QStringLiteral("home_platform_seed"));
}

TEST_F(HomeServerTest, TheDiscoverGridVisitorsAndOverviewComeFromThePlatform)
{
    auto *discover = new DiscoverViewController;
    discover->setTitle(DiscoverViewController::kTitle);
    auto *stack = new ZQNavigationController(discover);
    nav = stack;
    stack->installAsRootOf(window.get());
    ASSERT_TRUE(until([&] { return discover->discoverList() && requestsIdle(); }));
    // The employee test at the end finds 6 entries in the same grid.
    EXPECT_EQ(discover->discoverList()->count(), 8) << "the master sees every entry";
    ASSERT_TRUE(until([&] {
        for (int i = 0; i < 8; ++i) {
            auto *cell = qobject_cast<ZQDiscoverCollectionViewCell *>(
                discover->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0)));
            // A cell that is not laid out yet comes back as null and counts as not ready, the same
            // as one whose picture is still loading.
            if (!cell || cell->imageView()->image().isNull())
                return false;
        }
        return true;
    }));
    screenshot(QStringLiteral("discover_platform_seed"));

    // The demo master may grab students.
    discover->studentResourceAction();
    // Compares the class name and not a cast, so the check holds both for the real screen and for
    // a placeholder that stands in for it.
    ASSERT_TRUE(until([&] { return topScreenClass() == "StudentResViewController"; }))
        << qPrintable(topScreenClass());
    nav->popToViewController(discover, false);
    settle();

    // The header counts every visitor; the screen shows the first page of them only.
    const HomeServerOutcome summary = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::getRecentVisitorSuccess(s, f, &context);
    });
    ASSERT_TRUE(summary.succeeded);
    const qint64 counted = summary.data["total_number"].toInt();
    EXPECT_EQ(counted, 12);
    ViewControllerManager::ScreenArguments arguments;
    // The summary's dictionary is passed on as the screen's options. The header expected below
    // shows its two figures: "days" 7 and "total_number" 12.
    arguments.options = summary.data.dictionary();
    auto *visitors = qobject_cast<VisitorListViewController *>(
        ViewControllerManager::makeScreen(VisitorListViewController::kClassName, arguments));
    ASSERT_TRUE(visitors);
    nav->pushViewController(visitors, false);
    // The first page holds 10 of the 12 visitors, which leaves two that a next page could bring.
    // That makes the pull further down a real test.
    ASSERT_TRUE(until([&] {
        return visitors->tableView() && visitors->tableView()->numberOfRowsInSection(0) == 10
            && requestsIdle();
    }));
    settle();
    EXPECT_EQ(visitors->nameLabel()->text(), QStringLiteral("最近7天来访的学生（12）"));
    const int firstPage = visitors->tableView()->numberOfRowsInSection(0);
    EXPECT_GT(firstPage, 0);
    EXPECT_LT(firstPage, counted);
    // A person pulls the list up past its last row: no next page is asked for.
    ASSERT_TRUE(ui::test::drag(visitors->tableView(), ui::Point(187, 450), ui::Point(187, 150)));
    settle();
    // Looked at before waiting for idle, while a request started by the drag would still be
    // running. The row count after the wait covers one that had already finished: it would have
    // raised 10 to 12.
    EXPECT_FALSE(visitors->visitorList()->isOperation(qint32(kZQDataOpeGetMore)));
    ASSERT_TRUE(until([&] { return requestsIdle(); }));
    EXPECT_EQ(visitors->tableView()->numberOfRowsInSection(0), firstPage);
    screenshot(QStringLiteral("visitors_platform_seed"));
    nav->popToViewController(discover, false);
    settle();

    auto *overview = new BaseInfoViewController;
    nav->pushViewController(overview, false);
    ASSERT_TRUE(until([&] { return overview->dicBaseInfo() && requestsIdle(); }));
    // One point for each of 30 days. The dictionary is wrapped in a Value so that it can be read
    // by key.
    EXPECT_EQ(sys::Value(overview->dicBaseInfo())["pvs"].array()->count(), 30);
    EXPECT_GT(overview->dayFigures().todayPvCount, 0u) << "today is among the points";
    EXPECT_GT(overview->dayFigures().yesterdayPvCount, 0u);
    settle();
    screenshot(QStringLiteral("base_info_platform_seed"));
}

TEST_F(HomeServerTest, TheEmployeeSeesFewerEntriesAndMayNotGrab)
{
    // An employee brings a list of permission codes, where the fixtures' master sign-in passes
    // null. This login replaces the master from SetUp() and comes before the screen is made, so
    // that the grid is asked for as the employee. The token is issued by the platform's store;
    // signInAsEmployee() would use a fixed text instead.
    auto auth = sys::Array::create({1, 2, 3, 4, 5, 23});
    Common::shareInstance()->mainAccount()->loginWithPerson(100002, _platform.store().issueToken(2),
        ZQUserAccount::kAccountTypeEmployee, auth, QStringLiteral("晓林艺术"), 4);
    auto *discover = new DiscoverViewController;
    auto *stack = new ZQNavigationController(discover);
    nav = stack;
    stack->installAsRootOf(window.get());
    ASSERT_TRUE(until([&] { return discover->discoverList() && requestsIdle(); }));
    QStringList titles;
    for (const sys::Value &item : discover->discoverList()->items())
        titles << item["title"].toString();
    EXPECT_EQ(titles.size(), 6) << qPrintable(titles.join(','));
    // Checked by title as well as by number, since a list short of two other entries would also
    // have six.
    EXPECT_FALSE(titles.contains("短信中心"));
    EXPECT_FALSE(titles.contains("优惠券"));
    discover->studentResourceAction();
    // The same action that took the master to the student screen ends on a no-data screen here.
    ASSERT_TRUE(until([&] { return qobject_cast<NoDataViewController *>(top()); }))
        << qPrintable(topScreenClass());
}

}  // namespace
