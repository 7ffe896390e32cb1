// The 留言 screen on a local server, the microphone stand-in and virtual time: the 40-character
// rule before the line-break rule, the bar's heights, recording (too short, held, time-out,
// cancelled, failed), listening and deleting, and the confirm flows of upload, message and bid.
#include "leads/GrabTestSupport.h"
#include "leads/SendVoiceOrMessageViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "kit/MP3AudioRecorder.h"
#include "kit/Mp3Encoder.h"
#include "kit/RecordView.h"
#include "kit/ZQMultiTextView.h"

#include "api/ZQHTTPClient.h"

#include "sys/Clock.h"
#include "sys/Error.h"
#include "sys/Pasteboard.h"
#include "sys/SerialQueue.h"
#include "sys/media/testing/FakeAudioPlayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

using leadstest::errorAnswer;
using leadstest::okAnswer;
using S = SendVoiceOrMessageViewController;

namespace {

// Thirteen characters, well under the limit of forty, for tests that do not care what the default
// note says.
const QString kGrabMessageNote = QStringLiteral("您好，可以先来试听一节课。");

// Which of the playback frames an image is (by its pixels), empty for none.
QString grabMessageFrame(const ui::Image &image)
{
    // A null image matches nothing and falls through to the empty string. The first name with
    // equal pixels wins, so the frames can be told apart only while their pictures differ.
    for (const QString &name : S::kPlayImages) {
        if (!image.isNull() && image.pixels() == ui::Image::named(name).pixels())
            return name;
    }
    return QString();
}

// Puts the screen on a navigation stack over fake devices and drives it by touches and virtual
// time. The helpers build on each other: open() comes first, toVoiceMode() before any press, and
// each pressVoice() needs a matching release.
class GrabMessage : public grabtest::GrabFixture {
protected:
    void SetUp() override
    {
        GrabFixture::SetUp();
        microphone = vendor::testing::installFakeMicrophone();
        session = vendor::testing::installFakeAudioSession();
        microphone->setLevels(0.1, 0.5);
        sys::testing::FakeAudioPlayer::install(8);
        // The recording path is static, so every screen and test shares it. A file left by an
        // earlier test could otherwise satisfy the checks on existence and size.
        QFile::remove(S::mp3FilePath());
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT, or ends mid-press, can leave the finger down.
        // Lifting it comes first, while the fakes are still installed.
        ui::test::release(ui::Point());
        // The encoder failure is set through a static call and outlives the test, so zero turns it
        // off for the next one.
        Mp3Encoder::failEncodesForTesting(0);
        sys::testing::FakeAudioPlayer::uninstall();
        GrabFixture::TearDown();
    }

    // May be called repeatedly in one test. Each call builds a new root, navigation controller and
    // screen and repoints the members, so the helpers then act on the newest screen only.
    void open(const QString &note = kGrabMessageNote)
    {
        root = new ui::ViewController();
        nav = new ui::NavigationController(root);
        nav->installAsRootOf(window.get());
        nav->loadViewIfNeeded();
        // These ids come back in the request checks: P1 as purchaseId, T1 as teacherId and 9001 as
        // the upload's number.
        screen = new S(QStringLiteral("P1"), QStringLiteral("T1"), QStringLiteral("9001"), note);
        nav->pushViewController(screen, false);
        ui::test::layoutAll();
        ui::test::activate();
        settle();
        // The field measures the default note a moment after the screen appears.
        sys::Clock::advance(S::kTextMeasureDelay);
        settle();
    }
    // Toasts appear in two places. Recording and confirm results are read from the screen's own
    // view, the forty-character warning from the HUD window, so a check on the wrong one sees no
    // text.
    QString screenToast() const { return toastOn(screen->view()); }
    static QString windowToast() { return toastOn(ProgressHUDSimple::getWindow()); }
    void clearToasts()
    {
        // Half a second beyond the error toast's life, in virtual time, so the next check cannot
        // read an old message.
        sys::Clock::advance(ProgressHUDSimple::kErrorSeconds + 0.5);
        settle();
    }

    void toVoiceMode()
    {
        // The button toggles, so this expects the screen in text mode. A failed ASSERT in a helper
        // returns from the helper only; the calling test carries on.
        ASSERT_TRUE(ui::test::tap(screen->switchButton()));
        settle();
        ASSERT_FALSE(screen->inputText());
    }
    ui::Point voicePoint() const { return ui::test::screenPoint(screen->voiceButton()); }
    // Leaves the finger down. The caller ends the press with a release, inside or outside the
    // button.
    void pressVoice()
    {
        ui::test::press(voicePoint());
        testsupport::processEvents();
    }
    bool recording() const
    {
        // Recording starts asynchronously, so this polls. Advancing by zero lets due work run
        // without adding virtual time to the length of the hold.
        return testsupport::waitUntil([this] {
            ui::test::advance(0);
            return screen->audioRecorder()->isRecording();
        });
    }
    // Lets `seconds` of sound reach the recorder.
    void hold(double seconds)
    {
        // Read before the clock moves, or buffers delivered during the advance would count towards
        // the baseline and the wait would ask for too many.
        const int before = microphone->buffersDelivered();
        sys::Clock::advance(seconds);
        // Whole seconds less one, as a lower bound on the new buffers. For 3 s it waits for two
        // more, for 7.9 s for six, and for 1.0 or 1.1 s for none.
        const int expected = before + int(seconds) - 1;
        EXPECT_TRUE(testsupport::waitUntil(
            [this, expected] { return microphone->buffersDelivered() >= expected; }));
        testsupport::processEvents();
    }
    // The stop second, then the finish report.
    void finishRecording()
    {
        // The recorder stops a second after it is told to, so 1.1 s takes the clock just past that
        // point. Only then can the wait below see recording end.
        sys::Clock::advance(1.1);
        EXPECT_TRUE(testsupport::waitUntil([this] {
            ui::test::advance(0);
            return !screen->audioRecorder()->isRecording();
        }));
        // The report follows the last encode on the recorder's queue.
        screen->audioRecorder()->dataProcessQueue().sync([] {});
        settle();
    }
    // A held voice note of `seconds`.
    void recordNote(double seconds)
    {
        // Call it with the screen in text mode and with more than 1.0 s, since a shorter note is
        // dropped and the last check fails.
        toVoiceMode();
        pressVoice();
        ASSERT_TRUE(recording());
        hold(seconds);
        ui::test::release(voicePoint());
        finishRecording();
        ASSERT_TRUE(screen->hasAudioFile());
    }
    // The null test covers a screen that has no record view yet.
    bool overlayShown() const { return screen->recordView() && !screen->recordView()->isHidden(); }
    bool popped() const { return nav->topViewController() == root; }

    vendor::testing::FakeMicrophone *microphone = nullptr;
    vendor::testing::FakeAudioSession *session = nullptr;
    // QPointers because the fixture does not own these objects: they turn null when the object is
    // destroyed. After a pop, the screen must not be used without a check.
    QPointer<ui::ViewController> root;
    QPointer<ui::NavigationController> nav;
    QPointer<S> screen;
};

}  // namespace

TEST_F(GrabMessage, FortyCharactersAreTheLimitAndALineBreakConfirmsOnlyBelowIt)
{
    const QString forty = QString(40, QChar(u'学'));
    const QString thirtyNine = QString(39, QChar(u'学'));
    enum class Edit { Insert, Paste, Delete };
    struct Case {
        const char *name;
        QString start;
        ui::TextRange selection;
        Edit edit;
        QString text;
        QString after;
        bool tooLong;
        bool confirms;
    };
    // The limit applies to the length after the edit, and an edit over it is refused whole, not
    // cut. Pasting 38 onto 3 gives 41, so "abc" stays. Replacing 5 of 40 with 5 gives 40 and
    // passes. A line break on 40 counts as the forty-first character, so it warns and does not
    // confirm; on 39 it confirms and is not kept in the text.
    const QList<Case> cases = {
        {"the fortieth character", thirtyNine, {39, 0}, Edit::Insert, "a", thirtyNine + "a", false,
            false},
        {"a forty-first at the end", forty, {40, 0}, Edit::Insert, "a", forty, true, false},
        {"a forty-first in the middle", forty, {10, 0}, Edit::Insert, "a", forty, true, false},
        {"a paste past forty", QStringLiteral("abc"), {3, 0}, Edit::Paste, QString(38, u'x'),
            QStringLiteral("abc"), true, false},
        {"a paste over a selection that fits", forty, {0, 5}, Edit::Paste, "12345",
            "12345" + forty.mid(5), false, false},
        {"deleting from a full note", forty, {40, 0}, Edit::Delete, "", forty.left(39), false,
            false},
        {"a line break on a full note", forty, {40, 0}, Edit::Insert, "\n", forty, true, false},
        {"a line break below forty", thirtyNine, {39, 0}, Edit::Insert, "\n", thirtyNine, false,
            true},
    };
    // All cases share this one screen. The confirming case is last, so no other edit runs after a
    // confirm has started.
    open(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        // Requests add up over the cases, so each one compares with the count before its own edit.
        const qsizetype sent = requestsTo("sendMsg.do").size();
        ZQMultiTextView *field = screen->inputTextView();
        field->setText(c.start);
        // The selection refers to the text just set, so the order of these two calls matters.
        field->setSelectedRange(c.selection);
        if (c.edit == Edit::Insert) {
            field->insertText(c.text);
        } else if (c.edit == Edit::Paste) {
            sys::Pasteboard::setString(c.text);
            field->paste();
        } else {
            field->deleteBackward();
        }
        settle();
        ASSERT_TRUE(waitForRequests());
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(windowToast(), c.tooLong ? S::kTooLongText : QString());
        EXPECT_EQ(requestsTo("sendMsg.do").size(), sent + (c.confirms ? 1 : 0));
    }
}

TEST_F(GrabMessage, TheDefaultNoteComesBackOnEveryAppearanceAndSizesTheBar)
{
    struct Case {
        QString note;
        int step;
        double height;
    };
    // Each text step adds 20 to the bar: 46 + 20 × 1 = 66, 46 + 20 × 2 = 86 and 46 + 20 × 3 = 106.
    // The longest case is a full note of forty.
    const QList<Case> cases = {
        {QStringLiteral("您好"), 1, 66},
        {QString(24, QChar(u'好')), 2, 86},
        {QString(40, QChar(u'好')), 3, 106},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        open(c.note);
        EXPECT_EQ(screen->inputTextView()->text(), c.note);
        EXPECT_EQ(screen->currentInputTextTime(), c.step);
        EXPECT_DOUBLE_EQ(screen->bottomViewHeight(), c.height);
        shot(QStringLiteral("grab_message_bar_%1").arg(int(c.height)));
    }

    // Typed text gives way to the default note when the screen shows again.
    screen->inputTextView()->setText(QStringLiteral("改过的"));
    // Covering the screen and coming back triggers a second appearance. The screen is the one
    // opened by the loop's last pass, hence cases.last() in the check.
    auto *other = new ui::ViewController();
    nav->pushViewController(other, false);
    settle();
    nav->popViewController(false);
    settle();
    EXPECT_EQ(screen->inputTextView()->text(), cases.last().note);
}

TEST_F(GrabMessage, TheKeyboardCarriesTheBarAndVoiceModeKeepsTheTypedNote)
{
    // A two-step note, so its height of 86 differs from the voice bar's 66 and the switch can be
    // seen in both directions.
    open(QString(24, QChar(u'好')));
    ASSERT_DOUBLE_EQ(screen->bottomViewHeight(), 86);
    ASSERT_TRUE(screen->inputTextView()->becomeFirstResponder());
    settle();
    ASSERT_TRUE(screen->keyBoardShow());
    const ui::Rect keyboard = ui::Keyboard::shared().frame();
    EXPECT_DOUBLE_EQ(screen->bottomViewBottomInsert(), S::kOkButtonTop - keyboard.height());
    // With no target view the rectangle leaves the bar's own coordinates, so it can be compared
    // with the keyboard's frame.
    const ui::Rect bar
        = screen->bottomView()->convertRectTo(screen->bottomView()->bounds(), nullptr);
    EXPECT_NEAR(bar.bottom(), keyboard.top(), 0.5) << "the bar rests on the keyboard";

    toVoiceMode();
    EXPECT_FALSE(screen->keyBoardShow());
    EXPECT_DOUBLE_EQ(screen->bottomViewBottomInsert(), S::kBarBottomGap);
    EXPECT_TRUE(screen->inputTextView()->isHidden());
    EXPECT_FALSE(screen->voiceButton()->isHidden());
    EXPECT_TRUE(screen->previewAudioView()->isHidden());
    // Voice mode uses the one-step height whatever the note's length. The 86 checked further down
    // shows that the note is measured again on return.
    EXPECT_DOUBLE_EQ(screen->bottomViewHeight(), 66);
    shot(QStringLiteral("grab_message_voice_button"));

    ASSERT_TRUE(ui::test::tap(screen->switchButton()));
    settle();
    EXPECT_TRUE(screen->inputText());
    EXPECT_FALSE(screen->inputTextView()->isHidden());
    EXPECT_TRUE(screen->keyBoardShow()) << "back in text mode the field takes the focus";
    EXPECT_DOUBLE_EQ(screen->bottomViewHeight(), 86);
    EXPECT_EQ(screen->inputTextView()->text(), QString(24, QChar(u'好')));
}

TEST_F(GrabMessage, RecordingOutcomes)
{
    enum class End { ReleaseInside, ReleaseOutside, Timeout };
    struct Case {
        const char *name;
        // Read only when recording really starts. For a refused permission or a failed start the
        // value has no effect.
        double seconds;
        End end;
        bool refuse;
        bool startFails;
        bool encodeFails;
        QString toast;
        bool held;
    };
    // The minimum is exclusive: 1.0 s is too short, 1.1 s is kept. Cancelling outside and a
    // refused permission end without a toast, while a failed start or encoder reports its own
    // text.
    const QList<Case> cases = {
        {"released at 1.0 s", 1.0, End::ReleaseInside, false, false, false, S::kTooShortText,
            false},
        {"released at 1.1 s", 1.1, End::ReleaseInside, false, false, false, QString(), true},
        {"held for 120 s", 120, End::Timeout, false, false, false, QString(), true},
        {"released outside", 3, End::ReleaseOutside, false, false, false, QString(), false},
        {"the start fails", 0, End::ReleaseInside, false, true, false, S::kStartFailedText, false},
        {"the encoder fails", 2, End::ReleaseInside, false, false, true,
            QStringLiteral("lame_encode_buffer returned -1"), false},
        {"permission refused", 2, End::ReleaseInside, true, false, false, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen per case, so a note held by the previous one cannot affect the result.
        open();
        toVoiceMode();
        // The fakes live for the whole test, so permission and start error are set in every case,
        // including back to granted and no error. Otherwise one failing case would spoil those
        // after it.
        session->setRecordPermission(c.refuse ? vendor::AudioSession::RecordPermission::Denied
                                              : vendor::AudioSession::RecordPermission::Granted);
        microphone->setStartError(c.startFails
                ? sys::Error(QStringLiteral("mic"), 1, QStringLiteral("busy"))
                : sys::Error());
        pressVoice();
        // A failed start ends as a release does, at once.
        EXPECT_EQ(overlayShown(), !c.startFails);
        EXPECT_EQ(screen->recordView()->textLabel()->text(), ZQRecordView::kHintInside);
        // Nothing records here, so the branch skips the wait for a start and the hold, and only
        // checks that the recorder stayed idle.
        if (c.refuse || c.startFails) {
            testsupport::processEvents();
            ui::test::advance(0);
            EXPECT_FALSE(screen->audioRecorder()->isRecording());
        } else {
            ASSERT_TRUE(recording());
            if (c.encodeFails) {
                // Drains work already queued so that the failure hits only buffers encoded later.
                // The -1 is the value that reappears in the expected toast.
                screen->audioRecorder()->dataProcessQueue().sync([] {});
                Mp3Encoder::failEncodesForTesting(-1);
            }
            hold(c.seconds);
            // The buffers are encoded (or fail to be) before the finger lifts.
            screen->audioRecorder()->dataProcessQueue().sync([] {});
            testsupport::processEvents();
        }
        if (c.end == End::ReleaseOutside) {
            // Only the height changes. At y = 100 the finger is off the button, which switches the
            // hint and turns the release into a cancel.
            ui::test::moveTo(ui::Point(voicePoint().x(), 100));
            EXPECT_EQ(screen->recordView()->textLabel()->text(), ZQRecordView::kHintOutside);
            ui::test::release(ui::Point(voicePoint().x(), 100));
            settle();
            EXPECT_FALSE(screen->audioRecorder()->isRecording()) << "cancelled at once";
        } else if (c.end == End::Timeout) {
            // The finger is still down here, so the stop can only have come from the time-out.
            EXPECT_TRUE(screen->audioRecorder()->isStopScheduled()) << "stopped at 120 s";
        } else {
            ui::test::release(voicePoint());
        }
        finishRecording();
        if (c.end == End::Timeout) {
            // The 1.1 s that finishRecording() adds does not count: the length stays 120. The late
            // release that follows must not cancel or shorten the held note.
            EXPECT_DOUBLE_EQ(screen->duration(), 120);
            ui::test::release(voicePoint());
            settle();
        }
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(screenToast(), c.toast);
        EXPECT_EQ(screen->hasAudioFile(), c.held);
        // The record button and the preview swap places: exactly one of them shows, depending on
        // whether a note is held.
        EXPECT_EQ(screen->voiceButton()->isHidden(), c.held);
        EXPECT_EQ(screen->previewAudioView()->isHidden(), !c.held);
        if (c.held) {
            EXPECT_GT(QFileInfo(S::mp3FilePath()).size(), 0);
        }
        // Reset inside the loop because the next case needs a working encoder before TearDown
        // runs.
        Mp3Encoder::failEncodesForTesting(0);
        clearToasts();
    }
}

TEST_F(GrabMessage, ACancelledRecordingsTimeOutOnlyHidesTheOverlay)
{
    open();
    toVoiceMode();
    pressVoice();
    ASSERT_TRUE(recording());
    hold(2);
    ui::test::moveTo(ui::Point(voicePoint().x(), 100));
    ui::test::release(ui::Point(voicePoint().x(), 100));
    settle();
    // A second press that is refused the microphone leaves the overlay up when it times out.
    session->setRecordPermission(vendor::AudioSession::RecordPermission::Denied);
    // This press is not released in the test. The overlay must go by the time-out alone, and
    // TearDown lifts the finger.
    pressVoice();
    testsupport::processEvents();
    ASSERT_TRUE(overlayShown());
    sys::Clock::advance(S::kRecordTimeout);
    settle();
    EXPECT_FALSE(overlayShown());
    // Neither the cancelled two seconds nor the time-out may produce a note, and no too-short
    // toast may appear.
    EXPECT_FALSE(screen->hasAudioFile());
    EXPECT_TRUE(screenToast().isEmpty());
}

TEST_F(GrabMessage, TheHeldNotePlaysWithItsFramesAndDeletesToAnEmptyFile)
{
    open();
    recordNote(3);
    ASSERT_TRUE(ui::test::tap(screen->previewAudioButton()));
    settle();
    // The player exists only after the tap, so it is fetched here and not before.
    sys::testing::FakeAudioPlayer *player = sys::testing::FakeAudioPlayer::latest();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->filePath(), S::mp3FilePath());
    EXPECT_FALSE(screen->voiceImageView()->isHidden());
    QStringList frames;
    // Four steps over three frames, so the last one proves that the animation wraps round to the
    // first picture.
    for (int i = 0; i < 4; ++i) {
        sys::Clock::advance(S::kPlayFrameInterval);
        settle();
        frames << grabMessageFrame(screen->voiceImageView()->image());
    }
    EXPECT_EQ(frames,
        QStringList(
            {"ic_audition_one", "ic_audition_two", "ic_audition_three", "ic_audition_one"}));
    shot(QStringLiteral("grab_message_preview_playing"));
    // The fake does not end by itself; the test reports the end of playback, which must hide the
    // animated image.
    player->finish(true);
    settle();
    EXPECT_TRUE(screen->voiceImageView()->isHidden());

    ASSERT_TRUE(ui::test::tap(screen->deleteAudioButton()));
    settle();
    EXPECT_FALSE(screen->hasAudioFile());
    EXPECT_TRUE(screen->previewAudioView()->isHidden());
    EXPECT_FALSE(screen->voiceButton()->isHidden());
    // Deleting empties the file but leaves it in place, so the file's existence says nothing about
    // whether a note is held. Use hasAudioFile() for that.
    EXPECT_TRUE(QFileInfo::exists(S::mp3FilePath()));
    EXPECT_EQ(QFileInfo(S::mp3FilePath()).size(), 0);
    EXPECT_FALSE(screen->audioPlayer());
}

TEST_F(GrabMessage, ConfirmFlows)
{
    struct Case {
        const char *name;
        double voice;  // seconds of a held note, 0 for none
        QByteArray upload;
        QByteArray message;
        QByteArray bid;
        QString toast;
        // bids says that the flow reaches the bid request, pops that the screen then leaves. They
        // agree in this table, since even a bid answered no closes the screen.
        bool bids;
        bool pops;
    };
    const QByteArray uploaded
        = R"({"code": 1, "result": {"id": "S77", "url": "http://127.0.0.1/files/S77"}})";
    // The steps run as upload, message, bid, and a failure stops those after it. An empty upload
    // is skipped without a voice note; an empty message answer marks a case that must not send
    // one.
    const QList<Case> cases = {
        {"no voice note", 0, {}, okAnswer(), okAnswer(R"({"result": true})"), S::kGrabSucceededText,
            true, true},
        {"a 7.9 s note", 7.9, uploaded, okAnswer(), okAnswer(R"({"result": true})"),
            S::kGrabSucceededText, true, true},
        {"upload code 2", 2, R"({"code": 2, "message": "文件太大"})", {}, {},
            QStringLiteral("文件太大"), false, false},
        {"upload code 1 without an address", 2, R"({"code": 1, "result": {"id": "S1"}})", {}, {},
            S::kNetworkText, false, false},
        {"upload failure", 2, "<html>", {}, {}, S::kNetworkText, false, false},
        {"message failure", 0, {}, errorAnswer(5, QStringLiteral("留言失败")), {},
            QStringLiteral("留言失败"), false, false},
        {"bid answered no", 0, {}, okAnswer(), okAnswer(R"({"result": false})"), S::kGrabFailedText,
            true, true},
        {"bid without result", 0, {}, okAnswer(), okAnswer(), S::kGrabFailedText, true, true},
    };
    // A web page's session on another host survives the voice upload's cookie clearing.
    const QUrl pageHost(QStringLiteral("https://pages.example/"));
    // The cookie has no domain or path of its own, so it is set through the URL, from which the
    // jar fills them in.
    sys::HttpClient::networkManager()->cookieJar()->setCookiesFromUrl(
        {QNetworkCookie("page", "kept")}, pageHost);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log so the request counts below belong to this case alone.
        server.clearRequests();
        answers.insert("upload", c.upload);
        answers.insert("sendMsg.do", c.message);
        answers.insert("bid.do", c.bid);
        open(QStringLiteral("  您好\t"));
        if (c.voice > 0) {
            recordNote(c.voice);
            // A toast left from recording would satisfy the wait below too early.
            clearToasts();
        }
        ASSERT_TRUE(ui::test::tap(screen->okButton()));
        // Waits for the last request the case should make: the bid if there is one, else the
        // upload for a voice case, else the message. The toast must be up as well, since it
        // follows the answer.
        ASSERT_TRUE(testsupport::waitUntil([this, &c] {
            testsupport::processEvents();
            return !requestsTo(c.bids    ? "bid.do"
                           : c.voice > 0 ? "upload"
                                         : "sendMsg.do")
                        .isEmpty()
                && !screenToast().isEmpty();
        }));
        EXPECT_EQ(screenToast(), c.toast);

        const auto uploads = requestsTo("upload");
        EXPECT_EQ(uploads.size(), c.voice > 0 ? 1 : 0);
        if (!uploads.empty()) {
            const auto &upload = uploads.front();
            EXPECT_EQ(upload.path, ZQHTTPClient::kStorageUploadPath);
            QStringList names;
            for (const auto &part : upload.parts) {
                // Picks out the plain fields in the order sent and ignores other parts, so the
                // list below also fixes their order.
                if (part.name == "number" || part.name == "type" || part.name == "watermark")
                    names << part.name + "=" + QString::fromUtf8(part.data);
            }
            EXPECT_EQ(names, QStringList({"number=9001", "type=file", "watermark=0"}));
            const auto *file = upload.part(QStringLiteral("attachment"));
            ASSERT_TRUE(file);
            EXPECT_EQ(file->fileName, QStringLiteral("sendVoice.mp3")) << "never a local path";
            EXPECT_EQ(file->contentType, QByteArray("audio/mp3"));
            EXPECT_GT(file->data.size(), 0);
        }
        const auto messages = requestsTo("sendMsg.do");
        // The message answer doubles as the expectation: with none prepared, the flow must have
        // stopped at the upload.
        const bool messaged = !c.message.isEmpty();
        ASSERT_EQ(messages.size(), messaged ? 1 : 0);
        if (messaged) {
            const auto &m = messages.front();
            EXPECT_EQ(m.formField("purchaseId"), "P1");
            EXPECT_EQ(m.formField("teacherId"), "T1");
            EXPECT_EQ(m.formField("text"), QStringLiteral("您好")) << "outer blanks trimmed";
            EXPECT_EQ(m.formField("voiceUrl"),
                c.voice > 0 ? QStringLiteral("http://127.0.0.1/files/S77") : QString(""));
            // Whole seconds, cut and not rounded: 7.9 gives "7". The literal fits the one voice
            // case that gets this far, so another length there needs its own expected value.
            EXPECT_EQ(m.formField("voiceLen"), c.voice > 0 ? "7" : "0");
            EXPECT_EQ(m.formField("storageId"), c.voice > 0 ? "S77" : "");
        }
        EXPECT_EQ(requestsTo("bid.do").size(), c.bids ? 1 : 0);
        if (c.bids) {
            EXPECT_EQ(requestsTo("bid.do").front().formField("purchaseId"), "P1");
            EXPECT_EQ(requestsTo("bid.do").front().formField("teacherId"), "T1");
        }

        clearToasts();
        // Checked once the toast's time has run out, so a pop that waits for the toast is counted
        // too.
        EXPECT_EQ(popped(), c.pops);
        if (!c.pops) {
            // Trimming affects only the text that is sent. The field keeps its blanks, and the
            // screen is read only where it has not been popped.
            EXPECT_EQ(screen->inputTextView()->text(), QStringLiteral("  您好\t"));
            EXPECT_EQ(screen->hasAudioFile(), c.voice > 0) << "the voice note survives";
        }
    }
    const QList<QNetworkCookie> kept
        = sys::HttpClient::networkManager()->cookieJar()->cookiesForUrl(pageHost);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().value(), QByteArray("kept"));
}

TEST_F(GrabMessage, AfterAFailedBidConfirmOnlyBidsAgain)
{
    answers.insert("sendMsg.do", okAnswer());
    // An error answer, unlike a result of false, keeps the screen open for another try.
    answers.insert("bid.do", errorAnswer(5, QStringLiteral("抢单人数太多")));
    open();
    ASSERT_TRUE(ui::test::tap(screen->okButton()));
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(screenToast(), QStringLiteral("抢单人数太多"));
    EXPECT_TRUE(screen->messageSent());
    clearToasts();
    ASSERT_FALSE(popped());

    // Only the bid's answer changes. The message would still be accepted, so a repeated one would
    // show up in the count.
    answers.insert("bid.do", okAnswer(R"({"result": true})"));
    ASSERT_TRUE(ui::test::tap(screen->okButton()));
    ASSERT_TRUE(waitForRequests());
    settle();
    // The log is not cleared between the two taps, so these counts cover both: one message, two
    // bids.
    EXPECT_EQ(requestsTo("sendMsg.do").size(), 1) << "the student has the message once";
    EXPECT_EQ(requestsTo("bid.do").size(), 2);
    EXPECT_EQ(screenToast(), S::kGrabSucceededText);
    clearToasts();
    EXPECT_TRUE(popped());
}

TEST_F(GrabMessage, RecordingScreenshot)
{
    open();
    toVoiceMode();
    pressVoice();
    ASSERT_TRUE(recording());
    hold(2);
    // Taken while the finger is down, as the overlay goes when recording ends. The release and
    // wait below keep the recorder from running into TearDown.
    shot(QStringLiteral("grab_message_recording"));
    ui::test::release(voicePoint());
    finishRecording();
}
