// The grab lists against a local server: the rows of every lead state, the address and note
// texts, loading with its empty row and failed reloads, the row actions, and the voice notes
// played one at a time with the scripted streaming player.
#include "leads/ComplainViewController.h"
#include "leads/GrabNodataCell.h"
#include "leads/GrabStudentCell.h"
#include "leads/GrabTestSupport.h"
#include "leads/GrabbedStudentViewController.h"
#include "leads/SendVoiceOrMessageViewController.h"

#include "kit/ZQMultiTextView.h"

#include "framework/CusAlertView.h"
#include "framework/URLImageView.h"

#include "api/NSUserDefaultsnuvo.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/media/StreamingAudioPlayer.h"
#include "sys/media/testing/FakeStreamingAudioPlayer.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>

using grabtest::lead;
using grabtest::listAnswer;
using leadstest::errorAnswer;
using sys::testing::FakeStreamingAudioPlayer;
using GV = GrabbedStudentViewController;

namespace {

// Parses the text that lead() builds into the value rows and page methods take, so a test can feed
// them a lead without a server round trip. Fields in extra replace the defaults: {"price": 88}
// makes the payment read 88 instead of 150.
sys::Value grabListItem(qint64 id, qint64 status, const QByteArray &extra = QByteArray())
{
    return sys::Json::parse(lead(id, status, extra));
}

// A null view counts as not shown. Only the view's own hidden flag is asked, not those of the
// views around it.
bool grabListShown(ui::View *view)
{
    return view && !view->isHidden();
}

// Fixture with one list page as the root of a navigation controller. A test sets the answer for
// list.do, calls open(), and later swaps the answer and calls reload() on the same page to see
// what a new load does to the existing rows. Each finished load the page announces is collected in
// loads, whether it succeeded or failed.
class GrabList : public grabtest::GrabFixture {
protected:
    void SetUp() override
    {
        // The observer is registered before a test can create a page, so the announcement of the
        // very first load is caught too.
        GrabFixture::SetUp();
        sys::NotificationCenter::defaultCenter().addObserver(&observer,
            GV::kFinishLoadingNotification, nullptr,
            [this](const sys::Notification &note) { loads.append(note.userInfo); });
    }
    void TearDown() override
    {
        // The callback writes to this fixture's loads, so it has to be removed while the fixture
        // still exists, and before the base class tears down the rest.
        sys::NotificationCenter::defaultCenter().removeObserver(&observer);
        GrabFixture::TearDown();
    }
    // Call it after setting the list.do answer, since showing the page already triggers the first
    // load. A failed ASSERT in here leaves only this function; the calling test carries on.
    void open(qint64 index)
    {
        page = new GV(index);
        nav = new ui::NavigationController(page);
        nav->installAsRootOf(window.get());
        nav->loadViewIfNeeded();
        ui::test::layoutAll();
        ui::test::activate();
        settle();
        // The first settle lets the page send its request, the wait covers the reply, and the
        // settle after it lets the table take the new rows.
        ASSERT_TRUE(waitForRequests());
        settle();
    }
    // Refreshes the page that is already open, so rows and total from the previous load are still
    // there to be kept or replaced.
    void reload()
    {
        page->refresh();
        ASSERT_TRUE(waitForRequests());
        settle();
    }
    QList<GrabStudentCell *> shownRows() const { return rows(page->tableView()); }
    // The table may hold the empty row in a hidden state, so finding one is not enough; null means
    // that the user sees none.
    GrabNodataCell *emptyRow() const
    {
        auto *row = ui::test::findByClass<GrabNodataCell>(page->tableView());
        return grabListShown(row) ? row : nullptr;
    }

    // Serves only as the identity under which the notification callback is added and removed.
    QObject observer;
    // The userInfo of each announcement in order of arrival, with the page's index and totalNum.
    QList<sys::Value> loads;
    QPointer<GV> page;
    QPointer<ui::NavigationController> nav;
};

// Checks for each status which buttons a row shows and how its main button looks, without a page
// or a server.
TEST_F(GrabList, RowsFollowTheStatusTable)
{
    struct Row {
        qint64 status;
        QByteArray extra;
        bool ok;
        bool okEnabled;
        QString okTitle;
        bool im;
        bool tel;
        bool menu;
        bool statusError;
    };
    // The title and enabled columns count only where ok is true. Status 2 loses its phone button
    // when the number is empty, and 7 stands for a status the row does not know: it keeps an
    // enabled button with the default title and shows an error toast.
    const Row table[] = {
        {0, {}, true, true, "匹配到林晓老师，帮TA抢单", false, false, false, false},
        {1, {}, false, true, {}, true, false, true, false},
        {2, {}, false, true, {}, true, true, true, false},
        {2, R"({"studentTel": ""})", false, true, {}, true, false, true, false},
        {3, {}, true, false, "学生选择了其它老师", false, false, true, false},
        {-1, {}, true, false, "已被其它老师抢走", false, false, true, false},
        {-2, {}, false, true, {}, true, false, true, false},
        {7, {}, true, true, GrabStudentCell::kDefaultGrabTitle, false, false, true, true},
        // A row reused after an unknown state shows the next state as it should.
        {0, R"({"teacherName": "周"})", true, true, "匹配到周老师，帮TA抢单", false, false, false,
            false},
    };
    // One row filled again and again, as the table reuses its rows.
    auto *cell = new GrabStudentCell();
    // The cell has no table around it, so it gets its frame by hand and is deleted at the end of
    // the test.
    cell->setFrame(ui::Rect(0, 0, 375, 300));
    window->addSubview(cell);
    for (const Row &row : table) {
        SCOPED_TRACE(testing::Message() << "status " << row.status << " " << row.extra.data());
        cell->setCellInfo(grabListItem(1, row.status, row.extra));
        EXPECT_EQ(grabListShown(cell->okBtn()), row.ok);
        // Title, state and colour are compared only on a visible button: orange when it can be
        // tapped, grey when it cannot.
        if (row.ok) {
            EXPECT_EQ(cell->okBtn()->isEnabled(), row.okEnabled);
            EXPECT_EQ(cell->okBtn()->currentTitle(), row.okTitle);
            EXPECT_EQ(cell->okBtn()->backgroundColor(),
                row.okEnabled ? ui::Color::rgb(252, 126, 35) : ui::Color::rgb(157, 157, 157));
        }
        EXPECT_EQ(grabListShown(cell->imBtn()), row.im);
        EXPECT_EQ(grabListShown(cell->telBtn()), row.tel);
        EXPECT_EQ(grabListShown(cell->menuBtn()), row.menu);
        EXPECT_EQ(toastOn(cell).contains(GrabStudentCell::kStatusErrorText), row.statusError);
        // Lets the error toast of status 7 run out; otherwise the next case, which expects none,
        // would still find it on the reused cell.
        settle();
        ui::test::advance(3);
    }
    delete cell;
}

// Covers when the address folds away, whether the voice or the text note is shown, and how the
// remaining labels are worded.
TEST_F(GrabList, AddressNoteAndTextsOfARow)
{
    struct Row {
        QByteArray extra;
        bool addressShown;
        QString voice;  // empty: the text note shows
    };
    // An online lesson hides the address even when there is one. The length is split into minutes
    // and seconds without padding: 65 is 1 minute and 5 seconds, so 1'5", and 600 gives 10'0".
    const Row table[] = {
        {R"({"lessonWay": "在线授课", "address": "西湖区"})", false, {}},
        {R"({"address": ""})", false, {}},
        {R"({"address": "滨江区文一西路"})", true, {}},
        {R"({"voiceUrl": "http://h/v.mp3", "voiceLen": 65})", true, "1'5\""},
        {R"({"voiceUrl": "http://h/v.mp3", "voiceLen": 600})", true, "10'0\""},
    };
    auto *cell = new GrabStudentCell();
    for (const Row &row : table) {
        SCOPED_TRACE(row.extra.data());
        const sys::Value item = grabListItem(3, 1, row.extra);
        cell->setCellInfo(item);
        EXPECT_EQ(!cell->addressCollapsed(), row.addressShown);
        if (row.addressShown)
            EXPECT_EQ(cell->addrLbl()->text(), item["address"].toString());
        else
            EXPECT_TRUE(cell->addrLbl()->text().isEmpty());
        // The voice button and the text note exclude each other, so both are checked in every
        // case.
        EXPECT_EQ(grabListShown(cell->voiceBtn()), !row.voice.isEmpty());
        EXPECT_EQ(grabListShown(cell->msgLbl()), row.voice.isEmpty());
        if (!row.voice.isEmpty())
            EXPECT_EQ(cell->voiceLengthLabel()->text(), row.voice);
        else
            EXPECT_EQ(cell->msgLbl()->text(), "希望老师耐心一些");
    }
    // The cell still holds the last lead of the loop. The name carries its id, 3; the other texts
    // come from the defaults of lead().
    EXPECT_EQ(cell->nameLbl()->text(), "学生3");
    EXPECT_EQ(cell->subjectLbl()->text(), "科目：数学");
    EXPECT_EQ(cell->paymentLbl()->text(), "课酬：150");
    EXPECT_EQ(cell->needTryLbl()->text(), "需要免费试听");
    // Refilling the same cell must also clear a label: without a free trial the old text may not
    // remain.
    cell->setCellInfo(grabListItem(3, 1, R"({"needTry": false, "price": 88})"));
    EXPECT_TRUE(cell->needTryLbl()->text().isEmpty());
    EXPECT_EQ(cell->paymentLbl()->text(), "课酬：88") << "a number reads as its decimal text";
    delete cell;

    // A folded address takes no height; a long note makes the row taller.
    const double folded = GrabStudentCell::cellHeightWithInfo(
        grabListItem(4, 1, R"({"lessonWay": "在线授课"})"), ui::IndexPath{0, 0});
    const double open
        = GrabStudentCell::cellHeightWithInfo(grabListItem(4, 1), ui::IndexPath{0, 0});
    // The note is 60 copies of one character, long enough to wrap onto more lines than the default
    // note. Heights are only compared with each other, so the test does not depend on font
    // metrics.
    const double longNote = GrabStudentCell::cellHeightWithInfo(
        grabListItem(
            4, 1, QByteArray(R"({"studentMsg": ")") + QString(60, QChar(0x5B66)).toUtf8() + "\"}"),
        ui::IndexPath{0, 0});
    EXPECT_LT(folded, open);
    EXPECT_GT(longNote, open);
}

// Goes through the three cases of the avatar: no address, an address that yields no image, and one
// that does. In none of them may the slot be empty or keep a wrong picture.
TEST_F(GrabList, ARowShowsTheStudentsPictureOrOursNeverAnEmptySlot)
{
    // A plain coloured square, encoded to PNG in memory, which cannot be mistaken for the default
    // avatar.
    QImage picture(90, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The picture is asked for at the row's size, with the image server's suffix.
    server.routePrefix(
        "GET", QStringLiteral("/pics/s1.png"), [png](const testsupport::RecordedRequest &) {
            // The bytes were captured by value, so the handler does not depend on the local array.
            return testsupport::Reply::text(png, 200, "image/png");
        });
    const ui::Image ours = ui::Image::named(GrabStudentCell::kDefaultAvatarImage);
    // The checks below compare with this image; if it failed to load they would say nothing.
    ASSERT_FALSE(ours.isNull());
    auto *cell = new GrabStudentCell();
    // The address is pasted into the JSON text as it is, so it must not contain quotes or
    // backslashes.
    const auto show = [cell](const QString &avatar) {
        cell->setCellInfo(
            grabListItem(5, 1, QStringLiteral(R"({"studentAvatar": "%1"})").arg(avatar).toUtf8()));
    };

    show(QString());
    EXPECT_EQ(cell->avatarImgView()->image(), ours) << "no picture: ours";

    // An address that answers no picture (the server's JSON) leaves ours in the slot.
    bool finished = false;
    // Set before the load starts so that its end cannot be missed. The callback runs for a failed
    // load too, which is what the wait below relies on.
    cell->avatarImgView()->setFinish([&finished](const ui::Image &) { finished = true; });
    show(server.url(QStringLiteral("/pics/missing.png")).toString());
    EXPECT_EQ(cell->avatarImgView()->image(), ours) << "ours while it loads";
    ASSERT_TRUE(testsupport::waitUntil([&finished] { return finished; }));
    EXPECT_EQ(cell->avatarImgView()->image(), ours) << "and after it failed";
    // The callback refers to a local flag and is not needed for the next load, which is judged by
    // the image itself.
    cell->avatarImgView()->setFinish({});

    show(server.url(QStringLiteral("/pics/s1.png")).toString());
    // Waits for an image that is neither empty nor the default, since the default stays in the
    // slot until the download is done.
    ASSERT_TRUE(testsupport::waitUntil([cell, &ours] {
        const ui::Image shown = cell->avatarImgView()->image();
        return !shown.isNull() && !(shown == ours);
    })) << "the student's picture";
    delete cell;
}

// Runs one page through a failed first load, a good one, a failed reload and an empty answer. Only
// a successful answer may change the rows.
TEST_F(GrabList, LoadsShowTheEmptyRowAndAFailedReloadKeepsTheRows)
{
    answers.insert("list.do", errorAnswer(500, QStringLiteral("服务器忙")));
    open(1);
    const auto sent = requestsTo("list.do");
    ASSERT_EQ(sent.size(), 1);
    // The page's index goes out as the type, and the first load asks from cursor 1.
    EXPECT_EQ(sent.first().formField("type"), "1");
    EXPECT_EQ(sent.first().formField("next_cursor"), "1");
    ASSERT_TRUE(emptyRow()) << "a failed first load shows the empty row";
    EXPECT_FALSE(emptyRow()->isUserInteractionEnabled());
    // A failed load is announced as well, with a total of 0 because nothing has been loaded yet.
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.last()["index"].toInt(), 1);
    EXPECT_EQ(loads.last()["totalNum"].toInt(), 0);
    shot("grab_list_empty");

    // The total of 12 is deliberately larger than the two rows, which shows that totalNum is the
    // server's count and not the number of rows loaded.
    answers.insert("list.do", listAnswer({lead(1, 1), lead(2, 2)}, 12));
    reload();
    EXPECT_EQ(shownRows().size(), 2);
    EXPECT_FALSE(emptyRow());
    EXPECT_EQ(loads.last()["totalNum"].toInt(), 12);

    answers.insert("list.do", errorAnswer(500, QStringLiteral("服务器忙")));
    reload();
    EXPECT_EQ(shownRows().size(), 2) << "a failed reload keeps the rows";
    // The failure announces the last known total again instead of falling back to 0.
    EXPECT_EQ(loads.last()["totalNum"].toInt(), 12);
    EXPECT_EQ(loads.size(), 3) << "every load event is announced";

    // Unlike an error, a successful answer without leads does empty the list and brings the empty
    // row back.
    answers.insert("list.do", listAnswer({}));
    reload();
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_TRUE(emptyRow());
}

// Needs the tip flag to be unset at the start. The first grab opens the screen with the tip,
// closing the tip sets the flag, and the second grab finds it set.
TEST_F(GrabList, GrabButtonOpensTheGrabScreenWithTheTipOnce)
{
    answers.insert("list.do", listAnswer({lead(1, 0)}));
    open(0);
    ASSERT_EQ(shownRows().size(), 1);
    ASSERT_TRUE(ui::test::tap(shownRows().first()->okBtn()));
    settle();
    // The real screen opens at once, with the tip over it.
    auto *grab = qobject_cast<SendVoiceOrMessageViewController *>(nav->topViewController());
    ASSERT_TRUE(grab) << "no placeholder";
    // The ids, the number and the default message all come from the tapped lead, and the message
    // is already filled into the input field.
    EXPECT_EQ(grab->orderId(), "P1");
    EXPECT_EQ(grab->teacherId(), "T1");
    EXPECT_EQ(grab->teacherNumber(), "9001");
    EXPECT_EQ(grab->defaultTextMsg(), "您好，可以先来试听一节课。");
    EXPECT_EQ(grab->data()["orderId"].toString(), "P1");
    EXPECT_EQ(grab->inputTextView()->text(), "您好，可以先来试听一节课。");
    // The tip is a custom alert kept on its own stack, so it is looked up there and not among the
    // system style alerts.
    const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->titleLabel()->text(), GV::kLeaveMsgTipTitle);
    EXPECT_EQ(alerts.first()->messageLabel()->text(), GV::kLeaveMsgTipText);
    ASSERT_EQ(alerts.first()->buttons().size(), 1);
    EXPECT_EQ(alerts.first()->buttons().first()->currentTitle(), GV::kLeaveMsgTipButton);
    EXPECT_FALSE(NSUserDefaultsnuvo::isHaveShownLeaveMsgTip()) << "set when it is closed";
    shot("grab_leave_msg_tip");
    // Closing without animation lets the flag be checked right after settling.
    alerts.first()->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_TRUE(NSUserDefaultsnuvo::isHaveShownLeaveMsgTip());
    EXPECT_EQ(nav->topViewController(), grab);

    nav->popViewController(false);
    settle();
    // Calls the page directly with another lead of status 0, the same status as the tapped row.
    page->clickOkWithDic(grabListItem(2, 0));
    settle();
    // The list plus the new grab screen make two.
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty())
        << "with the flag set the grab screen opens without the tip";
}

// Status 0 opens the grab screen; this covers the others, which do nothing, show an error or
// reload the list.
TEST_F(GrabList, GrabButtonOfOtherStates)
{
    answers.insert("list.do", listAnswer({lead(1, 1)}));
    open(1);
    // Taken after the first load, so any later growth comes from the calls below.
    const qsizetype loaded = requestsTo("list.do").size();

    // The page is called directly because rows of status 1 and 2 show no such button to tap.
    page->clickOkWithDic(grabListItem(1, 1));
    page->clickOkWithDic(grabListItem(1, 2));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(requestsTo("list.do").size(), loaded) << "states 1 and 2 do nothing";

    page->clickOkWithDic(grabListItem(1, 7));
    settle();
    EXPECT_EQ(toastOn(page->view()), GV::kStatusErrorText);

    // The count is read anew in each round, so every status has to cause exactly one reload of its
    // own.
    for (qint64 status : {-1, -2, 3}) {
        const qsizetype before = requestsTo("list.do").size();
        page->clickOkWithDic(grabListItem(1, status));
        settle();
        ASSERT_TRUE(waitForRequests());
        EXPECT_EQ(requestsTo("list.do").size(), before + 1) << status << " reloads the list";
    }
}

// The listed lead has a phone number but a student number of 0, so one row serves for the
// confirmed call, the refused chat and the complaint menu.
TEST_F(GrabList, PhoneChatAndComplaint)
{
    answers.insert("list.do", listAnswer({lead(1, 2, R"({"studentNumber": 0})")}));
    open(1);
    // A row with an empty number hides its phone button, so this case can only be reached by
    // calling the page directly.
    page->clickTelWithDic(grabListItem(1, 2, R"({"studentTel": ""})"));
    settle();
    EXPECT_EQ(toastOn(page->view()), GV::kBadPhoneText);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());

    ASSERT_EQ(shownRows().size(), 1);
    ASSERT_TRUE(ui::test::tap(shownRows().first()->telBtn()));
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "13800000001") << "the number is confirmed before dialling";
    // Cancelling closes the question, so the taps that follow reach the row again.
    ASSERT_TRUE(tapAlertButton(alert()->cancelButtonIndex()));

    ASSERT_TRUE(ui::test::tap(shownRows().first()->imBtn()));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1) << "no chat without a student number";

    // The complaint is reached through the row's menu: the button opens an action sheet, and its
    // entry pushes the screen with the ids of this lead.
    ASSERT_TRUE(ui::test::tap(shownRows().first()->menuBtn()));
    settle();
    ASSERT_TRUE(sheet());
    ASSERT_TRUE(tapSheetButton(GV::kComplainTitle));
    auto *complaint = qobject_cast<ComplainViewController *>(nav->topViewController());
    ASSERT_TRUE(complaint) << "no placeholder";
    EXPECT_EQ(complaint->orderId(), "P1");
    EXPECT_EQ(complaint->teacherId(), "T1");
    EXPECT_EQ(complaint->data()["orderId"].toString(), "P1");
}

// Follows which row owns the player through taps, failure, a lost output device, the normal end
// and unusable addresses. Whenever playing stops, clickedVoiceCell() must become null, or the row
// would count as still playing.
TEST_F(GrabList, VoiceNotesPlayOneAtATime)
{
    // The two notes have different addresses, so the path of the player's URL tells which row it
    // belongs to.
    const QByteArray first
        = "{\"voiceUrl\": \"" + server.url("/v1.mp3").toString().toUtf8() + "\", \"voiceLen\": 9}";
    const QByteArray second
        = "{\"voiceUrl\": \"" + server.url("/v2.mp3").toString().toUtf8() + "\", \"voiceLen\": 4}";
    answers.insert("list.do", listAnswer({lead(1, 1, first), lead(2, 1, second)}));
    open(1);
    const QList<GrabStudentCell *> shown = shownRows();
    ASSERT_GE(shown.size(), 2);
    // These cells are used to the end, which works because the test never reloads the list.
    GrabStudentCell *a = shown.at(0);
    GrabStudentCell *b = shown.at(1);

    ASSERT_TRUE(ui::test::tap(a->voiceBtn()));
    // made() lists the players created, so its size tells a new start from a tap that was ignored.
    ASSERT_EQ(FakeStreamingAudioPlayer::made().size(), 1);
    // The page may delete the player when another row starts; the QPointer then reads null, which
    // the check further down accepts as stopped.
    QPointer<FakeStreamingAudioPlayer> playerA = FakeStreamingAudioPlayer::latest();
    EXPECT_TRUE(playerA->isPlaying());
    EXPECT_EQ(playerA->url().path(), "/v1.mp3");
    EXPECT_EQ(page->clickedVoiceCell(), a);
    // The extra 0.001 carries the clock just past the first tick. It also carries over, so the
    // second advance needs only the plain interval to pass the next one.
    ui::test::advance(GV::kVoiceAnimationInterval + 0.001);
    EXPECT_EQ(a->voiceAnimationStep(), 1);
    ui::test::advance(GV::kVoiceAnimationInterval);
    EXPECT_EQ(a->voiceAnimationStep(), 2);

    ASSERT_TRUE(ui::test::tap(a->voiceBtn()));
    EXPECT_EQ(FakeStreamingAudioPlayer::made().size(), 1) << "the playing row keeps playing";
    EXPECT_TRUE(playerA && playerA->isPlaying());

    // Tapping the other row stops the first note, creates a second player and moves the animation
    // over to the new row.
    ASSERT_TRUE(ui::test::tap(b->voiceBtn()));
    settle();
    EXPECT_EQ(FakeStreamingAudioPlayer::made().size(), 2);
    EXPECT_TRUE(!playerA || !playerA->isPlaying());
    EXPECT_EQ(page->clickedVoiceCell(), b);
    EXPECT_EQ(a->voiceAnimationStep(), 0) << "the row left returns to its idle picture";

    // A stream that fails frees its row: idle again, and a tap plays it anew.
    ui::test::advance(GV::kVoiceAnimationInterval + 0.001);
    EXPECT_EQ(b->voiceAnimationStep(), 1);
    // Acts on the player of the second row, which is the latest one made.
    FakeStreamingAudioPlayer::latest()->fail();
    settle();
    EXPECT_EQ(page->clickedVoiceCell(), nullptr);
    EXPECT_EQ(b->voiceAnimationStep(), 0);
    EXPECT_TRUE(
        b->voiceVolumeImageView()->image() == ui::Image::named(GrabStudentCell::kIdleVoiceImage));
    ASSERT_TRUE(ui::test::tap(b->voiceBtn()));
    // The row was freed by the failure, so this tap creates a third player instead of being
    // ignored as a tap on the playing row.
    EXPECT_EQ(FakeStreamingAudioPlayer::made().size(), 3);
    EXPECT_EQ(page->clickedVoiceCell(), b);

    // A new output device changes nothing; the old one going away stops the note.
    sys::AudioRouteMonitor::shared()->simulateRouteChange(
        sys::StreamingAudioPlayer::kRouteChangeNewDeviceAvailable);
    EXPECT_EQ(page->clickedVoiceCell(), b);
    // Losing the old device must drop both the row and the player, not just pause the sound.
    sys::AudioRouteMonitor::shared()->simulateRouteChange(
        sys::StreamingAudioPlayer::kRouteChangeOldDeviceUnavailable);
    EXPECT_EQ(page->clickedVoiceCell(), nullptr);
    EXPECT_EQ(page->voicePlayer(), nullptr);

    // The end of play frees the row too.
    ASSERT_TRUE(ui::test::tap(a->voiceBtn()));
    FakeStreamingAudioPlayer::latest()->finish();
    settle();
    EXPECT_EQ(page->clickedVoiceCell(), nullptr);

    // Only web addresses stream; an empty one stops what plays.
    const int made = int(FakeStreamingAudioPlayer::made().size());
    page->clickVoiceWithCell(a, QStringLiteral("file:///etc/hosts"));
    EXPECT_EQ(FakeStreamingAudioPlayer::made().size(), made);
    EXPECT_EQ(page->clickedVoiceCell(), nullptr);
    // Something has to be playing for the next call to stop. That call names the other row, yet
    // the empty address still ends this row's note.
    ASSERT_TRUE(ui::test::tap(b->voiceBtn()));
    page->clickVoiceWithCell(a, QString());
    EXPECT_EQ(page->clickedVoiceCell(), nullptr);
    EXPECT_EQ(page->voicePlayer(), nullptr);
}

// Takes pictures of the rows in two lists of four leads, mixing statuses with a voice note, an
// online lesson and a missing phone number.
TEST_F(GrabList, RowsOfEveryState)
{
    answers.insert("list.do",
        listAnswer({lead(1, 0,
                        "{\"voiceUrl\": \"http://h/v.mp3\", \"voiceLen\": 65, \"lessonWay\": "
                        "\"在线授课\"}"),
            lead(2, 2), lead(3, 3), lead(4, -1)}));
    open(0);
    shot("grab_list_rows_a");
    answers.insert("list.do",
        listAnswer({lead(5, 1), lead(6, 2, R"({"studentTel": "", "needTry": false})"), lead(7, -2),
            lead(8, 7)}));
    reload();
    shot("grab_list_rows_b");
    // Four leads are served but three rows are enough, so the check does not hang on the last one
    // fitting on the screen.
    EXPECT_EQ(shownRows().size() >= 3, true);
}

}  // namespace
