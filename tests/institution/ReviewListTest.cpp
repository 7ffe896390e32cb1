// The review list: pages replacing and appending by the server's cursor, the filter tags and
// their wrapping, a page answered for a list that is no longer current, the photos opened full
// screen, and deleting an invited review.
#include "api/APIManager.h"
#include "api/NSUserDefaultsnuvo.h"
#include "framework/CusAlertView.h"
#include "framework/NoRecordView.h"
#include "institution/BaseCommentListCellContentView.h"
#include "institution/BaseCommentListTableViewCell.h"
#include "institution/BaseCommentListViewController.h"
#include "institution/CommentModel.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "kit/ZQPictueBrowser.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "sys/Json.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;
using List = BaseCommentListViewController;

const QString kListPath = QStringLiteral("/service/getCommentContent.do");
const QString kDeletePath = QStringLiteral("/service/delInviteComment.do");

// Seven tags: two rows at 375 points.
const char *const kTags = R"([{"name": "全部 12", "type": 0}, {"name": "好评 10", "type": 1},
    {"name": "中评 1", "type": 2}, {"name": "差评 1", "type": 3}, {"name": "有图 2", "type": 4},
    {"name": "邀请评价 1", "type": 5}, {"name": "最新回复 3", "type": 6}])";

// `invited` sets two things together: "fr" becomes 2 and deleting is allowed. The id also appears
// in the text, so two reviews can be told apart in a picture.
QByteArray review(const QString &id, bool invited, int photos)
{
    QStringList urls;
    for (int i = 0; i < photos; ++i)
        urls << QStringLiteral("\"https://img.test/%1-%2.png\"").arg(id).arg(i);
    // The literal has its own delimiter because the text contains a closing bracket followed by a
    // quote, which would end a plain raw string too early.
    return QString::fromUtf8(R"json({"comment_id": "%1", "info": "老师很耐心，孩子进步很快。(%1)",
        "create_time": "2026-11-02 19:20", "fr": "%2", "total_score": 5,
        "total_score_desc": "好评", "course": "少儿钢琴启蒙班",
        "user": {"display_name": "林妈妈", "detail_url": ""}, "photo_list": [%3],
        "if_can_reply": 1, "if_can_delete": %4})json")
        .arg(id, invited ? QStringLiteral("2") : QStringLiteral("1"), urls.join(u','),
            invited ? QStringLiteral("1") : QStringLiteral("0"))
        .toUtf8();
}

class ReviewListTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        // The clock starts after the common set-up and is given back after the common tear-down,
        // so the tear-down still runs on virtual time.
        _clock = std::make_unique<testsupport::VirtualClockScope>();
        InstitutionSetup::install();
        // Page `cursor` of tag `type`: two reviews named after both, the next cursor 10 ahead
        // so that a local count would be told apart, more pages until the third.
        server.route("POST", kListPath, [this](const testsupport::RecordedRequest &request) {
            // The handler reads the fixture's fields when a request arrives, so a test can change
            // `empty`, `slowPullUpMs` or `preTime` after the route has been set.
            const QString type = request.formField(QStringLiteral("type"));
            const qint64 cursor = request.formField(QStringLiteral("next_cursor")).toLongLong();
            if (empty)
                return testsupport::Reply::json(okAnswer(QByteArray(R"({"comment_list": [],
                    "navigation": [], "addition": {}, "next_cursor": 1, "has_more": 0,
                    "pre_time": "2026-11-15 09:12"})")));
            // Tag 0 at cursor 1 gives "0-1a" and "0-1b". The first has three photos and the second
            // is the invited one, which the photo and delete tests count on.
            const QString base = type + QLatin1Char('-') + QString::number(cursor);
            // The cursors run 1, 11, 21, and "has_more" is 1 for the first two, so the third page
            // is the last. `preTime` goes in without quotes and so arrives as a number.
            QByteArray data = "{\"comment_list\": [" + review(base + "a", false, 3) + ","
                + review(base + "b", true, 0) + "], \"navigation\": " + kTags
                + R"(, "addition": {"total": 12, "greate_rate": "83%", "total_score": "4.6",
                    "face_type": {"total": 12, "great": 10, "middle": 1, "lower": 1}},
                    "next_cursor": )"
                + QByteArray::number(cursor + 10) + ", \"has_more\": " + (cursor < 20 ? "1" : "0")
                + ", \"pre_time\": " + preTime + "}";
            testsupport::Reply reply = testsupport::Reply::json(okAnswer(data));
            // Just pages after the first are held back. The first page of another tag can thus
            // overtake a pull-up that was sent before it.
            reply.delayMs = cursor > 1 ? slowPullUpMs : 0;
            return reply;
        });
        server.routeReply("POST", kDeletePath, testsupport::Reply::json(okAnswer("{}")));
    }
    void TearDown() override
    {
        // The alert stack is shared by the whole process, so an alert left open would still be
        // counted in the next test.
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        InstitutionFixture::TearDown();
        _clock.reset();
    }

    // The screen as the "comment_list" push makes it, after its first page.
    List *open()
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = sys::Dictionary::create({{"refreshTheVC", true}});
        auto *screen
            = qobject_cast<List *>(ViewControllerManager::makeScreen(List::kClassName, arguments));
        // An assertion that leaves the function cannot be used in one that returns a value, so
        // failure is recorded here and null returned; the callers assert on it.
        EXPECT_TRUE(screen) << "the push and link name makes the list";
        if (!screen)
            return nullptr;
        // A placeholder lies under the list, so the list is a pushed screen, as it is in use.
        nav = new ui::NavigationController(
            new PlaceholderViewController(QStringLiteral("HomePageManagerViewController")));
        nav->installAsRootOf(window.get());
        nav->pushViewController(screen, false);
        EXPECT_TRUE(waitForPages(1));
        return screen;
    }
    // Until `count` pages were answered and the app has taken the answers in.
    bool waitForPages(int count)
    {
        // `count` is the total since the test began, not the number of new pages. An answered
        // request is not enough: both connection queues must be empty too, or the checks could run
        // before the app has read the page.
        const bool answered = testsupport::waitUntil([&] {
            const APIManager *queue = APIManager::shareInstance();
            return server.requestCount(kListPath) >= count && server.repliesSent() >= count
                && queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
        });
        ui::test::advance(0.1);
        settle();
        return answered;
    }
    static QStringList ids(List *screen)
    {
        QStringList all;
        for (const CommentModelPtr &model : screen->commentArr())
            all << model->comment_id;
        return all;
    }
    // `index` counts the requests to the server in order of arrival, whatever their path, so it
    // matches the page number just while nothing but list requests are sent.
    QString sent(int index, const char *field) const
    {
        return server.requests().at(size_t(index)).formField(QString::fromLatin1(field));
    }

    bool empty = false;
    // Zero during `open`, so a test sets it after the first page has come.
    int slowPullUpMs = 0;
    QByteArray preTime = "1763169120";
    // Clears itself when the controller is deleted elsewhere, so the fixture is not left with a
    // dead pointer.
    QPointer<ui::NavigationController> nav;
    std::unique_ptr<testsupport::VirtualClockScope> _clock;
};

TEST_F(ReviewListTest, PagesReplaceThenAppendByTheServersCursor)
{
    List *screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(sent(0, "type"), QStringLiteral("0")) << "no tag chosen yet";
    EXPECT_EQ(sent(0, "next_cursor"), QStringLiteral("1"));
    EXPECT_EQ(ids(screen), QStringList({"0-1a", "0-1b"}));
    ASSERT_EQ(screen->btns().size(), 7);
    EXPECT_TRUE(screen->btns().first()->isSelected());
    EXPECT_EQ(screen->commentTagValue(), QStringLiteral("0"));
    // Two reviews are shown but the next cursor is 11, so the value has to come from the answer.
    EXPECT_EQ(screen->next_cursor(), 11);
    EXPECT_FALSE(screen->footer()->isHidden());
    screenshot(QStringLiteral("review_list"));

    screen->requestServer();  // the pull-up
    ASSERT_TRUE(waitForPages(2));
    EXPECT_EQ(sent(1, "next_cursor"), QStringLiteral("11"));
    EXPECT_EQ(ids(screen), QStringList({"0-1a", "0-1b", "0-11a", "0-11b"}));
    // This sends cursor 21, the last page, which leaves three pages of two reviews and no pull-up.
    screen->requestServer();
    ASSERT_TRUE(waitForPages(3));
    EXPECT_EQ(ids(screen).size(), 6);
    EXPECT_FALSE(screen->has_more());
    EXPECT_TRUE(screen->footer()->isHidden()) << "no more pages, no pull-up";

    // A tag: the first page of its own list, and its "type" from then on.
    ui::Button *praise = screen->btns().at(1);
    ASSERT_TRUE(ui::test::tap(praise));
    ASSERT_TRUE(waitForPages(4));
    EXPECT_EQ(sent(3, "type"), QStringLiteral("1"));
    EXPECT_EQ(sent(3, "next_cursor"), QStringLiteral("1"));
    EXPECT_EQ(ids(screen), QStringList({"1-1a", "1-1b"}));
    // The buttons are fetched again and `praise` is not reused, so the check holds even if the new
    // page built its tags afresh.
    EXPECT_TRUE(screen->btns().at(1)->isSelected());
    EXPECT_FALSE(screen->btns().at(0)->isSelected());
    ASSERT_TRUE(ui::test::tap(screen->btns().at(1)));
    settle();
    EXPECT_EQ(server.requestCount(kListPath), 4) << "the selected tag again sends nothing";
}

TEST_F(ReviewListTest, APullUpAnsweredAfterATagChangeIsDropped)
{
    List *screen = open();
    ASSERT_TRUE(screen);
    slowPullUpMs = 400;
    screen->requestServer();  // the pull-up for tag 0, answered late
    // Waits just until the pull-up has reached the server. Waiting for its answer would let it in
    // before the tag changes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kListPath) == 2; }));
    ASSERT_TRUE(ui::test::tap(screen->btns().at(4)));
    // Three replies: the first page, the new tag's page and the late pull-up. The last must have
    // arrived, or the test would pass without trying anything.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.repliesSent() >= 3; }, 10000));
    ui::test::advance(0.1);
    settle();
    // Had the late page been taken in, "0-11a" and "0-11b" would follow here and the next cursor
    // would be 21.
    EXPECT_EQ(ids(screen), QStringList({"4-1a", "4-1b"}));
    EXPECT_EQ(screen->commentTagValue(), QStringLiteral("4"));
    EXPECT_EQ(screen->next_cursor(), 11);
}

TEST_F(ReviewListTest, PreTimeIsKeptAsTextPerAccount)
{
    ASSERT_TRUE(open());
    // The server sent a number, and it must come back as text with the same digits.
    EXPECT_EQ(NSUserDefaultsnuvo::getPreTime(), QStringLiteral("1763169120"));
    EXPECT_EQ(NSUserDefaultsnuvo::zqDefaultUserDefaultsEx()->stringForKey(
                  QString::fromLatin1(NSUserDefaultsnuvo::kPreTimeKey)),
        QStringLiteral("1763169120"));
    EXPECT_TRUE(sys::UserDefaults::standard()
                    .objectForKey(QString::fromLatin1(NSUserDefaultsnuvo::kPreTimeKey))
                    .isNil())
        << "not in the standard defaults, where every account would share it";
    NSUserDefaultsnuvo::setLoginUserName(QStringLiteral("13900002222"));
    EXPECT_EQ(NSUserDefaultsnuvo::getPreTime(), QString()) << "another account starts unmarked";
}

TEST_F(ReviewListTest, NoReviewsShowTheEmptyStateUnderTheHeader)
{
    // Set before `open`, because the first request already reads it.
    empty = true;
    List *screen = open();
    ASSERT_TRUE(screen);
    const QList<NoRecordView *> panels = NoRecordView::allHUDsForView(screen->tableView());
    ASSERT_EQ(panels.size(), 1);
    EXPECT_DOUBLE_EQ(panels.first()->frame().top(), screen->headView()->height());
    EXPECT_TRUE(ui::test::findByText(List::kEmptyText, screen->tableView()));
    screenshot(QStringLiteral("review_list_empty"));
    // There is no wait before the check: the panel must go when the request is made, not when its
    // answer comes.
    screen->requestServer();
    EXPECT_TRUE(NoRecordView::allHUDsForView(screen->tableView()).isEmpty())
        << "a new request removes the empty state first";
}

TEST_F(ReviewListTest, TagAreaWrapsAtTheScreenWidth)
{
    const auto tags = [](const QStringList &names) {
        const sys::ArrayPtr list = sys::Array::create();
        for (const QString &name : names)
            list->append(sys::Dictionary::create({{"name", name}, {"type", 1}}));
        return list;
    };
    const QStringList seven
        = QString::fromUtf8("全部 12|好评 10|中评 1|差评 1|有图 2|邀请评价 1|最新回复 3")
              .split(u'|');
    // No tags take no room. One row is 10 + 26 + 10 = 46, and a second adds 36, which gives 82.
    EXPECT_DOUBLE_EQ(List::heightWithSelectedSubject(tags({}), 375), 0);
    EXPECT_DOUBLE_EQ(List::heightWithSelectedSubject(tags({"全部"}), 375), 46);
    EXPECT_DOUBLE_EQ(List::heightWithSelectedSubject(tags(seven), 375), 82);
    for (const double width : {320.0, 414.0}) {
        SCOPED_TRACE(width);
        const QList<ui::Rect> frames = List::tagFrames(seven, width);
        ASSERT_EQ(frames.size(), seven.size());
        for (const ui::Rect &f : frames) {
            // This amounts to a right edge no further than the width less 10: 310 on a screen 320
            // wide.
            EXPECT_LE(f.right() - 10, width - 30 + 10);
            EXPECT_DOUBLE_EQ(f.height(), 26);
            // The tops can be 10, 46, 82 and so on; 46 - 10 = 36 leaves no remainder.
            EXPECT_DOUBLE_EQ(std::fmod(f.top() - 10, 36), 0) << "rows 36 apart";
        }
        EXPECT_DOUBLE_EQ(frames.first().left(), 10);
        EXPECT_GT(frames.last().top(), frames.first().top()) << "seven tags need a second row";
    }
    EXPECT_GT(List::tagFrames(seven, 320).last().top(), 10);
}

TEST_F(ReviewListTest, PhotosOpenSizedForTheScreenAndZoomFromTheirViews)
{
    for (const double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        ui::Screen::setScale(scale);
        const int thumb = int(70 * scale);
        // The sizes are handed over in pixels, already multiplied by the scale: 750 by 1334 at
        // scale 2. `photoUrl` writes them as they are.
        EXPECT_EQ(List::photoUrl(
                      QStringLiteral("https://img.test/p.png"), int(375 * scale), int(667 * scale)),
            QStringLiteral("https://img.test/p.png@0e_%1w_%2h_1c_0i_1o_90Q_1x.png")
                .arg(int(375 * scale))
                .arg(int(667 * scale)));
        // The pattern names the same place twice, so one value fills both the width and the
        // height.
        EXPECT_EQ(List::photoUrl(QStringLiteral("u"), thumb, thumb),
            QStringLiteral("u@0e_%1w_%1h_1c_0i_1o_90Q_1x.png").arg(thumb));
    }
    ui::Screen::setScale(2);
    List *screen = open();
    ASSERT_TRUE(screen);
    auto *cell = qobject_cast<BaseCommentListTableViewCell *>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    auto *content = ui::test::findByClass<BaseCommentListCellContentView>(cell);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->photoViews().size(), 3);
    // Called as the row's drawing would call it, opening at the second of the three photos.
    screen->fixPhoto(content, screen->commentArr().first()->photoUrls(), 1);
    settle();
    EXPECT_FALSE(screen->refreshTheVC()) << "coming back from the photos keeps the list";
    ASSERT_EQ(screen->photos().size(), 3u);
    EXPECT_EQ(screen->numberOfPhotosInPhotoBrowser(nullptr), 3u);
    for (quint64 i = 0; i < 3; ++i)
        EXPECT_EQ(screen->photoBrowserThumbImageViewAtIndex(nullptr, i),
            content->photoViews().at(qsizetype(i)));
    // Index 3 is one past the last photo. All three lookups must give null for it and not read
    // beyond the list.
    EXPECT_EQ(screen->photoBrowserThumbImageViewAtIndex(nullptr, 3), nullptr);
    EXPECT_EQ(screen->photoBrowserPhotoAtIndex(nullptr, 3), nullptr);
    EXPECT_EQ(screen->photoBrowserThumbPhotoAtIndex(nullptr, 3), nullptr);
    // A second of virtual time passes first, so the picture shows the photo opened and not on its
    // way.
    ui::test::advance(1);
    screenshot(QStringLiteral("review_list_photos"));
}

TEST_F(ReviewListTest, DeletingAnInvitedReviewAsksFirstAndKeepsItOnFailure)
{
    List *screen = open();
    ASSERT_TRUE(screen);
    // The second review of the page is the invited one, which may be deleted.
    const CommentModelPtr invited = screen->commentArr().at(1);
    // Asks for the deletion, expects exactly one alert with the right question and presses the
    // given button: 0 cancels, 1 confirms. A failed assertion leaves just the lambda.
    const auto answer = [&](qint64 button) {
        screen->deleteCommentWith(invited);
        settle();
        const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->messageLabel()->text(), List::kDeleteMessage);
        alerts.first()->dismissWithClickedButtonIndex(button, false);
        settle();
    };
    answer(0);
    EXPECT_EQ(server.requestCount(kDeletePath), 0) << "取消 sends nothing";

    // A refusal by the server must show its own message and leave both reviews in the list.
    server.routeReply("POST", kDeletePath,
        testsupport::Reply::json(R"({"code": 400, "msg": "只能删除邀请评价"})"));
    answer(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kDeletePath) == 1; }));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("只能删除邀请评价"); }));
    EXPECT_EQ(screen->commentArr().size(), 2);

    // Time for the failure's toast to pass before the deletion is tried again.
    ui::test::advance(3);
    server.routeReply("POST", kDeletePath, testsupport::Reply::json(okAnswer("{}")));
    answer(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kDeletePath) == 2; }));
    // The last request is still the deletion, so it can be read from there; it must name the
    // invited review.
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("comment_id")), QStringLiteral("0-1b"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->commentArr().size() == 1; }));
    EXPECT_EQ(ids(screen), QStringList({"0-1a"}));
    // The table is checked as well as the data, since a row left behind would have no review to
    // show.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
}

}  // namespace
