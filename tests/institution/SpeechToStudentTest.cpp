// The voice greeting: its states and controls, recording on the fake microphone in virtual
// time, the upload and its answers, deleting, playback with the fake player, the back prompts,
// and the private recording file.
#include "institution/InstitutionTestSupport.h"
#include "institution/SpeechIconView.h"
#include "institution/SpeechToStudentViewController.h"
#include "institution/ZQCircularProgressView.h"
#include "kit/MP3AudioRecorder.h"
#include "kit/Mp3Encoder.h"

#include "api/ZQDeployEnv.h"
#include "framework/ProgressHUDSimple.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/HttpClient.h"
#include "sys/Json.h"
#include "sys/SerialQueue.h"
#include "sys/UrlOpener.h"
#include "sys/media/testing/FakeStreamingAudioPlayer.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/AudioSession.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <gtest/gtest.h>

#include <limits>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;
using S = SpeechToStudentViewController;
using sys::testing::FakeStreamingAudioPlayer;
using testsupport::Reply;

// A greeting is saved in two requests: the sound file goes to the upload path, which answers with
// a URL, and the add path then takes that URL with the length. Deleting needs only the audio id.
constexpr auto kSpeechUploadPath = "/fupload.do";
constexpr auto kSpeechAddPath = "/app/voice/add.do";
constexpr auto kSpeechDeletePath = "/app/voice/delete.do";
// 2025-12-01 10:30 in Shanghai.
constexpr auto kSpeechSavedGreeting
    = R"({"audioUrl": "https://voice.example/g.mp3", "audioLength": 9,
    "audioId": 7, "updateTime": 1764556200123})";

// Drives the screen through its states with fakes for the microphone, the audio session and the
// player. A recording normally goes from empty through recording, recorded and uploading to saved.
// The helpers move the virtual clock for sound and toasts, but poll for server answers and the
// recorder's work, which arrive in their own time.
class SpeechToStudentTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        clock = std::make_unique<testsupport::VirtualClockScope>();
        // The saved time is shown in local time, so the zone is fixed to make the expected
        // "2025-12-01 10:30" the same on every machine. TearDown sets the zone again so that it
        // doesn't stay changed for later tests.
        sys::DeviceLocale::setTimeZoneId(QStringLiteral("Asia/Shanghai"));
        microphone = vendor::testing::installFakeMicrophone();
        session = vendor::testing::installFakeAudioSession();
        microphone->setLevels(0.2, 0.4);
        FakeStreamingAudioPlayer::install();
        server.routeReply("POST", kSpeechUploadPath,
            Reply::json(R"({"data": {"url": "https://cdn.example/a.mp3"}})"));
        // The new id is 8 while the stored greeting has 7, so a test can tell which of the two the
        // screen took over.
        server.routeReply("POST", kSpeechAddPath,
            Reply::json(okAnswer(R"({"updateTime": 1764556200000, "audioId": 8})")));
        server.routeReply("POST", kSpeechDeletePath, Reply::json(okAnswer("{}")));
    }
    void TearDown() override
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts()) {
            // The delegate is removed first, so that closing a leftover alert doesn't call back
            // into its screen. Index -1 stands for no button.
            alert->setDelegate(nullptr);
            alert->dismissWithClickedButtonIndex(-1, false);
        }
        // The stack is emptied while the fakes are still installed, so the screens let go of the
        // recorder and player before those are taken away. `nav` is null when a test never opened
        // a screen.
        if (nav)
            nav->setViewControllers({}, false);
        settle();
        // The failure switch is static and would carry over into the next test; the last test here
        // leaves it on.
        Mp3Encoder::failEncodesForTesting(0);
        FakeStreamingAudioPlayer::uninstall();
        vendor::testing::uninstallFakes();
        sys::DeviceLocale::setTimeZoneId(QString());
        InstitutionFixture::TearDown();
        clock.reset();
    }

    S *open(const QByteArray &greeting = "{}")
    {
        // Each call builds a new navigation controller, so a test can open several screens in
        // turn; `nav` follows the latest.
        auto *root = new ui::ViewController();
        nav = new ui::NavigationController(root);
        nav->installAsRootOf(window.get());
        nav->loadViewIfNeeded();
        auto *screen = new S;
        // The greeting is handed over before the push, so the screen already has its state when
        // its view appears. "{}" carries no greeting and opens the empty state.
        screen->initWithDict(sys::Json::parse(greeting).dictionary());
        nav->pushViewController(screen, false);
        ui::test::layoutAll();
        settle();
        return screen;
    }
    void clearToasts()
    {
        // Half a second beyond the life of an error toast.
        sys::Clock::advance(ProgressHUDSimple::kErrorSeconds + 0.5);
        settle();
    }
    // Polls until the screen has the given status. Advancing by 0 runs what is already due without
    // moving virtual time, so waiting on the server neither lengthens a recording nor makes a
    // toast expire.
    static bool reaches(S *screen, int status)
    {
        return testsupport::waitUntil([screen, status] {
            ui::test::advance(0);
            return screen->status() == status;
        });
    }
    // Taps the record button and lets `seconds` of sound in, ticking every half second.
    void record(S *screen, double seconds)
    {
        ASSERT_TRUE(ui::test::tap(screen->recordBtn()));
        // Time may move only once the recording has begun, as earlier ticks wouldn't count towards
        // its length.
        ASSERT_TRUE(reaches(screen, S::kStatusRecording));
        // Goes in steps of one tick: 3 seconds are six ticks, 59 seconds are 118, and 0 seconds
        // none. The tiny allowance keeps rounding from dropping the last step.
        for (double t = 0; t + S::kTickInterval <= seconds + 1e-9; t += S::kTickInterval) {
            // Events are handled after every step, so each tick reaches the screen separately and
            // not as one jump.
            sys::Clock::advance(S::kTickInterval);
            testsupport::processEvents();
        }
    }
    // The recorder's stop second, then its report.
    void finishRecording(S *screen)
    {
        // Slightly more than the second the recorder takes to stop.
        sys::Clock::advance(1.1);
        // A recorder that is already gone counts as stopped too.
        ASSERT_TRUE(testsupport::waitUntil([screen] {
            ui::test::advance(0);
            return !screen->recorder() || !screen->recorder()->isRecording();
        }));
        // The empty block runs only after the work queued before it, so the last data is through
        // when sync returns. settle() then delivers what that work reported to the screen.
        if (screen->recorder())
            screen->recorder()->dataProcessQueue().sync([] {});
        settle();
    }
    void recordAndStop(S *screen, double seconds)
    {
        record(screen, seconds);
        // The right button has two jobs: it stops while recording, and once the status is recorded
        // it uploads. That is why this helper waits for the recorded status before it returns, so
        // a caller's next tap uploads.
        ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
        settle();
        finishRecording(screen);
        ASSERT_TRUE(reaches(screen, S::kStatusRecorded));
    }
    QList<testsupport::RecordedRequest> requestsTo(const QString &path) const
    {
        QList<testsupport::RecordedRequest> found;
        for (const testsupport::RecordedRequest &r : server.requests())
            if (r.path == path)
                found.append(r);
        return found;
    }
    // Gives the first value under the key, or a null string when the request doesn't have the
    // field.
    static QString formValue(const testsupport::RecordedRequest &r, const QString &key)
    {
        for (const auto &[name, value] : r.form)
            if (name == key)
                return value;
        return QString();
    }
    static void tapAlert(const QString &title)
    {
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        // Exactly one alert may be up and its title must match, so an unexpected prompt fails here
        // instead of being confirmed. Button 1 is the one that goes ahead.
        ASSERT_EQ(alerts.size(), 1);
        ASSERT_EQ(alerts.front()->title(), title);
        ASSERT_TRUE(ui::test::tap(alerts.front()->buttonAtIndex(1)));
        settle();
    }
    // What each control shows: header texts, then which of icon, record button, left, centre,
    // right, hint and bar button show.
    static QStringList header(S *screen)
    {
        return {screen->introLbl()->text(), screen->fileStatusLbl()->text(),
            screen->recordStatusLbl()->text(), screen->recordDurationLbl()->text()};
    }
    static QString controls(S *screen)
    {
        // Seven characters, "x" for shown and "-" for hidden, with "b" for a bar button. For
        // example "-x---x-" is the record button with its hint, and "x-x-x--" is the icon with the
        // left and right buttons.
        QString shown;
        const QList<ui::View *> views = {screen->recordView(), screen->recordBtn(),
            screen->leftBtn(), screen->centerBtn(), screen->rightBtn(), screen->centerLbl()};
        for (ui::View *v : views)
            shown += v->isHidden() ? u'-' : u'x';
        shown += screen->navigationItem()->rightBarButtonItem() ? u'b' : u'-';
        return shown;
    }

    std::unique_ptr<testsupport::VirtualClockScope> clock;
    // Both fakes come from the install calls in SetUp and aren't deleted here; they must not be
    // used after TearDown has uninstalled them.
    vendor::testing::FakeMicrophone *microphone = nullptr;
    vendor::testing::FakeAudioSession *session = nullptr;
    QPointer<ui::NavigationController> nav;
};

}  // namespace

TEST_F(SpeechToStudentTest, OpensOnTheServersGreetingOrNone)
{
    S *empty = open();
    EXPECT_EQ(empty->status(), S::kStatusEmpty);
    EXPECT_EQ(header(empty), QStringList({S::kIntroText, "", "", ""}));
    EXPECT_EQ(controls(empty), QStringLiteral("-x---x-"));
    EXPECT_EQ(empty->centerLbl()->text(), S::kTapToRecordText);
    screenshot(QStringLiteral("speech_state0"));

    S *saved = open(kSpeechSavedGreeting);
    EXPECT_EQ(saved->status(), S::kStatusSaved);
    EXPECT_EQ(saved->fileURL(), QUrl(QStringLiteral("https://voice.example/g.mp3")));
    EXPECT_EQ(saved->audioId(), 7);
    // The update time is in milliseconds: 1764556200123 is 02:30 UTC, so 10:30 in Shanghai, and
    // the text stops at the minute.
    EXPECT_EQ(header(saved), QStringList({S::kIntroText, "更新于 2025-12-01 10:30", "", ""}));
    EXPECT_EQ(controls(saved), QStringLiteral("x-----b"));
    EXPECT_EQ(saved->recordView()->status(), SpeechIconView::kPlay);
    screenshot(QStringLiteral("speech_state1"));
}

// Follows one recording all the way: the private file, the stop, the upload, the saved greeting
// and the removal of the file. The path and file name are noted while recording, because the
// upload and the removal are checked against them later.
TEST_F(SpeechToStudentTest, RecordsIntoAPrivateFileUploadsItAndSavesTheGreeting)
{
    // A web page's session on another host survives the upload's cookie clearing.
    QNetworkCookieJar *jar = sys::HttpClient::networkManager()->cookieJar();
    const QUrl pageHost(QStringLiteral("https://pages.example/"));
    const QUrl uploadHost(ZQDeployEnv::sharedInstance()->hostOrgApi());
    // One cookie for each of the two hosts. At the end the page's must still be there and the
    // upload host's must be gone.
    jar->setCookiesFromUrl({QNetworkCookie("page", "kept")}, pageHost);
    jar->setCookiesFromUrl({QNetworkCookie("upload", "old")}, uploadHost);

    S *screen = open();
    record(screen, 3);
    EXPECT_EQ(header(screen), QStringList({"", "", S::kRecordingText, ""}));
    EXPECT_EQ(controls(screen), QStringLiteral("x-x-x--"));
    EXPECT_EQ(screen->leftBtn()->title(), S::kReRecordTitle);
    EXPECT_EQ(screen->rightBtn()->title(), S::kRecordEndText);
    EXPECT_DOUBLE_EQ(screen->currentRecordDuration(), 3);
    screenshot(QStringLiteral("speech_state3"));

    // The file is this screen's own: a unique name in the private temporary folder, 0600.
    const QString path = screen->fileURL().toLocalFile();
    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), QFileInfo(sys::AppHome::tmp()).absoluteFilePath());
    EXPECT_NE(info.fileName(), QStringLiteral("mp3record.mp3"));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".mp3")));
    // Keeps only the bits for the group and for others and expects none of them; the owner's bits
    // aren't looked at.
    EXPECT_EQ(info.permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
    settle();
    EXPECT_EQ(toastOn(screen->view()), S::kStoppingText);
    // Ticking ends with the tap and not with the recorder's report. The length therefore stays at
    // 3 seconds although finishRecording moves the clock on by another 1.1.
    EXPECT_FALSE(screen->isTicking());
    finishRecording(screen);
    ASSERT_TRUE(reaches(screen, S::kStatusRecorded));
    EXPECT_EQ(toastOn(screen->view()), QString());
    EXPECT_DOUBLE_EQ(screen->duration(), 3);
    EXPECT_EQ(header(screen), QStringList({"", "", S::kRecordEndText, "3秒"}));
    EXPECT_EQ(controls(screen), QStringLiteral("x-x-x--"));
    EXPECT_EQ(screen->rightBtn()->title(), S::kUploadTitle);
    screenshot(QStringLiteral("speech_state4"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are read before the upload begins, to be compared with what the server receives.
    const QByteArray mp3 = file.readAll();
    ASSERT_FALSE(mp3.isEmpty());
    ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
    EXPECT_EQ(screen->status(), S::kStatusUploading);
    // While uploading only the icon and the centre button show; the centre button is the one that
    // cancels.
    EXPECT_EQ(controls(screen), QStringLiteral("x--x---"));
    EXPECT_EQ(screen->recordView()->status(), SpeechIconView::kUploading);
    screenshot(QStringLiteral("speech_state5"));
    ASSERT_TRUE(reaches(screen, S::kStatusSaved));

    const QList<testsupport::RecordedRequest> uploads = requestsTo(kSpeechUploadPath);
    ASSERT_EQ(uploads.size(), 1);
    const testsupport::MultipartPart *part = uploads.front().part(QStringLiteral("attachment"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, info.fileName());
    EXPECT_EQ(part->contentType, QByteArray("audio/mp3"));
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print the whole sound file.
    EXPECT_TRUE(part->data == mp3);
    const QList<testsupport::RecordedRequest> adds = requestsTo(kSpeechAddPath);
    ASSERT_EQ(adds.size(), 1);
    // The URL comes from the upload's answer, and the length goes out as whole seconds, "3".
    EXPECT_EQ(formValue(adds.front(), "audio_url"), QStringLiteral("https://cdn.example/a.mp3"));
    EXPECT_EQ(formValue(adds.front(), "audio_length"), QStringLiteral("3"));
    // The id and the time are taken from the answer to the add request, not from anything the
    // screen knew before.
    EXPECT_EQ(screen->audioId(), 8);
    EXPECT_EQ(screen->updateAt(), QStringLiteral("2025-12-01 10:30"));
    EXPECT_EQ(toastOn(screen->view()), S::kUploadedText);

    EXPECT_EQ(jar->cookiesForUrl(pageHost).size(), 1);
    EXPECT_TRUE(jar->cookiesForUrl(uploadHost).isEmpty());

    // The recording goes with the screen.
    nav->popViewController(false);
    settle();
    // The file goes when the screen is destroyed, which may be a little after the pop. The lambda
    // holds a copy of the path and doesn't touch the screen, which may no longer exist.
    ASSERT_TRUE(testsupport::waitUntil([path] { return !QFile::exists(path); }));
}

TEST_F(SpeechToStudentTest, StopsOnTheFirstTickAfterFiftyNineSecondsAndCountsAnImmediateStop)
{
    S *screen = open();
    // After 118 ticks, exactly 59 seconds, the recording still runs. The next tick brings it to
    // 59.5 and ends it without a tap.
    record(screen, 59);
    EXPECT_EQ(screen->status(), S::kStatusRecording);
    EXPECT_TRUE(screen->isTicking());
    sys::Clock::advance(S::kTickInterval);
    testsupport::processEvents();
    EXPECT_FALSE(screen->isTicking());
    EXPECT_DOUBLE_EQ(screen->recordView()->progressView()->progress(), 1.0);
    finishRecording(screen);
    ASSERT_TRUE(reaches(screen, S::kStatusRecorded));
    // The length keeps the half second, while the label rounds 59.5 up to "60秒".
    EXPECT_DOUBLE_EQ(screen->duration(), 59.5);
    EXPECT_EQ(screen->recordDurationLbl()->text(), QStringLiteral("60秒"));

    // "重录", then a recording stopped at once: a length of 0, still sent.
    ASSERT_TRUE(ui::test::tap(screen->leftBtn()));
    // Nothing has been saved on the server yet, so recording again returns to the empty state at
    // once, without a question or a delete request, and the screen drops its file URL.
    EXPECT_EQ(screen->status(), S::kStatusEmpty);
    EXPECT_FALSE(screen->fileURL().isValid());
    // Stopped before the first tick, so the length is 0. It's sent like any other, because 0 isn't
    // taken for a missing recording.
    recordAndStop(screen, 0);
    EXPECT_EQ(screen->recordDurationLbl()->text(), QStringLiteral("0秒"));
    ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
    ASSERT_TRUE(reaches(screen, S::kStatusSaved));
    // value(0) gives an empty request when there was none, so a missing save fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(formValue(requestsTo(kSpeechAddPath).value(0), "audio_length"), QStringLiteral("0"));
}

TEST_F(SpeechToStudentTest, EachUploadAnswerLeadsToItsState)
{
    struct Case {
        const char *label;
        Reply upload;
        Reply add;
        int status;
        QString toast;
        int adds;
    };
    // The add request follows only an upload that answered with a URL. An answer without data and
    // a dropped connection both stop before it, with different toasts, while a refused save has
    // sent it once and shows the server's message. All three failures return to the recorded
    // state.
    const QList<Case> cases = {
        {"uploaded and saved", Reply::json(R"({"data": {"url": "u"}})"),
            Reply::json(okAnswer(R"({"updateTime": 1764556200000, "audioId": 3})")),
            S::kStatusSaved, S::kUploadedText, 1},
        {"an answer without data", Reply::json(R"({"status": 200})"), Reply::json(okAnswer("{}")),
            S::kStatusRecorded, S::kUploadFailedText, 0},
        {"a failed upload", Reply::drop(), Reply::json(okAnswer("{}")), S::kStatusRecorded,
            S::kOfflineText, 0},
        {"a refused save", Reply::json(R"({"data": {"url": "u"}})"),
            Reply::json(R"({"code": 400, "msg": "音频地址无效"})"), S::kStatusRecorded,
            QStringLiteral("音频地址无效"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.routeReply("POST", kSpeechUploadPath, c.upload);
        server.routeReply("POST", kSpeechAddPath, c.add);
        // The server lives through all cases, so its record is cleared to make the number of add
        // requests count for this case alone.
        server.clearRequests();
        S *screen = open();
        recordAndStop(screen, 1);
        ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
        // The toast is the last sign of each outcome, so it's awaited first and the status and
        // requests are read afterwards. On a timeout the message prints the toast that was there
        // instead.
        ASSERT_TRUE(testsupport::waitUntil([screen, &c] {
            ui::test::advance(0);
            return toastOn(screen->view()) == c.toast;
        })) << qPrintable(toastOn(screen->view()));
        EXPECT_EQ(screen->status(), c.status);
        EXPECT_EQ(requestsTo(kSpeechAddPath).size(), c.adds);
        // A recording that did not make it stays for another try.
        if (c.status == S::kStatusRecorded) {
            EXPECT_TRUE(QFile::exists(screen->fileURL().toLocalFile()));
        }
        clearToasts();
    }
}

TEST_F(SpeechToStudentTest, ACancelledUploadSavesNothingAndOffersARecordingAgain)
{
    Reply slow = Reply::json(R"({"data": {"url": "u"}})");
    // Leaves 300 ms in which the upload has been received but not answered.
    slow.delayMs = 300;
    server.routeReply("POST", kSpeechUploadPath, slow);
    S *screen = open();
    recordAndStop(screen, 1);
    const QString path = screen->fileURL().toLocalFile();
    ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
    // Cancelling waits until the server has the request, so that it meets an upload under way and
    // not one that hasn't started.
    ASSERT_TRUE(
        testsupport::waitUntil([this] { return !requestsTo(kSpeechUploadPath).isEmpty(); }));
    ASSERT_TRUE(ui::test::tap(screen->centerBtn()));
    EXPECT_EQ(screen->status(), S::kStatusEmpty);
    // Cancelling discards the recording at once, file included, unlike a failed upload, which
    // keeps it for another try.
    EXPECT_FALSE(QFile::exists(path));
    // The condition is never true, so this simply lets 600 ms pass, twice the reply's delay. An
    // answer that still had an effect would have shown itself by then as a new status, an add
    // request or a toast.
    testsupport::waitUntil([] { return false; }, 600);
    settle();
    EXPECT_EQ(screen->status(), S::kStatusEmpty);
    EXPECT_TRUE(requestsTo(kSpeechAddPath).isEmpty());
    EXPECT_EQ(toastOn(screen->view()), QString());
}

TEST_F(SpeechToStudentTest, ReRecordingASavedGreetingDeletesItFirst)
{
    struct Case {
        const char *label;
        Reply answer;
        int status;
        QString toast;
    };
    // Only a delete the server accepts empties the screen. After a refusal the greeting stays
    // saved and the server's message is shown.
    const QList<Case> cases = {
        {"deleted", Reply::json(okAnswer("{}")), S::kStatusEmpty, S::kDeletedText},
        {"refused", Reply::json(R"({"code": 1, "msg": "删除失败了"})"), S::kStatusSaved,
            QStringLiteral("删除失败了")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.routeReply("POST", kSpeechDeletePath, c.answer);
        server.clearRequests();
        S *screen = open(kSpeechSavedGreeting);
        // Only asks the question; the request goes out when tapAlert presses the confirming
        // button. The submitting toast then stays until the answer replaces it.
        screen->reRecordBarAction();
        tapAlert(S::kDeleteAlertTitle);
        EXPECT_EQ(toastOn(screen->view()), S::kSubmittingText);
        ASSERT_TRUE(testsupport::waitUntil([screen, &c] {
            ui::test::advance(0);
            return toastOn(screen->view()) == c.toast;
        })) << qPrintable(toastOn(screen->view()));
        EXPECT_EQ(screen->status(), c.status);
        ASSERT_EQ(requestsTo(kSpeechDeletePath).size(), 1);
        // The id comes from the greeting the screen was opened with.
        EXPECT_EQ(
            formValue(requestsTo(kSpeechDeletePath).front(), "audio_id"), QStringLiteral("7"));
        clearToasts();
    }
}

TEST_F(SpeechToStudentTest, PlaysWithProgressAndStopsOnTapEndOrPulledHeadphones)
{
    S *screen = open(kSpeechSavedGreeting);
    // playAction works as a switch: it starts a player when there is none and stops the one that
    // is running.
    screen->playAction();
    FakeStreamingAudioPlayer *player = FakeStreamingAudioPlayer::latest();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->url(), QUrl(QStringLiteral("https://voice.example/g.mp3")));
    EXPECT_TRUE(player->isPlaying());
    // The sound hasn't loaded yet, so the "9秒" comes from the greeting's audioLength.
    EXPECT_EQ(header(screen), QStringList({"", "", S::kPlayingText, "9秒"}));

    // Not loaded yet: no progress. Loaded: played over total, and the seconds left.
    sys::Clock::advance(0.1);
    testsupport::processEvents();
    EXPECT_DOUBLE_EQ(screen->recordView()->progressView()->progress(), 0);
    player->setItemDuration(9);
    // Together with the 0.1 seconds before, 3 of 9 seconds have played: progress is about 0.33 and
    // 6 seconds are left. The tolerance allows for the updates coming at intervals.
    sys::Clock::advance(2.9);
    testsupport::processEvents();
    EXPECT_NEAR(screen->recordView()->progressView()->progress(), 3.0 / 9, 0.02);
    EXPECT_EQ(screen->recordDurationLbl()->text(), QStringLiteral("6秒"));
    screenshot(QStringLiteral("speech_playing"));
    // An endless stream changes nothing.
    player->setItemDuration(std::numeric_limits<double>::infinity());
    // With a usable total the label would have gone on to fewer seconds. An infinite one gives
    // neither a fraction nor a remainder, so the last values stay.
    sys::Clock::advance(1);
    testsupport::processEvents();
    EXPECT_EQ(screen->recordDurationLbl()->text(), QStringLiteral("6秒"));

    // A second tap stops it and the saved header returns.
    screen->playAction();
    EXPECT_FALSE(screen->player());
    EXPECT_EQ(header(screen), QStringList({S::kIntroText, "更新于 2025-12-01 10:30", "", ""}));

    // The end of the sound: the next tap starts a new player.
    screen->playAction();
    FakeStreamingAudioPlayer *second = FakeStreamingAudioPlayer::latest();
    // `player` is only compared here and not used, as the screen has let go of it by now.
    ASSERT_NE(second, player);
    second->finish();
    settle();
    EXPECT_FALSE(screen->player());
    EXPECT_EQ(screen->recordStatusLbl()->text(), QString());

    // Route changes: only a vanished output pauses.
    screen->playAction();
    FakeStreamingAudioPlayer *third = FakeStreamingAudioPlayer::latest();
    // Plugging in a new output leaves the sound playing. Losing the old one, as when headphones
    // are pulled out, stops it and clears the playing text.
    sys::AudioRouteMonitor::shared()->simulateRouteChange(
        sys::StreamingAudioPlayer::kRouteChangeNewDeviceAvailable);
    EXPECT_TRUE(third->isPlaying());
    sys::AudioRouteMonitor::shared()->simulateRouteChange(
        sys::StreamingAudioPlayer::kRouteChangeOldDeviceUnavailable);
    EXPECT_FALSE(third->isPlaying());
    EXPECT_EQ(screen->recordStatusLbl()->text(), QString());

    // A recording plays from its own file.
    S *recorded = open();
    // Before the upload the only copy is the local file, so the player is given that URL.
    recordAndStop(recorded, 2);
    recorded->playAction();
    ASSERT_TRUE(FakeStreamingAudioPlayer::latest());
    EXPECT_EQ(FakeStreamingAudioPlayer::latest()->url(), recorded->fileURL());
}

TEST_F(SpeechToStudentTest, BackAsksWhileSomethingWouldBeLostAndLeavingCancelsIt)
{
    struct Case {
        const char *label;
        int status;
        QString message;  // empty: leaves at once
    };
    // Empty and saved have nothing to lose and leave without a prompt. Recording has its own
    // warning, while recorded and uploading share the one about unsaved work.
    const QList<Case> cases = {
        {"nothing", S::kStatusEmpty, QString()},
        {"saved", S::kStatusSaved, QString()},
        {"recording", S::kStatusRecording, S::kLeaveRecordingMessage},
        {"recorded", S::kStatusRecorded, S::kLeaveUnsavedMessage},
        {"uploading", S::kStatusUploading, S::kLeaveUnsavedMessage},
    };
    Reply slow = Reply::json(R"({"data": {"url": "u"}})");
    slow.delayMs = 300;
    server.routeReply("POST", kSpeechUploadPath, slow);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.clearRequests();
        S *screen = open(c.status == S::kStatusSaved ? kSpeechSavedGreeting : "{}");
        if (c.status == S::kStatusRecording)
            record(screen, 1);
        // An upload can only start from a finished recording, so both cases record first and the
        // uploading one then taps the right button.
        if (c.status == S::kStatusRecorded || c.status == S::kStatusUploading)
            recordAndStop(screen, 1);
        if (c.status == S::kStatusUploading) {
            ASSERT_TRUE(ui::test::tap(screen->rightBtn()));
        }
        ASSERT_EQ(screen->status(), c.status);
        QPointer<S> alive(screen);
        screen->onBack(nullptr);
        settle();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
            // Only the root is left, so the screen has gone without being asked.
            EXPECT_EQ(nav->viewControllers().size(), 1);
            continue;
        }
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.front()->title(), S::kLeaveAlertTitle);
        EXPECT_EQ(alerts.front()->message(), c.message);
        EXPECT_EQ(alerts.front()->buttonTitleAtIndex(1), S::kLeaveTitle);
        ASSERT_TRUE(ui::test::tap(alerts.front()->buttonAtIndex(1)));
        settle();
        EXPECT_EQ(nav->viewControllers().size(), 1);
        // For the upload, 600 ms go by, twice the reply's delay, so a late answer would have had
        // time to send the add request. The other cases have nothing under way and don't wait.
        testsupport::waitUntil([] { return false; }, c.status == S::kStatusUploading ? 600 : 0);
        EXPECT_TRUE(requestsTo(kSpeechAddPath).isEmpty());
    }
}

TEST_F(SpeechToStudentTest, MicrophoneRefusedStartFailedAndEncodingErrors)
{
    // Refused: the settings alert, whose "确定" opens the app's settings page.
    session->setRecordPermission(vendor::AudioSession::RecordPermission::Denied);
    S *screen = open();
    ASSERT_TRUE(ui::test::tap(screen->recordBtn()));
    // The alert doesn't have to be there as soon as the tap returns, so it's awaited before its
    // button is looked for.
    ASSERT_TRUE(testsupport::waitUntil([] {
        ui::test::advance(0);
        return !ui::AlertView::visibleAlerts().isEmpty();
    }));
    // Cleared before the tap, so whatever is in the list afterwards was opened by the alert's
    // button.
    sys::UrlOpener::shared().clearOpened();
    tapAlert(S::kMicrophoneAlertTitle);
    EXPECT_FALSE(sys::UrlOpener::shared().opened().isEmpty());
    EXPECT_EQ(screen->status(), S::kStatusEmpty);

    // The microphone does not start.
    session->setRecordPermission(vendor::AudioSession::RecordPermission::Granted);
    // The permission is granted now, so this is the microphone's own failure: a toast and no
    // alert, with the status still empty and no ticking.
    microphone->setStartError(sys::Error(QStringLiteral("mic"), 1, QStringLiteral("busy")));
    ASSERT_TRUE(ui::test::tap(screen->recordBtn()));
    ASSERT_TRUE(testsupport::waitUntil([screen] {
        ui::test::advance(0);
        return toastOn(screen->view()) == S::kStartFailedText;
    }));
    EXPECT_EQ(screen->status(), S::kStatusEmpty);
    EXPECT_FALSE(screen->isTicking());
    clearToasts();

    // The encoder fails mid-recording: its reason shows, the tick stops, the state stays.
    microphone->setStartError(sys::Error());
    record(screen, 1);
    // From here on encoding fails, but only once more sound comes in, which is why the clock moves
    // on by a second. The toast must name the encoder call that failed.
    Mp3Encoder::failEncodesForTesting(-1);
    sys::Clock::advance(1);
    ASSERT_TRUE(testsupport::waitUntil([screen] {
        ui::test::advance(0);
        return !screen->recorder()->isRecording();
    }));
    settle();
    EXPECT_EQ(screen->status(), S::kStatusRecording);
    EXPECT_FALSE(screen->isTicking());
    EXPECT_TRUE(toastOn(screen->view()).contains(QStringLiteral("lame_encode_buffer")))
        << qPrintable(toastOn(screen->view()));
    // After the failure the status is still recording, so the left button is shown and is the way
    // back to the empty state.
    ASSERT_TRUE(ui::test::tap(screen->leftBtn()));
    EXPECT_EQ(screen->status(), S::kStatusEmpty);
}
