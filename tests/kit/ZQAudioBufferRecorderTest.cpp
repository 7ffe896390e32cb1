// The chat's recorder: its limit, its two reports, cancel, the microphone permission, failed
// starts; and the base recorder's own CAF path.
#include "kit/ZQAudioBufferRecorder.h"
#include "kit/Mp3Encoder.h"
#include "kit/VQMicrophonePermission.h"
#include "kit/ZQCKLog.h"
#include "kit/ZQRecordAudio.h"

#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/AudioSession.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include "kit/Mp3FileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using vendor::AudioSession;

namespace {

// One call of the finish callback. On success the file field holds the path, on failure the error
// text. The seconds start at -1 so that an unset value differs from a reported 0.
struct ChatReport {
    QString file;
    qint64 seconds = -1;
    bool success = false;
    bool finished = false;
};

// Runs the recorders against a fake microphone, audio session and permissions under a virtual
// clock. Sound arrives only as a test advances the clock, while encoding may finish later, so
// tests advance first and then wait for buffers or reports.
class ChatRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::white(1));
        window.makeKeyAndVisible();
        ui::test::activate();
        microphone = vendor::testing::installFakeMicrophone();
        session = vendor::testing::installFakeAudioSession();
        vendor::testing::installFakePermissions();
        // The two levels are kept different so that the meter test can tell which one is read: it
        // expects 0.3, the second.
        microphone->setLevels(0.1, 0.3);
        // The asked flag lives in the user defaults and would outlast a test, so it is removed to
        // let the permission flow start afresh.
        sys::UserDefaults::standard().removeObjectForKey(VQMicrophonePermission::kAskedKey);
        // A leftover recording could bear the same name as a new one, and a start fails when its
        // file already exists.
        QDir(sys::AppHome::tmp()).removeRecursively();
    }
    // Open alerts are dismissed first and given a turn to close, then deferred deletes are
    // flushed. The encoder's forced failure, the permission singleton and the device profile are
    // shared by the whole process, so each is put back for the next test.
    void TearDown() override
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        ui::test::advance(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mp3Encoder::failEncodesForTesting(0);
        vendor::testing::uninstallFakes();
        sys::Singleton<VQMicrophonePermission>::reset();
        sys::Device::current().reset();
    }

    // Collects the reports in the order they arrive. The callback keeps a pointer to the fixture,
    // which outlives the recorders because they are locals of the test bodies.
    void watch(ZQRecordAudio &recorder)
    {
        recorder.setFinishCallback(
            [this](const QString &file, qint64 seconds, bool success, bool finished) {
                reports.append({file, seconds, success, finished});
            });
    }
    // Starts and waits for the start's answer.
    std::optional<bool> start(ZQAudioBufferRecorder &recorder)
    {
        // An empty optional means no answer yet, which differs from the answer false. If the wait
        // runs out it is returned empty, so comparing it with either true or false fails the test.
        std::optional<bool> started;
        recorder.startRecord([&started](bool ok) { started = ok; });
        testsupport::waitUntil([&started] {
            // A turn with no time passing lets queued work deliver the answer without adding any
            // sound to the recording.
            ui::test::advance(0);
            return started.has_value();
        });
        return started;
    }
    // A minute of sound is encoded before the last report: slow under the sanitizers, so the
    // wait allows a generous bound (it ends as soon as the reports are in).
    bool reportsReach(int count)
    {
        // At least this many, so that a surplus report does not stall the wait. Tests that need an
        // exact number check the size afterwards.
        return testsupport::waitUntil([this, count] { return reports.size() >= count; }, 60000);
    }
    // The list is in QDir's default name order, so two snapshots of the same folder compare equal.
    static QStringList tmpFiles() { return QDir(sys::AppHome::tmp()).entryList(QDir::Files); }

public:
    // These members are public because the failed-start rows reach them through a ChatRecorder
    // reference, which a derived test class may not do with protected members.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    vendor::testing::FakeMicrophone *microphone = nullptr;
    vendor::testing::FakeAudioSession *session = nullptr;
    QList<ChatReport> reports;
};

}  // namespace

TEST_F(ChatRecorder, StopsAtTheLimitWithTwoReportsAndACompleteFile)
{
    ZQAudioBufferRecorder recorder;
    recorder.setDuration(60);
    watch(recorder);
    // A buffer is 1000 bytes, or 500 samples of 16-bit mono. At 44100 samples a second it lasts
    // about 11.3 ms, the step on which the buffer counts in these tests rest.
    EXPECT_EQ(recorder.aqc().frameSize, 1000u);
    EXPECT_FLOAT_EQ(recorder.sampleRate(), 44100.0f);
    ASSERT_EQ(start(recorder), true);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(microphone->bufferSize(), 1000);
    EXPECT_EQ(session->category(), AudioSession::kCategoryPlayAndRecord);
    EXPECT_TRUE(session->isActive());
    const QString path = recorder.recordedTmpFile();
    EXPECT_TRUE(path.startsWith(sys::AppHome::tmp()));
    // "%.0f.mp3" of the milliseconds since 1 January 2001.
    const QString expectedName
        = QStringLiteral("%1.mp3").arg(qRound64((sys::Clock::now() - 978307200.0) * 1000.0));
    // The exact match holds because the virtual clock stands still between the start and this
    // check. The constant moves the clock's 1970 epoch to 2001.
    EXPECT_EQ(QFileInfo(path).fileName(), expectedName);

    // Buffer 5292 starts at 60.0 s; it is made 60.011 s after the start.
    sys::Clock::advance(60.02);
    ASSERT_TRUE(reportsReach(2));
    // The first report says that recording has ended, with finished still false. The second comes
    // once the encoder has closed the file, so only then may the file be read as complete.
    EXPECT_EQ(reports[0].file, path);
    EXPECT_EQ(reports[0].seconds, 60);
    EXPECT_TRUE(reports[0].success && !reports[0].finished);
    EXPECT_EQ(reports[1].file, path);
    EXPECT_EQ(reports[1].seconds, 60);
    EXPECT_TRUE(reports[1].success && reports[1].finished);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.isLameFinish());
    EXPECT_FALSE(session->isActive());

    const QByteArray bytes = mp3check::readAll(path);
    const mp3check::Frames frames = mp3check::scan(bytes);
    EXPECT_TRUE(frames.allVoiceFrames);
    EXPECT_FALSE(frames.hasId3);
    // Counts samples from the buffers really delivered: 5293 buffers would make 2,646,500. The
    // encoder may add a few frames when it flushes, hence the margin of 3, but fewer frames would
    // mean lost sound.
    const qint64 fed = qint64(microphone->buffersDelivered()) * 500;
    EXPECT_GE(frames.count, mp3check::framesFor(fed));
    EXPECT_LE(frames.count, mp3check::framesFor(fed) + 3);

    // Ticks still queued at the stop report no second end.
    sys::Clock::advance(1);
    testsupport::processEvents();
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(ChatRecorder, WithoutALimitItRecordsOnAndCancelReportsNothing)
{
    ZQAudioBufferRecorder recorder;
    // A duration of zero means no limit, so the recorder must still be running after the 2.5 s
    // below.
    recorder.setDuration(0);
    watch(recorder);
    QList<double> elapsed;
    // Whatever the setter's name suggests, the value passed is the time elapsed, which grows from
    // tick to tick.
    recorder.setRemainingCallback([&elapsed](double seconds) { elapsed.append(seconds); });
    ASSERT_EQ(start(recorder), true);
    sys::Clock::advance(2.5);
    // 2.5 s at 88.2 buffers a second is 220.5, so 220 whole buffers are due.
    ASSERT_TRUE(testsupport::waitUntil([this] { return microphone->buffersDelivered() >= 220; }));
    testsupport::processEvents();
    EXPECT_TRUE(recorder.isRecording());
    ASSERT_FALSE(elapsed.isEmpty());
    // Each tick reads the elapsed time of the latest buffer: never backwards, up to 2 s.
    EXPECT_TRUE(std::is_sorted(elapsed.cbegin(), elapsed.cend()));
    EXPECT_EQ(elapsed.last(), 2.0);

    recorder.cancelRecord();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(session->isActive());
    // Cancelling stops the recording and the session at once, but the encoder closes the file
    // later. Waiting for it gives a stray report the chance to show up before the list is checked.
    // The file itself stays and is still valid.
    ASSERT_TRUE(testsupport::waitUntil([&recorder] { return recorder.isLameFinish(); }));
    testsupport::processEvents();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(mp3check::scan(mp3check::readAll(recorder.recordedTmpFile())).allVoiceFrames);
}

TEST_F(ChatRecorder, StopRightAfterTheStartReportsZeroSecondsTwice)
{
    ZQAudioBufferRecorder recorder;
    watch(recorder);
    ASSERT_EQ(start(recorder), true);
    // A second start answers false and leaves the running recording alone.
    EXPECT_EQ(start(recorder), false);
    // The refused second start must not touch the microphone or add a report, so the stop below
    // still belongs to the first recording.
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_TRUE(microphone->isRunning());
    EXPECT_TRUE(reports.isEmpty());
    recorder.stopRecord();
    // The first report is made inside stopRecord(), so it is checked without waiting. The second
    // has to wait for the encoder. The clock has not moved since the start, so both give 0
    // seconds.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].seconds, 0);
    EXPECT_TRUE(reports[0].success && !reports[0].finished);
    ASSERT_TRUE(reportsReach(2));
    EXPECT_EQ(reports[1].seconds, 0);
    EXPECT_TRUE(reports[1].success && reports[1].finished);
    EXPECT_TRUE(QFile::exists(recorder.recordedTmpFile()));
}

TEST_F(ChatRecorder, MicrophoneRefusalsAndTheReenableAlert)
{
    // Both rows end in a refused start. They differ in whether the user is then told how to turn
    // the microphone back on, which is expected only where permission had been denied earlier.
    struct Row {
        const char *label;
        AudioSession::RecordPermission permission;
        bool reenableAlert;
    };
    const Row rows[] = {
        {"denied before", AudioSession::RecordPermission::Denied, true},
        {"refused in the pre-prompt", AudioSession::RecordPermission::Undetermined, false},
    };
    for (const Row &row : rows) {
        session->setRecordPermission(row.permission);
        ZQAudioBufferRecorder recorder;
        watch(recorder);
        std::optional<bool> started;
        // The start() helper would not do here: it waits for the answer, while the undetermined
        // row needs a tap on the question before there is one.
        recorder.startRecord([&started](bool ok) { started = ok; });
        ui::test::advance(0);
        if (row.permission == AudioSession::RecordPermission::Undetermined) {
            // The app's own question comes first; the user says no.
            QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
            ASSERT_EQ(alerts.size(), 1) << row.label;
            ui::test::tap(alerts.first()->buttonAtIndex(alerts.first()->cancelButtonIndex()));
        }
        ASSERT_TRUE(testsupport::waitUntil([&started] {
            ui::test::advance(0);
            return started.has_value();
        })) << row.label;
        EXPECT_FALSE(*started) << row.label;
        ui::test::advance(0);
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        // Compares two truths so that one line covers both rows: the alert must be there for the
        // first and absent for the second. The empty check guards last().
        EXPECT_EQ(!alerts.isEmpty() && alerts.last()->tag() == VQPermissionsCore::kReenableAlertTag,
            row.reenableAlert)
            << row.label;
        EXPECT_FALSE(recorder.isRecording()) << row.label;
        // A refusal is told only through the start's own answer. This differs from a failed start,
        // which also makes a finish report.
        EXPECT_TRUE(reports.isEmpty()) << row.label;
        EXPECT_FALSE(microphone->isRunning()) << row.label;
        // Closes what this row left open, since the next row expects exactly one visible alert.
        for (ui::AlertView *alert : alerts)
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        ui::test::advance(0);
    }
}

TEST_F(ChatRecorder, OlderSystemsRecordWithoutAsking)
{
    sys::Device::current().setSystemVersion(QStringLiteral("6.1"));
    session->setRecordPermission(AudioSession::RecordPermission::Undetermined);
    ZQAudioBufferRecorder recorder;
    std::optional<bool> started;
    recorder.startRecord([&started](bool ok) { started = ok; });
    // On this system version the answer arrives within startRecord() itself, so there is no wait,
    // and the undetermined permission does not hold the recording back.
    ASSERT_TRUE(started.has_value());
    EXPECT_TRUE(*started);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    recorder.cancelRecord();
}

TEST_F(ChatRecorder, FailedStartsReportAndUndoEveryStep)
{
    struct Row {
        const char *label;
        // Sets up the failure. It is given the fixture because the rows' lambdas capture nothing.
        std::function<void(ChatRecorder &)> arrange;
        QString report;
    };
    const Row rows[] = {
        {"the microphone does not start",
            [](ChatRecorder &t) {
                t.microphone->setStartError(sys::Error(vendor::Microphone::kErrorDomain,
                    vendor::Microphone::StartFailed, QStringLiteral("no input")));
            },
            QStringLiteral("录音失败 错误code：2")},
        {"the file is already there",
            [](ChatRecorder &) {
                // The clock stands still, so this yields the very name the recorder will choose a
                // moment later, and the two collide.
                QFile existing(ZQRecordAudio::temporaryFilePath(QStringLiteral("mp3")));
                ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
                existing.write("someone else's");
            },
            QStringLiteral("录音失败 错误code：17")},
    };
    for (const Row &row : rows) {
        reports.clear();
        // Each row starts clean: the empty error lifts the previous row's microphone failure, and
        // the folder is emptied and made again because the arranged file cannot be opened in a
        // missing one.
        microphone->setStartError(sys::Error());
        QDir(sys::AppHome::tmp()).removeRecursively();
        QDir().mkpath(sys::AppHome::tmp());
        row.arrange(*this);
        // Taken after the arranging, so it includes the planted file in the second row and is
        // empty in the first. The folder must look the same after the failed start.
        const QStringList before = tmpFiles();
        ZQAudioBufferRecorder recorder;
        watch(recorder);
        EXPECT_EQ(start(recorder), false) << row.label;
        // A failed start makes one report, not the usual two. Its file field carries the message
        // with the error's code in place of a path.
        ASSERT_EQ(reports.size(), 1) << row.label;
        EXPECT_EQ(reports[0].file, row.report) << row.label;
        EXPECT_EQ(reports[0].seconds, 0) << row.label;
        EXPECT_FALSE(reports[0].success || reports[0].finished) << row.label;
        EXPECT_FALSE(recorder.isRecording()) << row.label;
        EXPECT_FALSE(session->isActive()) << row.label;
        EXPECT_FALSE(microphone->isRunning()) << row.label;
        // The folder is compared only once the encoder is done, as it could otherwise still hold
        // the file being given up.
        ASSERT_TRUE(testsupport::waitUntil([&recorder] { return recorder.isLameFinish(); }));
        // No file of ours is left, and one that was there is untouched.
        EXPECT_EQ(tmpFiles(), before) << row.label;
        for (const QString &name : before) {
            EXPECT_EQ(mp3check::readAll(sys::AppHome::tmp() + QLatin1Char('/') + name),
                QByteArray("someone else's"));
        }
        // Files are named by the millisecond, so 10 ms give the next row a different name.
        sys::Clock::advance(0.01);
    }
}

TEST_F(ChatRecorder, AFailedEncodeReportsTheErrorThenTheClose)
{
    ZQAudioBufferRecorder recorder;
    watch(recorder);
    ASSERT_EQ(start(recorder), true);
    // Set after the start, so that the start succeeds and the failure strikes in mid-recording. In
    // 0.05 s some 4 buffers arrive, yet the error must be reported once and be followed by the
    // closing report alone.
    Mp3Encoder::failEncodesForTesting(-2);
    sys::Clock::advance(0.05);
    ASSERT_TRUE(reportsReach(2));
    EXPECT_EQ(reports[0].file, QStringLiteral("转码失败 原因：lame_encode_buffer returned -2"));
    EXPECT_EQ(reports[0].seconds, 0);
    EXPECT_FALSE(reports[0].success || reports[0].finished);
    EXPECT_TRUE(reports[1].finished);
    EXPECT_FALSE(recorder.isRecording());
    testsupport::processEvents();
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(ChatRecorder, LevelAndEncoderQuality)
{
    ZQAudioBufferRecorder recorder;
    EXPECT_EQ(recorder.audioMeter(), 0.0);
    ASSERT_EQ(start(recorder), true);
    EXPECT_EQ(recorder.audioMeter(), 0.0);  // metering is off
    recorder.enableLevelMetering(true);
    EXPECT_DOUBLE_EQ(recorder.audioMeter(), 0.3);
    // A nonzero status makes the level read fail, and the meter then gives 0 instead of the 0.3 it
    // had just read.
    microphone->setLevelReadStatus(-50);
    EXPECT_EQ(recorder.audioMeter(), 0.0);
    recorder.cancelRecord();
    EXPECT_EQ(recorder.lameQuality(), 2);

    // The quality depends on the device's machine name, so a second recorder is made after the
    // change. In LAME a higher number is quicker but coarser, which suits the slower model.
    sys::Device::Profile profile = sys::Device::current().profile();
    profile.machine = QStringLiteral("iPad2,1");
    sys::Device::current().setProfile(profile);
    ZQAudioBufferRecorder low;
    EXPECT_EQ(low.lameQuality(), 5);
}

TEST_F(ChatRecorder, ALevelThatCannotBeReadIsLoggedOncePerRecording)
{
    auto capture = std::make_shared<testsupport::LogCapture>();
    ZQCKLog::setSinkForTesting(capture);
    ZQAudioBufferRecorder recorder;
    watch(recorder);
    // Counts only the meter's own lines, so other log output does not disturb the result.
    const auto meterLines = [&capture] {
        const QStringList lines = capture->lines();
        return std::count_if(lines.begin(), lines.end(),
            [](const QString &line) { return line.startsWith(QLatin1String("NoiseLeveMeter")); });
    };
    for (int recording = 1; recording <= 2; ++recording) {
        // The previous round left the read failing. It is set back so that each recording starts
        // with a working meter.
        microphone->setLevelReadStatus(0);
        ASSERT_EQ(start(recorder), true)
            << (reports.isEmpty() ? QString() : reports.last().file).toStdString();
        recorder.enableLevelMetering(true);
        microphone->setLevelReadStatus(-50);
        // The overlay asks five times a second while the button is held.
        for (int tick = 0; tick < 10; ++tick)
            EXPECT_EQ(recorder.audioMeter(), 0.0);
        recorder.stopRecord();
        // The reports are not cleared between rounds and each stop adds two, so the totals are 2
        // and then 4.
        ASSERT_TRUE(reportsReach(2 * recording));
        // Ten failed reads add one line, and the second recording adds another: the total is 1 and
        // then 2. The limit is therefore per recording, not per recorder.
        EXPECT_EQ(meterLines(), recording);
        // The next recording's file is named by another millisecond.
        sys::Clock::advance(1);
    }
    ZQCKLog::setSinkForTesting(nullptr);
}

TEST_F(ChatRecorder, TheBaseRecorderWritesALinearPcmCafFile)
{
    ZQRecordAudio recorder;
    recorder.setDuration(2);
    watch(recorder);
    QList<double> elapsed;
    recorder.setRemainingCallback([&elapsed](double seconds) { elapsed.append(seconds); });
    // The base recorder starts within the call, so its state is checked on the next line without
    // waiting for an answer.
    recorder.startRecord();
    ASSERT_TRUE(recorder.isRecording());
    const QString path = recorder.recordedTmpFile();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".caf")));
    EXPECT_EQ(session->category(), AudioSession::kCategoryPlayAndRecord);
    EXPECT_TRUE(session->isActive());

    sys::Clock::advance(1.0);
    testsupport::waitUntil([this] { return microphone->buffersDelivered() >= 10; });
    sys::Clock::advance(1.5);
    ASSERT_TRUE(reportsReach(1));
    EXPECT_EQ(reports[0].file, path);
    EXPECT_EQ(reports[0].seconds, 2);
    // Success and finished come together in a single report here, unlike the two of the MP3
    // recorder. The timer is gone by then as well.
    EXPECT_TRUE(reports[0].success && reports[0].finished);
    EXPECT_FALSE(elapsed.isEmpty());
    EXPECT_EQ(recorder.timer(), nullptr);

    const QByteArray caf = mp3check::readAll(path);
    // The sound starts at byte 68: 8 bytes of file header, 12 + 32 for the description chunk, 12
    // for the data chunk's header and 4 for its edit count.
    ASSERT_GE(caf.size(), 68);
    EXPECT_EQ(caf.left(4), QByteArray("caff"));
    EXPECT_EQ(caf.mid(8, 4), QByteArray("desc"));
    EXPECT_EQ(caf.mid(28, 4), QByteArray("lpcm"));
    EXPECT_EQ(caf.mid(52, 4), QByteArray("data"));
    const auto dataSize = qFromBigEndian<qint64>(caf.constData() + 56);
    // Two seconds of 16-bit mono make 176,400 bytes. The chunk size also counts the 4-byte edit
    // count, giving 176,404. The sound is cut at the limit although the clock went on to 2.5 s.
    EXPECT_EQ(dataSize, 2 * 44100 * 2 + 4);
    EXPECT_EQ(caf.size(), 68 + 2 * 44100 * 2);

    // A cancelled recording reports nothing.
    reports.clear();
    sys::Clock::advance(0.01);
    recorder.startRecord();
    ASSERT_TRUE(recorder.isRecording());
    recorder.cancelRecord();
    EXPECT_FALSE(session->isActive());
    // Three seconds go past the 2 s limit, so a timer that had survived the cancel would have made
    // its report by now.
    sys::Clock::advance(3);
    testsupport::processEvents();
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ChatRecorder, EachFileEndsWithItsOwnSamplesOnly)
{
    // The same recorder makes both files, first loud and then silent. Loud samples held over in
    // the encoder or a buffer would show up as a peak in the second file.
    ZQAudioBufferRecorder recorder;
    watch(recorder);
    QStringList files;
    for (double level : {0.5, 0.0}) {
        reports.clear();
        microphone->setLevels(level, level);
        // The microphone's count runs on across recordings, so the wait below is for 44 more
        // buffers than now: 0.5 s at 88.2 a second is 44.1.
        const int before = microphone->buffersDelivered();
        ASSERT_EQ(start(recorder), true);
        sys::Clock::advance(0.5);
        ASSERT_TRUE(testsupport::waitUntil(
            [this, before] { return microphone->buffersDelivered() >= before + 44; }));
        recorder.stopRecord();
        ASSERT_TRUE(reportsReach(2));
        // Taken from the second report, when the file is closed. The list is cleared at the top of
        // each round, so index 1 belongs to this recording.
        files << reports[1].file;
    }
    const QByteArray loud = mp3check::readAll(files[0]);
    const QByteArray silent = mp3check::readAll(files[1]);
    // The bounds lie far apart because MP3 does not keep samples exactly: the silent file may
    // carry slight noise but nothing near the loud one's peak.
    EXPECT_GT(mp3check::peakSample(loud), 8000);
    EXPECT_LT(mp3check::peakSample(silent), 100);
    EXPECT_TRUE(mp3check::scan(loud).allVoiceFrames);
    EXPECT_TRUE(mp3check::scan(silent).allVoiceFrames);
}
