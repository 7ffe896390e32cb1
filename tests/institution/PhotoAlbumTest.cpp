// The album screen: its grid of server photos and queued uploads, the rules it computes (pick
// limit, JPEG quality, drag geometry, viewer index), the help overlay, and the delete and sort
// states with their requests, against a small album server.
#include "institution/InstitutionTestSupport.h"

#include "api/ZQCache.h"
#include "framework/CusAlertView.h"
#include "framework/PhotoImageItemView.h"
#include "framework/URLImageView.h"
#include "institution/MyPhotoList.h"
#include "institution/MyUploadPhotoList.h"
#include "institution/ZQNOImageDataView.h"
#include "institution/ZQPhotoListViewController.h"
#include "institution/ZQTPohotListIntroductionHelper.h"
#include "kit/ZQPictueBrowser.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/AppHome.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>

#include <atomic>

namespace {

using Album = ZQPhotoListViewController;
using institutiontest::okAnswer;
using testsupport::RecordedRequest;
using testsupport::Reply;

const QString kList = QStringLiteral("/service/getPhotoList.do");
const QString kDelete = QStringLiteral("/service/deletePhoto.do");
const QString kSort = QStringLiteral("/service/photoSort.do");

// Works for a popup with numbered, titled buttons, here alerts and action sheets. A null popup or
// a title that no button has gives false, so callers can pass `visibleAlerts().value(0)` unchecked
// and assert the result. Two zero-length advances follow the tap to let queued work run before the
// caller looks at the outcome.
template <class Popup> bool tapTitled(Popup *popup, const QString &title)
{
    for (int i = 0; popup && i < popup->numberOfButtons(); ++i) {
        if (popup->buttonTitleAtIndex(i) == title) {
            const bool tapped = ui::test::tap(popup->buttonAtIndex(i));
            ui::test::advance(0);
            ui::test::advance(0);
            return tapped;
        }
    }
    return false;
}

// Runs the album against a server whose answers follow three fields: `photos`, `failList` and
// `failChange`. The usual course is to set `photos`, queue uploads, call open, and then act on the
// tiles, where the server photos come first and the queued uploads after them.
class PhotoAlbumTest : public institutiontest::InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        // The help has been seen, unless a test says otherwise.
        markHelpSeen();
        // The handler reads the fields at each request, so a test can change `photos` or
        // `failList` between two refreshes without a new route.
        server.route("POST", kList, [this](const RecordedRequest &) {
            if (failList)
                return Reply::json(R"({"code": 500, "msg": "服务繁忙"})");
            return Reply::json(okAnswer(R"({"list": )" + photos + R"(, "has_more": false})"));
        });
        // Each photo a colour of its own, whatever size is asked for.
        server.routePrefix("GET", QStringLiteral("/img/"), [](const RecordedRequest &r) {
            QImage picture(64, 64, QImage::Format_RGB32);
            // The hue comes from a hash of the path before any '@', so /img/1.png with and without
            // a size suffix gives one colour. The remainder by 360 keeps it in the hue range of 0
            // to 359.
            picture.fill(QColor::fromHsv(int(qHash(r.path.section(u'@', 0, 0)) % 360), 120, 210));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            return Reply::text(png, 200, "image/png");
        });
        server.route("POST", kDelete, [this](const RecordedRequest &) {
            return Reply::json(
                failChange ? R"({"code": 400, "msg": "操作失败"})" : okAnswer("null"));
        });
        server.route("POST", kSort, [this](const RecordedRequest &) {
            return Reply::json(
                failChange ? R"({"code": 400, "msg": "操作失败"})" : okAnswer("null"));
        });
    }
    void TearDown() override
    {
        // Alerts, sheets and the alert stack are reached through shared lists and not through the
        // window, so what a failed test left open could turn up in the next one. Alerts and sheets
        // are closed by their cancel button, so that closing them does not choose one of their
        // actions.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        for (ui::ActionSheet *sheet : ui::ActionSheet::visibleSheets())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        window->setRootViewController(nullptr);
        settle();
        InstitutionFixture::TearDown();
    }
    static void markHelpSeen()
    {
        // The write finishes through a callback, and `done` lives on this stack frame, so the
        // method waits for it. It writes to the current profile's cache and thus comes after the
        // base SetUp, which signs the account in.
        std::atomic<bool> done = false;
        ZQCache::setObjectOfCurrentProfile(sys::Value(true), sys::Value(Album::kHelpShownKey),
            [&done](ZQCache *, const QString &, const sys::Value &) { done = true; });
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done.load(); }));
    }
    // n server photos with ids 11, 12, ...; the ones listed are rejected.
    QByteArray photosJson(int n, const QList<int> &rejected = {}) const
    {
        // `rejected` holds positions, not ids: photosJson(2, {1}) gives ids 11 and 12 with 12
        // rejected. In the JSON an `audit_failed` of 0 goes with a reason and means rejected,
        // while 1 means accepted.
        QByteArrayList items;
        for (int i = 0; i < n; ++i) {
            const QByteArray url = server.url(QStringLiteral("/img/%1.png").arg(i)).toEncoded();
            items << "{\"id\": " + QByteArray::number(11 + i) + ", \"url\": \"" + url
                    + "\", \"audit_failed\": "
                    + (rejected.contains(i) ? "0, \"reason_text\": \"含有联系方式\"" : "1") + "}";
        }
        return "[" + items.join(", ") + "]";
    }
    // A small real JPEG, so the viewer can open on it.
    static QString photoFile(const QString &name)
    {
        const QString path = sys::AppHome::documents() + QLatin1Char('/') + name;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path, "JPEG"));
        return path;
    }
    // An upload entry that already stands at the status, with no queue behind it.
    static void queued(const QString &name, qint64 status)
    {
        // The entry is appended, so calls in a row fix the order of the upload tiles. Each call
        // writes a real file first, which lets tests check that the file goes when its entry does.
        MyUploadPhotoList *uploads = MyUploadPhotoList::shareInstance();
        uploads->addItem(sys::Value(sys::Dictionary::create({
                             {MyUploadPhotoList::kFilePathKey, photoFile(name)},
                             {MyUploadPhotoList::kStatusKey, status},
                         })),
            uploads->list()->count());
    }
    Album *open()
    {
        album = new Album;
        nav = new ZQNavigationController(
            new PlaceholderViewController(QStringLiteral("TestPanelViewController")));
        nav->installAsRootOf(window.get());
        // Two waits follow: the request must first be seen by the server, and then the list's
        // operation must end. Testing the second alone could pass before the load had begun.
        const int before = server.requestCount(kList);
        nav->pushViewController(album, false);
        EXPECT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kList) > before; }));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !album->photoList()->isOperation(1); }));
        settle();
        return album;
    }
    QString rightTitle() const
    {
        // The title may sit on a plain bar item or on a custom button with plain or attributed
        // text; attributed text wins over plain, and no item at all reads as an empty title.
        ui::BarButtonItem *item = album->navigationItem()->rightBarButtonItem();
        auto *button = item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
        if (!button)
            return item ? item->title() : QString();
        const auto attributed = button->attributedTitle();
        return attributed ? attributed->text() : button->title();
    }
    QString lastFormOf(const QString &path, const QString &field) const
    {
        // Searched from the newest request back, so after two saves the form of the second one is
        // returned; no match gives an empty string.
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it) {
            if (it->path == path)
                return it->formField(field);
        }
        return QString();
    }
    static QString frontMessage()
    {
        // An alert raised by the step before may still be queued, hence the advance before the
        // list is read.
        ui::test::advance(0);
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.last()->message();
    }
    QList<qint64> order() const
    {
        QList<qint64> ids;
        // Reads the album's sort array, so the result is the order a drag has produced so far,
        // before any save. With ids from 11 up, the untouched order is 11, 12, 13 and so on.
        for (const QPointer<ImageItemView> &tile : *album->sortDataArr())
            ids << qobject_cast<PhotoImageItemView *>(tile.data())->orderID();
        return ids;
    }
    // A long press on the tile in slot `from` that drags it to the centre of slot `to`, lifting
    // the finger only when asked.
    void drag(qint64 from, qint64 to, bool lift = true)
    {
        ImageItemView *tile = album->sortDataArr()->value(from);
        ASSERT_TRUE(tile);
        const ui::Point start = ui::test::screenPoint(tile);
        ui::test::press(start);
        // The finger rests for 0.6 seconds so that the press counts as a long one before the first
        // move. The tests that drag hold a virtual clock, on which this time passes.
        ui::test::advance(0.6);
        const ui::Rect slot = ImageItemView::slotFrame(to, ui::Screen::size().width());
        const ui::Point end = ui::test::screenPoint(album->scrollView(), slot.center());
        // Eight even steps give the tile intermediate positions, and step 8 lands exactly on
        // `end`. With `lift` false the finger is still down afterwards and the caller must release
        // it.
        for (int step = 1; step <= 8; ++step)
            ui::test::moveTo(start + (end - start) * step / 8.0);
        if (lift)
            ui::test::release(end);
        ui::test::advance(0.5);
    }
    // "编辑", then the menu's entry.
    void chooseFromMenu(const QString &entry)
    {
        album->onClickEditButton();
        settle();
        ASSERT_EQ(album->menuView()->alpha(), 1);
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(entry, album->menuView())));
        settle();
        EXPECT_EQ(album->menuView()->alpha(), 0);
    }
    void enterSort()
    {
        chooseFromMenu(Album::kSortMenuTitle);
        ASSERT_TRUE(album->isSort());
    }

    QByteArray photos = "[]";
    bool failList = false;
    bool failChange = false;
    QPointer<Album> album;
    ui::NavigationController *nav = nullptr;
};

TEST(PhotoAlbumRules, PickLimitJpegQualityAndViewerIndex)
{
    struct Pick {
        qint64 max, servers, uploads, limit;
    };
    // Free places are the maximum less server photos and uploads, kept between 0 and 9: 50 - 45 -
    // 2 gives 3, 50 - 30 would give 20 and is cut to 9, and 10 - 8 - 5 would be -3 and becomes 0.
    for (const Pick &c : {Pick{50, 49, 0, 1}, Pick{50, 45, 2, 3}, Pick{50, 30, 0, 9},
             Pick{50, 50, 0, 0}, Pick{10, 8, 5, 0}})
        EXPECT_EQ(Album::pickLimit(c.max, c.servers, c.uploads), c.limit) << c.servers;

    // Up to 2048 whole kilobytes there is no second quality. 2 MB plus 1023 bytes still rounds
    // down to 2048, while 4 MB does get one.
    EXPECT_FALSE(Album::secondJpegQuality(2 * 1024 * 1024));
    EXPECT_FALSE(Album::secondJpegQuality(2 * 1024 * 1024 + 1023)) << "whole kilobytes";
    EXPECT_DOUBLE_EQ(*Album::secondJpegQuality(4 * 1024 * 1024), 0.5);

    // Grid: two server photos, then an upload in flight, a finished one, a failed one and a
    // finished one. The viewer lists the server photos and the finished uploads only.
    const sys::ArrayPtr uploads = sys::Array::create();
    for (qint64 status : {2, 4, 3, 4})
        uploads->append(sys::Dictionary::create({{"filepath", "x"}, {"status", status}}));
    // Positions 0 and 1 are the server photos, 2 to 5 the uploads with statuses 2, 4, 3, 4. Only
    // status 4 gets an index, so position 3 becomes 2 and position 5 becomes 3. Position 6 lies
    // past the last upload and has none.
    const QList<std::pair<qint64, std::optional<qint64>>> cases
        = {{0, 0}, {1, 1}, {2, std::nullopt}, {3, 2}, {4, std::nullopt}, {5, 3}, {6, std::nullopt}};
    for (const auto &[position, index] : cases) {
        EXPECT_EQ(Album::viewerIndexForPosition(position, 2, uploads), index) << position;
        if (index) {
            EXPECT_EQ(Album::positionForViewerIndex(*index, 2, uploads), position);
        }
    }
}

TEST(PhotoTileGeometry, DragTargetAndGridArea)
{
    const double w = 375;
    // Four tiles and five gaps of 12 fill the width: (375 - 60) / 4 = 78.75. The second column
    // therefore starts at 12 + 78.75 + 12 = 102.75.
    const double t = ImageItemView::tileSide(w);  // 78.75
    struct Target {
        double x, y;
        qint64 index;
    };
    // The first column takes x up to and including 102.75, and 102.76 is column 1. At the next
    // line, 102.75 + 90.75 = 193.5, the exact value already belongs to column 2. The last case is
    // column 3 of row 2, so 2 * 4 + 3 = 11.
    for (const Target &c :
        {Target{t + 24, 10, 0}, Target{t + 24.01, 10, 1}, Target{t + 24 + (t + 12), 10, 2},
            Target{10, t + 24.01, 4}, Target{w - 1, t + 24 + (t + 12) + 1, 11}})
        EXPECT_EQ(ImageItemView::targetIndex(ui::Point(c.x, c.y), w), c.index) << c.x << "," << c.y;

    struct Area {
        qint64 count;
        double x, y;
        bool inside;
    };
    const double row1 = ImageItemView::gridLine(1, w);
    // Five tiles fill the first row and one place of the second. In row 0 a point is inside up to
    // x = 375, but in row 1 the area ends at 102.75, so one point further right is outside. The
    // cases with 4 and 8 tiles have only full rows.
    for (const Area &c : {Area{5, 50, 50, true}, Area{5, w, 50, true}, Area{5, w + 1, 50, false},
             Area{5, 0, 50, false}, Area{5, row1, row1 + 10, true},
             Area{5, row1 + 1, row1 + 10, false},
             Area{5, 30, ImageItemView::gridLine(2, w) + 1, false}, Area{4, w - 5, 50, true},
             Area{8, 30, row1 + 5, true}})
        EXPECT_EQ(ImageItemView::isInGridArea(c.count, ui::Point(c.x, c.y), w), c.inside)
            << c.count << ": " << c.x << "," << c.y;
    EXPECT_EQ(ImageItemView::slotFrame(5, w), ui::Rect(row1, row1, t, t));
}

TEST_F(PhotoAlbumTest, ShowsServerPhotosThenQueuedUploadsWithTheirMarks)
{
    // Photo 1, id 12, is the rejected one. With the two uploads queued before the album opens, the
    // tiles are server photos at 0 and 1 and uploads at 2 and 3.
    photos = photosJson(2, {1});
    queued(QStringLiteral("a.jpeg"), MyUploadPhotoList::kStatusUploadFailed);
    queued(QStringLiteral("b.jpeg"), MyUploadPhotoList::kStatusUploading);
    open();
    EXPECT_EQ(album->title(), QStringLiteral("相册(4/50)")) << "queued uploads count";
    EXPECT_TRUE(album->tileAt(0)->verifyLabel()->isHidden());
    EXPECT_EQ(album->tileAt(1)->verifyLabel()->text(), Album::kRejectedText);
    EXPECT_EQ(album->tileAt(2)->progressLabel()->text(), Album::kUploadFailedText);
    EXPECT_EQ(album->tileAt(3)->progressLabel()->text(), Album::kUploadingText);
    ASSERT_TRUE(album->addPhotoButton());
    EXPECT_EQ(album->addPhotoButton()->tag(), Album::kAddTileTag);
    const double side = album->tileAt(0)->frame().width();
    EXPECT_EQ(album->addPhotoButton()->frame(), ui::Rect(12, 12 + side + 12, side, side))
        << "the fifth place, first column of the second row";
    EXPECT_EQ(rightTitle(), Album::kEditTitle);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        settle();
        return !album->tileAt(0)->urlImageView()->image().isNull()
            && !album->tileAt(1)->urlImageView()->image().isNull();
    }));
    screenshot(QStringLiteral("institution_album_grid"));

    // A rejected photo tells why and offers its deletion.
    ui::test::tap(album->tileAt(1));
    EXPECT_EQ(frontMessage(), QStringLiteral("含有联系方式"));
    ASSERT_TRUE(tapTitled(ui::AlertView::visibleAlerts().value(0), Album::kCancelTitle));

    // A failed upload offers a retry or its removal; removing it drops its file.
    const QString failedFile
        = MyUploadPhotoList::shareInstance()->list()->at(0)["filepath"].toString();
    ui::test::tap(album->tileAt(2));
    ui::test::advance(0);
    ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
    ASSERT_TRUE(tapTitled(ui::ActionSheet::visibleSheets().last(), Album::kDeleteMenuTitle));
    settle();
    EXPECT_EQ(album->title(), QStringLiteral("相册(3/50)"));
    EXPECT_FALSE(QFile::exists(failedFile));
}

TEST_F(PhotoAlbumTest, PicksAtMostTheFreePlacesAndUploadsEachPickInItsOrder)
{
    photos = photosJson(47);
    // The uploads stay in flight while the grid is looked at.
    server.route("POST", QStringLiteral("/fupload.do"), [](const RecordedRequest &) {
        // The answer comes 300 ms late, which is meant to keep all three uploads at the uploading
        // status while the checks run; its content is a failure and is not what the test looks at.
        Reply reply = Reply::json(R"({"status": 500})");
        reply.delayMs = 300;
        return reply;
    });
    vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
    permissions->setStatus(vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
    vendor::testing::FakePhotoPicker *picker = vendor::testing::installFakePhotoPicker();
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QImage tall(20, 40, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    picker->setFixtures({wide, tall, wide});
    open();
    ASSERT_TRUE(album->addPhotoButton());
    // With 47 photos the add tile is far down the grid; the tap needs it on screen, so the view is
    // scrolled until the tile lies 100 points below the top.
    album->scrollView()->setContentOffset(
        ui::Point(0, album->addPhotoButton()->frame().top() - 100));
    settle();
    ASSERT_TRUE(ui::test::tap(album->addPhotoButton()));
    ui::test::advance(0);
    ASSERT_TRUE(tapTitled(ui::ActionSheet::visibleSheets().value(0), QStringLiteral("相册")));
    ASSERT_TRUE(testsupport::waitUntil([] {
        ui::test::advance(0);
        return MyUploadPhotoList::shareInstance()->list()->count() == 3;
    }));
    EXPECT_EQ(picker->maximums(), QList<int>{3}) << "50 - 47 free places";
    const sys::ArrayPtr entries = MyUploadPhotoList::shareInstance()->list();
    QList<QSize> sizes;
    for (const sys::Value &entry : entries->items()) {
        const QString path = entry[MyUploadPhotoList::kFilePathKey].toString();
        EXPECT_TRUE(path.startsWith(sys::AppHome::documents() + QLatin1Char('/')))
            << qPrintable(path);
        EXPECT_TRUE(path.endsWith(QLatin1String(".jpeg")));
        EXPECT_EQ(MyUploadPhotoList::statusOf(entry), MyUploadPhotoList::kStatusUploading);
        // The size is read back from the saved file, so it shows which picture landed in which
        // entry.
        sizes << QImage(path).size();
    }
    EXPECT_EQ(sizes, (QList<QSize>{QSize(40, 20), QSize(20, 40), QSize(40, 20)})) << "picked order";
    settle();
    EXPECT_EQ(album->title(), QStringLiteral("相册(50/50)"));
    EXPECT_FALSE(album->addPhotoButton()) << "the album is full with its queued uploads";
    // This fixture's TearDown leaves the fakes alone, so the test that installed them removes
    // them.
    vendor::testing::uninstallFakes();
}

TEST_F(PhotoAlbumTest, AnEmptyAlbumShowsItsEmptyStateWithoutTheEditButton)
{
    open();
    ZQNOImageDataView *empty = album->noDataView();
    ASSERT_TRUE(empty->superview());
    EXPECT_EQ(empty->noticelimitLabel()->text(),
        QStringLiteral("生活照或上课的照片都可以上传，最多50张，\n但是不能出现广告信息和水印哦~"));
    EXPECT_EQ(album->title(), QStringLiteral("相册(0/50)"));
    EXPECT_TRUE(rightTitle().isEmpty());
    screenshot(QStringLiteral("institution_album_empty"));
}

TEST_F(PhotoAlbumTest, AFullAlbumHasNoAddTile)
{
    photos = photosJson(50);
    open();
    EXPECT_FALSE(album->addPhotoButton());
    EXPECT_EQ(album->title(), QStringLiteral("相册(50/50)"));
}

TEST_F(PhotoAlbumTest, FinishedUploadsStayUntilARefreshSucceedsAndOpenTheViewerAtTheirPhoto)
{
    photos = photosJson(1);
    open();
    // The grid becomes the server photo at 0, the busy upload at 1 and the finished one at 2.
    queued(QStringLiteral("busy.jpeg"), MyUploadPhotoList::kStatusUploading);
    queued(QStringLiteral("done.jpeg"), MyUploadPhotoList::kStatusUploaded);
    failList = true;
    album->photoList()->refresh();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kList) == 2; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !album->photoList()->isOperation(1); }));
    settle();
    // The refresh failed: the finished upload is still on the grid.
    EXPECT_EQ(MyUploadPhotoList::shareInstance()->list()->count(), 2);
    EXPECT_EQ(album->tileAt(1)->progressLabel()->text(), Album::kUploadingText);
    EXPECT_EQ(album->tileAt(2)->progressLabel()->text(), Album::kUploadedText);

    ui::test::tap(album->tileAt(2));
    ui::test::advance(0);
    ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1);
    ASSERT_TRUE(tapTitled(ui::ActionSheet::visibleSheets().last(), Album::kViewLargeTitle));
    settle();
    ZQPictueBrowser *browser = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        settle();
        ui::ViewController *shown = album->presentedViewController();
        browser = qobject_cast<ZQPictueBrowser *>(shown ? shown : nav->presentedViewController());
        return browser != nullptr;
    }));
    EXPECT_EQ(browser->numberOfPhotos(), 2u);
    // The busy upload at grid position 1 is skipped, so grid position 2 is viewer index 1.
    EXPECT_EQ(browser->currentIndex(), 1u) << "the finished upload, not the one in flight";
    EXPECT_TRUE(browser->photoAtIndex(1)->photoURL().isLocalFile());
    browser->dismissViewControllerAnimated(false, {});
    settle();
    // Back on show under the closed viewer, the album refreshes as on every appearance; that
    // refresh fails too and the finished upload stays.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kList) == 3; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !album->photoList()->isOperation(1); }));
    settle();
    EXPECT_EQ(MyUploadPhotoList::shareInstance()->list()->count(), 2);

    // A refresh that succeeds takes the finished upload off the queue.
    failList = false;
    // One more photo on the server stands for the upload that has arrived. The title then counts 2
    // server photos and the busy upload, 3 in all.
    photos = photosJson(2);
    album->photoList()->refresh();
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return MyUploadPhotoList::shareInstance()->list()->count() == 1; }));
    settle();
    EXPECT_EQ(album->title(), QStringLiteral("相册(3/50)"));
    EXPECT_FALSE(QFile::exists(sys::AppHome::documents() + QStringLiteral("/done.jpeg")))
        << "its file goes with it";
}

TEST_F(PhotoAlbumTest, TheHelpOpensByItselfOncePerAccount)
{
    // SetUp has marked the help as seen; emptying the profile's cache takes that mark away, and
    // this must happen before the album opens.
    ZQCache::cacheOfCurrentProfile()->removeAll();
    open();
    // Finding the overlay is not enough, as it may be detached or faded out, so superview and
    // alpha are checked too.
    auto overlayShown = [] {
        auto *overlay = ui::test::findByClass<ZQTPohotListIntroductionHelper>();
        return overlay && overlay->superview() && overlay->alpha() > 0;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] {
        settle();
        return overlayShown();
    }));
    screenshot(QStringLiteral("institution_album_help"));
    ui::test::findByClass<ZQTPohotListIntroductionHelper>()->cancleButtonAction();
    settle();
    EXPECT_FALSE(overlayShown());

    window->setRootViewController(nullptr);
    settle();
    open();
    // Nothing is expected to appear, so there is no condition to wait for; the event loop just
    // gets a turn in which the overlay could open.
    testsupport::processEvents();
    settle();
    EXPECT_FALSE(overlayShown()) << "seen by this account";
}

TEST_F(PhotoAlbumTest, DeleteStateMarksTilesAndDeletesServerPhotosAndUploadsApart)
{
    photos = photosJson(3);
    // Tiles 0 to 2 are ids 11, 12 and 13, and tile 3 is this failed upload.
    queued(QStringLiteral("failed.jpeg"), MyUploadPhotoList::kStatusUploadFailed);
    open();
    chooseFromMenu(Album::kDeleteMenuTitle);
    ASSERT_TRUE(album->isEditing());
    EXPECT_EQ(album->sortPhotoPrompt()->text(), Album::kDeletePromptText);
    EXPECT_EQ(album->addPhotoButton()->alpha(), 0);
    EXPECT_EQ(rightTitle(), Album::kDeleteMenuTitle);

    ui::test::tap(album->tileAt(0));
    ui::test::tap(album->tileAt(1));
    settle();
    EXPECT_EQ(rightTitle(), QStringLiteral("删除(2)"));
    ui::test::tap(album->tileAt(0));
    ui::test::tap(album->tileAt(1));
    settle();
    EXPECT_EQ(rightTitle(), Album::kDeleteMenuTitle) << "unmarking both brings the plain title";

    ui::test::tap(album->tileAt(1));
    ui::test::tap(album->tileAt(3));
    settle();
    EXPECT_EQ(rightTitle(), QStringLiteral("删除(2)"));
    screenshot(QStringLiteral("institution_album_delete_two_marked"));

    const QString uploadFile
        = MyUploadPhotoList::shareInstance()->list()->at(0)["filepath"].toString();
    // Marked now are id 12 and the upload. Only the id goes to the server; the upload leaves the
    // local queue and its file is removed with it.
    album->deletePhotos();
    EXPECT_EQ(frontMessage(), QStringLiteral("确定删除选中的2张图片？"));
    ASSERT_TRUE(tapTitled(ui::AlertView::visibleAlerts().value(0), Album::kConfirmTitle));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kDelete) == 1; }));
    EXPECT_EQ(lastFormOf(kDelete, Album::kIdsKey), QStringLiteral("12"));
    EXPECT_TRUE(MyUploadPhotoList::shareInstance()->list()->isEmpty());
    EXPECT_FALSE(QFile::exists(uploadFile));
    EXPECT_FALSE(album->isEditing());
    // The test server still lists three photos, so a count of 2 means that the album itself took
    // the deleted one out of its list.
    ASSERT_TRUE(testsupport::waitUntil([&] { return album->photoList()->list()->count() == 2; }));
    settle();
    EXPECT_EQ(album->title(), QStringLiteral("相册(2/50)"));
}

TEST_F(PhotoAlbumTest, SortStateDragsTilesAndSavesTheWholeOrder)
{
    // Id 15 is rejected and one upload waits. Sorting shows a count of 4, without either, yet 15
    // keeps its tile and its place in the saved order.
    photos = photosJson(5, {4});
    queued(QStringLiteral("waiting.jpeg"), MyUploadPhotoList::kStatusUploading);
    // Made before the album opens, so the holds and animations that follow run on virtual time.
    testsupport::VirtualClockScope clock;
    open();
    enterSort();
    EXPECT_EQ(album->title(), QStringLiteral("相册(4/50)")) << "accepted server photos only";
    EXPECT_FALSE(album->tileAt(5)) << "uploads are left out while sorting";
    EXPECT_EQ(order(), (QList<qint64>{11, 12, 13, 14, 15}));

    // Unmoved: nothing to save.
    album->sortPhotoClickSaveButton();
    EXPECT_EQ(server.requestCount(kSort), 0);

    // A drag that comes back to its place counts as unchanged.
    drag(0, 2);
    // Tile 11 goes to slot 2, and the two tiles it passed move one slot forward.
    EXPECT_EQ(order(), (QList<qint64>{12, 13, 11, 14, 15}));
    EXPECT_FALSE(album->sortOrderUnchanged());
    drag(2, 0);
    EXPECT_EQ(order(), (QList<qint64>{11, 12, 13, 14, 15}));
    EXPECT_TRUE(album->sortOrderUnchanged());

    // Five tiles fill slots 0 to 4, so slot 5 lies right of the last one and outside the grid. The
    // finger stays down, and the same drag goes on to slot 3 below.
    drag(0, 5, false);
    EXPECT_EQ(order(), (QList<qint64>{11, 12, 13, 14, 15})) << "outside the grid: no reorder";
    ui::test::moveTo(ui::test::screenPoint(
        album->scrollView(), ImageItemView::slotFrame(3, ui::Screen::size().width()).center()));
    ui::test::advance(0.1);
    EXPECT_EQ(order(), (QList<qint64>{12, 13, 14, 11, 15}));
    screenshot(QStringLiteral("institution_album_sort_mid_drag"));
    ui::test::release(ui::test::screenPoint(
        album->scrollView(), ImageItemView::slotFrame(3, ui::Screen::size().width()).center()));
    ui::test::advance(0.5);
    EXPECT_FALSE(album->tileAt(0)->animationForKey(ImageItemView::kShakeAnimationKey));

    // A failed save keeps the sort state and the order; a later one sends every id.
    failChange = true;
    // The server's refusal is a code in its answer; the message beside it reaches the screen as
    // the toast, which marks the point where the failed save has been handled.
    album->sortPhotoClickSaveButton();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kSort) == 1; }));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(album->view()) == QStringLiteral("操作失败"); }));
    EXPECT_TRUE(album->isSort());
    EXPECT_EQ(order(), (QList<qint64>{12, 13, 14, 11, 15}));
    failChange = false;
    album->sortPhotoClickSaveButton();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kSort) == 2; }));
    EXPECT_EQ(lastFormOf(kSort, Album::kIdsKey), QStringLiteral("12,13,14,11,15"))
        << "every server photo, not only the moved one";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !album->isSort(); }));
}

TEST_F(PhotoAlbumTest, CancellingAMovedOrderAsksAndAFailedSaveFromTheAlertKeepsTheOrder)
{
    photos = photosJson(3);
    testsupport::VirtualClockScope clock;
    open();
    enterSort();
    album->sortPhotoClickCancelButton();
    settle();
    EXPECT_FALSE(album->isSort()) << "nothing moved: straight back";
    EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());

    enterSort();
    drag(0, 1);
    ASSERT_EQ(order(), (QList<qint64>{12, 11, 13}));
    // Set before the question is answered, because the alert's second button sends the save.
    failChange = true;
    album->sortPhotoClickCancelButton();
    settle();
    QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->messageLabel()->text(), Album::kSortChangedQuestion);
    // Button 1 saves and button 0 drops the order, as the second round further down shows.
    alerts.first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kSort) == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toastOn(album->view()).isEmpty(); }));
    // The failed save leaves the new order in the sort state, also through a relayout.
    EXPECT_TRUE(album->isSort());
    // A relayout must take the tiles from the sort array; if it rebuilt them from the server's
    // list, the order would fall back to 11, 12, 13.
    album->refreshAllItems();
    settle();
    EXPECT_TRUE(album->isSort());
    EXPECT_EQ(order(), (QList<qint64>{12, 11, 13}));
    EXPECT_EQ(album->sortDataArr()->at(0)->frame().topLeft(), ui::Point(12, 12));

    album->sortPhotoClickCancelButton();
    settle();
    alerts = CusAlertViewStack::sharedInstance().alertViews();
    ASSERT_EQ(alerts.size(), 1);
    alerts.first()->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_FALSE(album->isSort());
    EXPECT_EQ(order(), (QList<qint64>{11, 12, 13})) << "取消 drops the new order";
    EXPECT_EQ(server.requestCount(kSort), 1);
}

}  // namespace
