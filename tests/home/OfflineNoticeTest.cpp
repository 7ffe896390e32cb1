// The platform-change notice: when the home screen shows it, its rows (QR rows 155 high, a row
// without text 11), the "不再提示" box stored at each toggle, and "知道了" as the only way out.
#include "home/HomeTestSupport.h"

#include "framework/AsynImageView.h"

#include "home/HomeViewController.h"
#include "home/ZQOfflineHomeNoticeView.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QImage>

namespace {

using namespace hometest;

// Scripts the two requests behind the notice: the switch that decides whether it shows, and the
// content with its rows.
class OfflineNoticeTest : public HomeFixture {
protected:
    // `flag` is the switch answer's whole data object, for example {"flag": true}, and not a bare
    // boolean. Call it before openHome(), as the home screen asks for the switch when it opens.
    void answerNotice(const QByteArray &flag)
    {
        server.routeReply("POST", kSwitchPath, testsupport::Reply::json(okAnswer(flag)));
        // Five rows, one for each height rule: a title, a QR row marked as title, a row without
        // text, a plain text and a QR row without the title mark. The picture's address is the
        // test server's own, so it can be built only once the server runs.
        server.routeReply("POST", kNoticePath,
            testsupport::Reply::json(okAnswer(
                R"({"qrcode": ")" + server.url("/qr.png").toString().toUtf8() + R"(", "itemList": [
                {"cotent": "一、新产品", "title": true},
                {"cotent": "qrcode", "title": true},
                {"title": false},
                {"cotent": "机构主页在微信中展示课程、老师和学员评价。"},
                {"cotent": "qrcode"}]})")));
        // A real PNG, because the image view has to decode it before the test sees a picture. It
        // is plain black and holds no code to read.
        QImage qr(120, 120, QImage::Format_RGB32);
        qr.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        qr.save(&buffer, "PNG");
        server.routeReply(
            "GET", QStringLiteral("/qr.png"), testsupport::Reply::text(png, 200, "image/png"));
    }
};

TEST_F(OfflineNoticeTest, OnlyTheFlagWithoutTheTickShowsIt)
{
    // Both conditions are needed: a false flag and a missing one keep the notice away, and so does
    // a stored tick when the flag is true. Only the last row shows it.
    const struct {
        const char *flag;
        bool ticked;
        bool shows;
    } cases[] = {{R"({"flag": false})", false, false}, {"{}", false, false},
        {R"({"flag": true})", true, false}, {R"({"flag": true})", false, true}};
    for (const auto &c : cases) {
        answerNotice(c.flag);
        // Written for each case, since the stored tick outlives the screen and would carry over
        // from the case before.
        sys::UserDefaults::standard().setBool(c.ticked, ZQOfflineHomeNoticeView::kShowKey);
        // openHome() does not wait for the switch request, so it is counted here. Without that
        // wait, the cases that expect no notice could pass before the answer was in.
        const int asked = server.requestCount(kSwitchPath);
        openHome();
        ASSERT_TRUE(
            until([&] { return server.requestCount(kSwitchPath) > asked && requestsIdle(); }));
        settle();
        EXPECT_EQ(ZQOfflineHomeNoticeView::showing().size(), c.shows ? 1 : 0) << c.flag;
        // Closed before the next case, whose count would otherwise include it.
        for (ZQOfflineHomeNoticeView *notice : ZQOfflineHomeNoticeView::showing())
            notice->close();
        settle();
    }
}

TEST_F(OfflineNoticeTest, RowsTickAndClose)
{
    answerNotice(R"({"flag": true})");
    openHome();
    ASSERT_TRUE(until([] { return !ZQOfflineHomeNoticeView::showing().isEmpty(); }));
    ZQOfflineHomeNoticeView *notice = ZQOfflineHomeNoticeView::showing().first();
    // The notice is on screen before its content has arrived; the rows come with a second answer,
    // so they need a wait of their own.
    ASSERT_TRUE(until([&] { return notice->array() && notice->array()->count() == 5; }));
    ui::Window *window = notice->window();
    ASSERT_TRUE(window);
    // One below the alert level, which leaves alerts above the notice.
    EXPECT_EQ(window->windowLevel(), ui::Window::kLevelAlert - 1);

    ui::TableView *table = notice->tableView();
    // In the order of the scripted rows. -1 marks a row whose height follows from its text, which
    // is checked only to be more than the 11 of a row without text.
    const double heights[] = {-1, 155, 11, -1, 155};
    for (int row = 0; row < 5; ++row) {
        const double height = notice->heightForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0));
        if (heights[row] > 0)
            EXPECT_EQ(height, heights[row]) << row;
        else
            EXPECT_GT(height, 11) << row;
    }
    ASSERT_TRUE(until([&] {
        auto *qr = ui::test::findByClass<ZQOfflineHomeQRImageViewCell>(notice);
        return qr && qr->QRViewURL().endsWith(QLatin1String("/qr.png"))
            && !qr->QRView()->image().isNull();
    }));
    screenshot(QStringLiteral("home_offline_notice"));

    // Ticked and unticked again before closing: stored as not ticked.
    notice->noticeSelect();
    EXPECT_TRUE(sys::UserDefaults::standard().boolForKey(ZQOfflineHomeNoticeView::kShowKey));
    notice->noticeSelect();
    EXPECT_FALSE(sys::UserDefaults::standard().boolForKey(ZQOfflineHomeNoticeView::kShowKey));
    // boolForKey() also gives false for a key that was not stored. This tells the two apart:
    // unticking writes false and does not remove the entry.
    EXPECT_FALSE(
        sys::UserDefaults::standard().value(ZQOfflineHomeNoticeView::kShowKey).isNothing());

    // The dimmed area does not close it; "知道了" does.
    ASSERT_TRUE(ui::test::tap(notice, ui::Point(5, 5)));
    settle();
    ASSERT_EQ(ZQOfflineHomeNoticeView::showing().size(), 1);
    // Scrolled to the end first, so that the button is on screen when it is tapped.
    table->setContentOffset(table->maximumContentOffset(), false);
    settle();
    ASSERT_TRUE(ui::test::tap(notice->sureBtn()));
    ASSERT_TRUE(until([] { return ZQOfflineHomeNoticeView::showing().isEmpty(); }));
}

TEST_F(OfflineNoticeTest, AFailedContentRequestStillShowsTheNoticeWithoutRows)
{
    answerNotice(R"({"flag": true})");
    // Set after answerNotice(), so it takes the place of the content answer while the switch still
    // says to show the notice.
    server.routeReply("POST", kNoticePath, testsupport::Reply::json(failAnswer(500, "坏了")));
    openHome();
    ASSERT_TRUE(until([] { return !ZQOfflineHomeNoticeView::showing().isEmpty(); }));
    ZQOfflineHomeNoticeView *notice = ZQOfflineHomeNoticeView::showing().first();
    // Before the content answer the notice has no rows either, so a check without this wait would
    // prove nothing about the failure.
    ASSERT_TRUE(until([&] { return requestsIdle(); }));
    EXPECT_EQ(notice->numberOfRowsInSection(notice->tableView(), 0), 0);
    notice->sureAction();
    ASSERT_TRUE(until([] { return ZQOfflineHomeNoticeView::showing().isEmpty(); }));
}

}  // namespace
