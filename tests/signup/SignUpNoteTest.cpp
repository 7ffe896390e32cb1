// The sign-up receipts against a scripted server: the photo grid by count, a pick's side-by-side
// uploads saved once they have all ended, deleting a photo by its own storage id, the remark's
// limit, the viewer, the tile's long press and the keyboard lift on small screens.
#include "signup/SignUpTestSupport.h"

#include "api/ZQDocumentsPathCString.h"
#include "framework/ImageItemView.h"
#include "framework/UIImagecompressionSize.h"
#include "framework/ZQObjectTextView.h"
#include "kit/ZQPictueBrowser.h"
#include "shell/ViewControllerManager.h"
#include "signup/SignUpNoteViewController.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextInput.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QInputMethodEvent>
#include <QRandomGenerator>

namespace {

using namespace signuptest;
using testsupport::RecordedRequest;
using testsupport::Reply;
using Note = SignUpNoteViewController;

// Drives the receipts screen as a user would and checks both what it shows and what it sends. The
// fixture routes listing, saving, deleting and pictures to handlers that read `photos` and
// `failSave` when a request arrives, so a test changes the server's next answer by changing those
// members. A test usually sets the photos, opens the screen with openNote(), which returns once
// the listing has been taken in, then acts through taps or pick() and reads the recorded requests
// back. The two SignUpNoteRules tests need no screen and call the static helpers directly.
const QString kNoteListPath = QStringLiteral("/app/baoming/getPayPicture.do");
const QString kNoteSavePath = QStringLiteral("/app/baoming/addOrgSignupStorage.do");
const QString kNoteDeletePath = QStringLiteral("/app/baoming/delOrgSignupStorage.do");
const QString kNoteUploadPath = QStringLiteral("/fupload.do");

// Photo i of a listing: id "i", storage id "s<i>".
sys::Value notePhoto(int i, const QString &storageId = QString())
{
    // The url starts with a marker because the server's address is not known here; the list route
    // swaps it in. An empty storageId means the default, so notePhoto(4) carries "s4" and
    // notePhoto(4, "n2") carries "n2".
    return sys::Value(sys::Dictionary::create({
        {"id", QString::number(i)},
        {"storageId", storageId.isEmpty() ? QStringLiteral("s%1").arg(i) : storageId},
        {"url", QStringLiteral("orbilo-base:/images/receipt-%1.png").arg(i)},
    }));
}

// Holds the scripted server side of the receipts screen. Upload has no route here: a test that
// picks pictures and expects uploads has to add its own for kNoteUploadPath.
class SignUpNoteTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        photos = sys::Array::create();
        // `photos` is read through `this` at the time of the request, so replacing the array in
        // the middle of a test changes the next listing and leaves the one already shown alone.
        server.route("POST", kNoteListPath, [this](const RecordedRequest &) {
            // The marker is replaced in the serialized bytes, its slash included, so the server's
            // address has to end in a slash for the path to come out as /images/receipt-1.png.
            QByteArray list = sys::Json::serialize(sys::Value(photos));
            list.replace("orbilo-base:/", server.url().toString().toUtf8());
            return Reply::json(okAnswer("{\"list\": " + list + ", \"remark\": \"两张收据\"}"));
        });
        // `failSave` is looked at on each save, so a test can set it after the screen is open.
        server.route("POST", kNoteSavePath, [this](const RecordedRequest &) {
            return Reply::json(
                failSave ? failAnswer(500, QStringLiteral("服务暂不可用")) : okAnswer("null"));
        });
        // The pictures of the listing: one small square for every address.
        server.routePrefix("GET", QStringLiteral("/images/"), [](const RecordedRequest &) {
            QImage square(16, 16, QImage::Format_RGB32);
            square.fill(QColor(120, 170, 220));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            square.save(&buffer, "PNG");
            Reply reply;
            reply.headers = {{"Content-Type", "image/png"}};
            reply.body = png;
            return reply;
        });
        // Deleting succeeds but leaves `photos` as it is. A count that falls after a delete
        // therefore comes from the screen's own list, since a new listing would bring the photo
        // back.
        server.route("POST", kNoteDeletePath,
            [](const RecordedRequest &) { return Reply::json(okAnswer("null")); });
    }
    // Alerts and fakes are removed before the base fixture is torn down, so that a test that
    // stopped halfway leaves neither behind for the next one.
    void TearDown() override
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        vendor::testing::uninstallFakes();
        SignUpFixture::TearDown();
    }

    // Replaces the listing with photos 1 to count; a count of 0 leaves it empty. Call it before
    // openNote(), which waits until the screen shows as many photos as this array holds.
    void listPhotos(int count)
    {
        photos = sys::Array::create();
        for (int i = 1; i <= count; ++i)
            photos->append(notePhoto(i));
    }
    // Makes the screen by its class name with a purchase id, as the manager does it, and returns
    // it loaded. The checks are EXPECTs because an ASSERT may only stand in a function that
    // returns void.
    Note *openNote()
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = sys::Dictionary::create({{"signupPurchaseId", "SP1"}});
        auto *note
            = qobject_cast<Note *>(ViewControllerManager::makeScreen(Note::kClassName, arguments));
        EXPECT_TRUE(note);
        // The grid test opens several screens against one server, so the wait needs the count from
        // before this opening. A plain "more than zero" would be met at once by the request of an
        // earlier screen.
        const int before = server.requestCount(kNoteListPath);
        open(note);
        EXPECT_TRUE(until([&] { return server.requestCount(kNoteListPath) > before; }));
        // The listing's answer always carries the remark: once it shows, the answer was taken
        // in (an empty list matches the screen's empty start and tells nothing).
        EXPECT_TRUE(until([&] {
            return note->remarkTextView()->text() == QStringLiteral("两张收据")
                && note->photoList()->count() == photos->count();
        }));
        settle();
        return note;
    }
    // Gives one entry per save request, in the order the server recorded them. The size of the
    // list is thus the number of saves, and a save that sent "0" still counts.
    QStringList savedIds() const
    {
        QStringList ids;
        for (const RecordedRequest &r : server.requests()) {
            if (r.path == kNoteSavePath)
                ids << r.formField(QStringLiteral("storageIds"));
        }
        return ids;
    }
    // Picks the pictures from the album stand-in through the add button.
    vendor::testing::FakePhotoPicker *pick(Note *note, const QList<QImage> &pictures)
    {
        // Permission and picker are faked before the tap, because the tap and the choice in the
        // sheet are what make the screen ask for them. The picker is returned so that a test can
        // read the limits it was given; it is gone after uninstallFakes().
        vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
        permissions->setStatus(
            vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
        vendor::testing::FakePhotoPicker *picker = vendor::testing::installFakePhotoPicker();
        picker->setFixtures(pictures);
        EXPECT_TRUE(ui::test::tap(note->addPhotoButton()));
        // Lets pending work run so that the sheet is up before it is looked for; value(0) gives
        // null when there is none.
        ui::test::advance(0);
        EXPECT_TRUE(
            tapButtonTitled(ui::ActionSheet::visibleSheets().value(0), QStringLiteral("相册")));
        return picker;
    }
    static QImage picture(Qt::GlobalColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // What the next listing answers. SetUp() starts each test with an empty array.
    sys::ArrayPtr photos;
    bool failSave = false;
};

TEST(SignUpNoteRules, StorageIdsUploadAnswersAndFileNames)
{
    // No photos is sent as "0", not as an empty field; the save test for an empty list relies on
    // the same rule.
    EXPECT_EQ(Note::storageIdsText({}), QStringLiteral("0"));
    EXPECT_EQ(Note::storageIdsText({"a1", "b2", "c3"}), QStringLiteral("a1,b2,c3"));
    // An id is taken when the answer reports success, here as status 200 or as code 0. Code 3 is
    // refused although it carries an id, and a successful answer without one gives an empty
    // string, which the upload test uses as its failing picture.
    const struct {
        const char *answer;
        const char *storageId;
    } answers[] = {
        {R"({"status": 200, "data": {"storageId": "abc", "url": "u"}})", "abc"},
        {R"({"code": 0, "data": {"storageId": "abc"}})", "abc"},
        {R"({"code": 3, "data": {"storageId": "abc"}})", ""},
        {R"({"status": 200, "data": {"url": "u"}})", ""},
        {R"({"status": 500, "message": "上传失败，请重试"})", ""},
        {R"({"data": {"storageId": ""}})", ""},
    };
    for (const auto &a : answers)
        EXPECT_EQ(Note::uploadedStorageId(sys::Json::parse(QByteArray(a.answer))),
            QString::fromUtf8(a.storageId))
            << a.answer;
    // The place in the pick is joined to the UUID without a separator: "9F2C-11" at place 2 ends
    // in "9F2C-112".
    EXPECT_EQ(Note::uploadFileName(QStringLiteral("9F2C-11"), 2),
        QString::fromUtf8(ZQDocumentsPathCString()) + QStringLiteral("/9F2C-112"));
}

TEST(SignUpNoteRules, APictureOfAboutFourMegabytesGoesOutAtHalfQuality)
{
    // Noise does not compress: about four bytes a pixel at quality 1.0.
    QImage noise(1448, 1448, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so the size of the JPEG does not wander
    // across the bounds asserted below.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        // The top byte is kept at ff and only the 24 colour bits are random.
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    const ui::Image image = ui::Image(noise);
    const QByteArray first = image.jpegData(1.0);
    // The bounds keep the quality worked out below between 2/5 = 0.4 and 2/3 = 0.67, so the
    // picture is certain to need a second compression.
    ASSERT_GT(first.size(), 3 * 1024 * 1024);
    ASSERT_LT(first.size(), 5 * 1024 * 1024);
    // The quality is 2 MiB divided by the size at full quality: a first result of 4 MiB gives 2/4
    // = 0.5. The upload must match a compression at that quality byte for byte.
    const double quality = 2097152.0 / double(first.size());
    EXPECT_EQ(Note::uploadJpegData(image), image.jpegData(quality));
    EXPECT_LT(Note::uploadJpegData(image).size(), first.size());
    EXPECT_EQ(*UIImagecompressionSize::recompressionQuality(4 * 1024 * 1024, 2), 0.5);
    // A 64 by 64 cut of the same noise stays far below the limit and has to go out at full
    // quality.
    const ui::Image small = ui::Image(noise.copy(0, 0, 64, 64));
    EXPECT_EQ(Note::uploadJpegData(small), small.jpegData(1.0));
}

TEST_F(SignUpNoteTest, TheGridFollowsTheNumberOfPhotos)
{
    // `add` is the corner of the add button. For six photos it stays at its default and is not
    // compared, as the button is hidden then.
    struct Case {
        int photos;
        double height;
        ui::Point add;
    };
    // Four tiles and five gaps of 12 share the width: 375 - 60 = 315, and 315 / 4 = 78.75 is cut
    // to 78.
    const double s = 78;  // (375 - 60) / 4, cut
    // The add button takes a place like a photo. Three photos and the button fill one row, 78 + 24
    // = 102 high; the fourth photo pushes the button to a second row, 2 * 78 + 36 = 192 high. Six
    // photos still need two rows, without the button.
    const Case cases[] = {{0, s + 24, {12, 12}}, {3, s + 24, {12 + 3 * (s + 12), 12}},
        {4, 2 * s + 36, {12, 12 + s + 12}}, {5, 2 * s + 36, {12 + s + 12, 12 + s + 12}},
        {6, 2 * s + 36, {}}};
    EXPECT_EQ(Note::tileSide(375), s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photos);
        listPhotos(c.photos);
        Note *note = openNote();
        EXPECT_EQ(note->photoParentViewHeight(), c.height);
        EXPECT_EQ(note->photoParentView()->frame().height(), c.height);
        for (int i = 0; i < c.photos; ++i) {
            ImageItemView *tile = note->tileAt(i);
            ASSERT_TRUE(tile);
            // Tile and delete button carry the same tag, 2000 plus the index, so either one leads
            // back to the photo.
            EXPECT_EQ(tile->tag(), 2000 + i);
            EXPECT_EQ(tile->deleteButton()->tag(), 2000 + i);
            EXPECT_FALSE(tile->deleteButton()->isHidden());
            EXPECT_TRUE(tile->progressLabel()->isHidden());
            EXPECT_EQ(
                tile->frame(), ui::Rect(12 + (s + 12) * (i % 4), 12 + (s + 12) * (i / 4), s, s));
        }
        // One past the last photo there is no tile; the add button does not count as one.
        EXPECT_FALSE(note->tileAt(c.photos));
        EXPECT_EQ(note->addPhotoButton()->tag(), 3003);
        EXPECT_EQ(note->addPhotoButton()->isHidden(), c.photos == 6);
        if (c.photos < 6) {
            EXPECT_EQ(note->addPhotoButton()->frame(), ui::Rect(c.add, ui::Size(s, s)));
        }
        EXPECT_EQ(note->remarkTextView()->text(), QStringLiteral("两张收据"));
        EXPECT_EQ(note->storageIdsList().size(), c.photos);
        // Pictures arrive after the listing, so the screenshot waits until each tile has its
        // image. With no photos the loop is empty and the wait ends at once.
        if (c.photos != 3 && c.photos != 5) {
            EXPECT_TRUE(until([note, &c] {
                for (int i = 0; i < c.photos; ++i) {
                    if (note->tileAt(i)->urlImageView()->image().isNull())
                        return false;
                }
                return true;
            }));
            screenshot(QStringLiteral("signup_receipts_%1").arg(c.photos));
        }
        if (c.photos < 6) {
            // One pick asks for the free places only.
            vendor::testing::FakePhotoPicker *picker = pick(note, {});
            // The limit is six less the photos already there: with five photos the picker may
            // return one.
            EXPECT_EQ(picker->maximums(), QList<int>{6 - c.photos});
            vendor::testing::uninstallFakes();
        }
        // Takes the screen away before the next case opens its own; `note` must not be used after
        // this.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(SignUpNoteTest, APickIsSavedOnceEveryUploadHasEndedAndDeletingDropsThatPhotosOwnId)
{
    // The three listed photos bring s1 to s3, so new ids have to be added behind ids that are
    // already there.
    listPhotos(3);
    // Each picture's place in the pick is the last digit of its file name: the middle one
    // fails (no storage id), the last ends first, the first ends last.
    server.route("POST", kNoteUploadPath, [](const RecordedRequest &r) {
        const platformserver::MultipartPart *part = r.part(QStringLiteral("attachment"));
        const QString name = part ? part->fileName : QString();
        // The UUID part differs on each run, so the last character, 0 to 2 here, is what tells the
        // pictures apart.
        const QString index = name.right(1);
        Reply reply = index == u"1"
            ? Reply::json(R"({"status": 200, "data": {}})")
            : Reply::json(QStringLiteral(R"({"status": 200, "data": {"storageId": "n%1"}})")
                              .arg(index)
                              .toUtf8());
        // Answers are due after 50 ms for the third picture, 200 ms for the second and 4000 ms for
        // the first. The order of ending therefore differs from the order of picking.
        reply.delayMs = index == u"2" ? 50 : index == u"1" ? 200 : 4000;
        return reply;
    });
    Note *note = openNote();
    EXPECT_EQ(note->storageIdsList(), (QStringList{"s1", "s2", "s3"}));
    pick(note, {picture(Qt::red), picture(Qt::green), picture(Qt::blue)});
    // Counts requests that have arrived, not answers, so the parts can be examined while uploads
    // are still open.
    ASSERT_TRUE(until([this] { return server.requestCount(kNoteUploadPath) == 3; }));
    for (const RecordedRequest &r : server.requests()) {
        if (r.path != kNoteUploadPath)
            continue;
        const platformserver::MultipartPart *part = r.part(QStringLiteral("attachment"));
        ASSERT_TRUE(part);
        EXPECT_EQ(part->contentType, QByteArray("image/jpg"));
        // Named in the documents folder; the request layer sends the last part of a name only.
        EXPECT_FALSE(part->fileName.contains(u'/')) << qPrintable(part->fileName);
        // A UUID written with its hyphens has 36 characters, and one digit follows: 37.
        EXPECT_EQ(part->fileName.size(), 37) << "a UUID and the place in the pick";
    }
    // While the slowest is still on its way: nothing saved, the overlay stays, no message yet.
    ASSERT_TRUE(until([note] { return note->storageIdsList().contains(QStringLiteral("n2")); }));
    // The failing answer is due 150 ms after the one for n2, so this wait covers it while the
    // first picture is still on its way. A save sent after a success or a failure alone would show
    // up here.
    ui::test::advance(0.3);
    EXPECT_TRUE(savedIds().isEmpty());
    EXPECT_EQ(toastOn(nullptr), QStringLiteral("正在上传照片"));

    // The server lists its photos newest first from now on.
    photos = sys::Array::create(
        {notePhoto(5, "n0"), notePhoto(4, "n2"), notePhoto(1), notePhoto(2), notePhoto(3)});
    ASSERT_TRUE(until([this] { return savedIds().size() == 1; }));
    // The new ids follow the old ones in the order their uploads ended, n2 before n0, and the
    // failed picture leaves no gap.
    EXPECT_EQ(savedIds(), QStringList{"s1,s2,s3,n2,n0"});
    EXPECT_EQ(toastOn(note->view()), QStringLiteral("上传图片失败"));
    // Five photos can only come from a new listing after the save, since the screen was opened
    // with three.
    ASSERT_TRUE(until([note] { return note->photoList()->count() == 5; }));
    // The failure message has to be gone before the next steps, so that a later toast cannot be
    // confused with it.
    ui::test::advance(3.5);
    EXPECT_TRUE(toastOn(note->view()).isEmpty()) << "the toast has gone";
    EXPECT_EQ(note->tileAt(1)->tag(), 2001);

    // The second tile is n2, the fourth place of the ids: that id goes, no other.
    ASSERT_TRUE(ui::test::tap(note->tileAt(1)->deleteButton()));
    ui::test::advance(0);
    ui::AlertView *alert = ui::AlertView::visibleAlerts().value(0);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("提示"));
    EXPECT_EQ(alert->message(), QStringLiteral("确定删除？"));
    ASSERT_TRUE(tapButtonTitled(alert, QStringLiteral("确定")));
    ASSERT_TRUE(until([note] { return note->photoList()->count() == 4; }));
    // The request carries the photo's own id, 4, not its storage id. This reads the last recorded
    // request, so it holds only while nothing is sent after the delete.
    EXPECT_EQ(server.requests().back().formField(QStringLiteral("id")), QStringLiteral("4"));
    // Going by the tile's index would have removed s2, which stands at place 1 of the ids. The
    // listing order and the order of the ids are separate, so the storage id has to link them.
    EXPECT_EQ(note->storageIdsList(), (QStringList{"s1", "s2", "s3", "n0"}));
    // After the delete the following tile moves up and takes the tag of its new index.
    EXPECT_EQ(note->tileAt(1)->tag(), 2001);
    EXPECT_FALSE(note->tileAt(4));

    // 保存 sends the rest and the remark as typed, then goes back after its toast.
    note->saveAction();
    ASSERT_TRUE(until([this] { return savedIds().size() == 2; }));
    EXPECT_EQ(savedIds().last(), QStringLiteral("s1,s2,s3,n0"));
    EXPECT_EQ(
        server.requests().back().formField(QStringLiteral("remark")), QStringLiteral("两张收据"));
    ASSERT_TRUE(until([note] { return toastOn(note->view()) == u"保存成功"; }));
    ASSERT_TRUE(until([this] { return top() != nullptr && !qobject_cast<Note *>(top()); }));
}

TEST_F(SignUpNoteTest, AnEmptyListSavesZeroAndFailuresSayWhy)
{
    Note *note = openNote();
    // Set after opening, as only the save should fail; the listing does not look at it.
    failSave = true;
    note->saveAction();
    ASSERT_TRUE(until([this] { return savedIds().size() == 1; }));
    EXPECT_EQ(savedIds().first(), QStringLiteral("0"));
    ASSERT_TRUE(until([note] { return toastOn(note->view()) == u"保存失败：服务暂不可用"; }));
    EXPECT_EQ(top(), note) << "the screen stays";

    // A pick whose every upload fails saves nothing.
    server.route("POST", kNoteUploadPath, [](const RecordedRequest &) {
        return Reply::json(R"({"status": 500, "message": "上传失败，请重试"})");
    });
    pick(note, {picture(Qt::red)});
    ASSERT_TRUE(until([note] { return toastOn(note->view()) == u"上传图片失败"; }));
    // Leaves time for a save that might still follow the failed upload. The one entry expected
    // next is the earlier save.
    ui::test::advance(0.5);
    EXPECT_EQ(savedIds().size(), 1);
    EXPECT_TRUE(note->storageIdsList().isEmpty());
}

TEST_F(SignUpNoteTest, TheRemarkKeepsAHundredCharactersOutsideComposition)
{
    Note *note = openNote();
    ZQObjectTextView *remark = note->remarkTextView();
    // Clears the remark that came with the listing, so that the count below starts from zero.
    remark->setText(QString());
    ui::test::activate();
    ASSERT_TRUE(remark->becomeFirstResponder());
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    // Sends the text as an input method would, directly to the inner editor widget; setText()
    // would not go through composition.
    const auto commit = [remark](const QString &text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(remark->editorWidget(), &e);
    };
    // Exactly 100 characters is allowed and brings no message.
    commit(QString(100, u'票'));
    EXPECT_EQ(remark->text().size(), 100);
    EXPECT_TRUE(toastOn(nullptr).isEmpty());
    // Text still being composed counts as part of the remark, 104 characters here, but the limit
    // waits until it is committed.
    QInputMethodEvent composing(QStringLiteral("piao"), {});
    QApplication::sendEvent(remark->editorWidget(), &composing);
    EXPECT_EQ(remark->text(), QString(100, u'票') + QStringLiteral("piao"))
        << "not while composing";
    // The commit replaces "piao" and makes 101 characters; the one past the limit is cut and the
    // message appears.
    commit(QStringLiteral("据"));
    EXPECT_EQ(remark->text(), QString(100, u'票'));
    EXPECT_EQ(toastOn(nullptr), QStringLiteral("最多输入100个字符"));
    // The language is set through a static call and outlives the screen, so it is put back for
    // later tests.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
    remark->resignFirstResponder();
}

TEST_F(SignUpNoteTest, ATapOpensTheViewerAndALongPressShakesAndDragsWithoutReordering)
{
    listPhotos(4);
    Note *note = openNote();
    ImageItemView *third = note->tileAt(2);
    ASSERT_TRUE(ui::test::tap(third));
    ZQPictueBrowser *browser = nullptr;
    ASSERT_TRUE(until([&] {
        browser = note->imageBrowser();
        return browser && browser->isViewLoaded();
    }));
    EXPECT_EQ(browser->numberOfPhotos(), 4u);
    EXPECT_EQ(browser->currentIndex(), 2u);
    // The viewer gets the tile itself as its thumbnail, not a copy of its picture.
    EXPECT_EQ(note->photoBrowserThumbImageViewAtIndex(browser, 2), third);
    EXPECT_EQ(note->photoBrowserPhotoAtIndex(browser, 2)->photoURL().path(),
        QStringLiteral("/images/receipt-3.png"));
    // The viewer has to go first, as it would lie over the tiles that are pressed next.
    browser->dismissViewControllerAnimated(false, {});
    settle();

    ImageItemView *second = note->tileAt(1);
    // A copy of the frame, since the drag changes the tile's own.
    const ui::Rect before = second->frame();
    const void *posted = nullptr;
    sys::NotificationCenter::defaultCenter().addObserver(note,
        ImageItemView::kFinishedSortPhotoNotification, nullptr,
        [&posted](const sys::Notification &n) { posted = n.sender; });
    const ui::Point start = ui::test::screenPoint(second);
    ui::test::press(start);
    // The hold has to last long enough for the long press to be recognised before the finger
    // moves; the shake shows that it was.
    ui::test::advance(0.6);
    EXPECT_TRUE(second->animationForKey(ImageItemView::kShakeAnimationKey));
    const ui::Point end = start + ui::Point(40, 90);
    // Moves in six equal parts, so the tile gets a series of moves as in a real drag and not a
    // single jump.
    for (int step = 1; step <= 6; ++step)
        ui::test::moveTo(start + (end - start) * step / 6.0);
    ui::test::advance(0);
    EXPECT_NEAR(second->center().x(), before.center().x() + 40, 1);
    EXPECT_NEAR(second->center().y(), before.center().y() + 90, 1);
    // At the turn of a swing, where the tilt is widest.
    ui::test::advance(0.1);
    screenshot(QStringLiteral("signup_receipts_shaking_tile"));
    ui::test::release(end);
    ui::test::advance(0.5);
    EXPECT_FALSE(second->animationForKey(ImageItemView::kShakeAnimationKey));
    EXPECT_EQ(posted, second);
    // Nothing reordered: the photos, the tags and the other tiles stay; the tile rests where
    // it was dropped until the next rebuild.
    EXPECT_EQ(second->tag(), 2001);
    EXPECT_EQ(note->photoList()->at(1)["id"].toString(), QStringLiteral("2"));
    // The third tile keeps its place: 12 + 2 * 90 = 192 from the left, in the first row.
    EXPECT_EQ(note->tileAt(2)->frame(), ui::Rect(12 + 2 * 90, 12, 78, 78));
    EXPECT_NE(second->frame(), before);
}

TEST_F(SignUpNoteTest, OnASmallScreenEachScreenLiftsForTheKeyboardOnItsOwn)
{
    Note *first = openNote();
    // The screen size is shared by all tests, so it is kept and put back below. The checks in
    // between are EXPECTs, which do not return early and so cannot skip that.
    const ui::Size saved = ui::Screen::size();
    ui::Screen::setSize(ui::Size(320, 480));
    const double top = first->view()->frame().top();
    ui::KeyboardInfo info;
    // The keyboard fills the bottom of the 480 high screen: 264 + 216 = 480.
    info.endFrame = ui::Rect(0, 264, 320, 216);
    first->changeContentViewPosition(
        QString::fromLatin1(ui::Keyboard::kWillShowNotification), info);
    ui::test::finishAnimations();
    EXPECT_TRUE(first->isRaised());
    // The lift is half the keyboard's height less 30: 216 / 2 - 30 = 78.
    EXPECT_EQ(first->view()->frame().top(), top - (216 / 2 - 30));
    // A second receipts screen has not been lifted: its will-hide moves nothing.
    auto *second = new Note;
    // This screen is not pushed, so its view has to be loaded by hand and the test deletes it
    // itself.
    second->loadViewIfNeeded();
    const double secondTop = second->view()->frame().top();
    // The first screen is still raised here. If the raised state were shared between screens, this
    // call would move the second one down by a lift it did not get.
    second->changeContentViewPosition(
        QString::fromLatin1(ui::Keyboard::kWillHideNotification), info);
    ui::test::finishAnimations();
    EXPECT_FALSE(second->isRaised());
    EXPECT_EQ(second->view()->frame().top(), secondTop);
    delete second;
    first->changeContentViewPosition(
        QString::fromLatin1(ui::Keyboard::kWillHideNotification), info);
    ui::test::finishAnimations();
    EXPECT_FALSE(first->isRaised());
    // Hiding takes back exactly the lift, so showing and hiding in turn do not let the view drift.
    EXPECT_EQ(first->view()->frame().top(), top);
    ui::Screen::setSize(saved);
    // On a taller screen nothing moves.
    first->changeContentViewPosition(
        QString::fromLatin1(ui::Keyboard::kWillShowNotification), info);
    EXPECT_FALSE(first->isRaised());
}

}  // namespace
