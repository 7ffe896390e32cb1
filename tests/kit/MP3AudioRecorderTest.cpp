// The feature screens' recorder: MP3 files on the fake microphone and virtual time, its stop
// second, cancel, failed starts, levels and the encoder's settings.
#include "kit/MP3AudioRecorder.h"
#include "kit/Mp3Encoder.h"
#include "kit/RecordView.h"

#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/SerialQueue.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "vendor/AudioSession.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include "support/TestSupport.h"

#include "kit/Mp3FileCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using vendor::AudioSession;

namespace {

// Puts a fake microphone and audio session in place before a test body runs and removes them after
// it. Recorders are locals of the test body, so they are created after SetUp and gone before
// TearDown takes the fakes away.
class Mp3Recorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        microphone = vendor::testing::installFakeMicrophone();
        session = vendor::testing::installFakeAudioSession();
        // The first figure is the average level and the second the peak, as the test of the levels
        // reads them back.
        microphone->setLevels(0.2, 0.4);
        QDir().mkpath(folder());
    }
    void TearDown() override
    {
        // The encoder's failure switch and the device profile are shared by the whole process, so
        // they are put back here, even after a test that stopped at a failed ASSERT.
        Mp3Encoder::failEncodesForTesting(0);
        vendor::testing::uninstallFakes();
        sys::Device::current().reset();
    }

    static QString folder() { return testsupport::appHome() + QStringLiteral("/voice"); }
    // The empty file a screen makes before each recording.
    static QUrl emptyFile(const QString &name)
    {
        const QString path = folder() + QLatin1Char('/') + name;
        QFile file(path);
        // Truncate clears what an earlier test left under the same name, so the frames counted
        // later come from this recording alone.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        return QUrl::fromLocalFile(path);
    }
    // Moves virtual time on and waits until the microphone's buffers have been handed over.
    void advanceTo(double seconds, int buffers)
    {
        // The two arguments count differently: seconds is added to the present virtual time, while
        // buffers is the total delivered so far, earlier recordings included. The wait runs in
        // real time, because moving the virtual clock alone does not show that the buffers have
        // arrived.
        sys::Clock::advance(seconds);
        ASSERT_TRUE(testsupport::waitUntil(
            [this, buffers] { return microphone->buffersDelivered() >= buffers; }));
    }
    void record(MP3AudioRecorder &recorder, int seconds)
    {
        // Read before the start, because the microphone's count runs on from one recording to the
        // next. A buffer holds one second, so record(recorder, 1) moves 1.5 s and expects one more
        // buffer. The extra half second keeps the clock clear of the moment a buffer falls due.
        // The target is the member url, which the test must set first.
        const int before = microphone->buffersDelivered();
        ASSERT_TRUE(recorder.startRecordToFile(url));
        advanceTo(seconds + 0.5, before + seconds);
    }

public:
    // These members are public because the rows of the failed starts reach them through a plain
    // Mp3Recorder reference. A test class derived from the fixture may not use protected members
    // that way.
    testsupport::VirtualClockScope clock;
    vendor::testing::FakeMicrophone *microphone = nullptr;
    vendor::testing::FakeAudioSession *session = nullptr;
    QUrl url;
};

// Collects the reports of a recorder. The callback keeps a pointer to this object, so it must stay
// in place while a report can still come. Once a report has come on another thread, offMain stays
// true.
struct Mp3Reports {
    QList<sys::Error> errors;
    bool offMain = false;
    MP3AudioRecorder::FinishCallback callback()
    {
        return [this](const sys::Error &error) {
            errors.append(error);
            if (!sys::isMainThread())
                offMain = true;
        };
    }
};

}  // namespace

TEST_F(Mp3Recorder, StopRecordsOneMoreSecondThenReportsAfterTheLastEncode)
{
    MP3AudioRecorder recorder;
    Mp3Reports reports;
    recorder.setFinishCallback(reports.callback());
    url = emptyFile(QStringLiteral("stop.mp3"));
    EXPECT_EQ(recorder.recordFormat().mBytesPerFrame, 2u);
    // One second is 44100 frames of 2 bytes, which makes 88200.
    EXPECT_EQ(recorder.computeRecordBufferSize(1), 88200u);

    ASSERT_TRUE(recorder.startRecordToFile(url));
    EXPECT_EQ(session->category(), AudioSession::kCategoryPlayAndRecord);
    EXPECT_EQ(session->outputOverride(), AudioSession::OutputOverride::Speaker);
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(microphone->bufferSize(), 88200);
    advanceTo(1.5, 1);

    // The clock stands at 1.5 s, so the stop falls due at 2.5 s. The second buffer comes at 2.0 s,
    // which is why the recorder still counts as recording here.
    recorder.stopRecord();
    EXPECT_TRUE(recorder.isRecording());
    // Within the stop second a new start fails and changes nothing.
    EXPECT_FALSE(recorder.startRecordToFile(emptyFile(QStringLiteral("other.mp3"))));
    // The refused start must not put the old category back, as the first recording still needs
    // this one.
    EXPECT_EQ(session->category(), AudioSession::kCategoryPlayAndRecord);
    advanceTo(0.6, 2);
    // At 1.5 + 0.6 = 2.1 s the second buffer is in, but the stop is not yet due.
    EXPECT_TRUE(reports.errors.isEmpty());
    sys::Clock::advance(0.5);
    // The clock is now at 2.6 s and the stop has fired. The report still has to wait for the last
    // encode on the recorder's queue, so it does not come within the clock's step.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reports.errors.size() == 1; }));
    EXPECT_TRUE(reports.errors.first().isNull());
    EXPECT_FALSE(reports.offMain);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(microphone->isRunning());

    const mp3check::Frames frames = mp3check::scan(mp3check::readAll(url.toLocalFile()));
    EXPECT_TRUE(frames.allVoiceFrames);
    EXPECT_FALSE(frames.hasId3);
    // Two seconds: the one before the stop and the one after it.
    EXPECT_GE(frames.count, mp3check::framesFor(2 * 44100));
    // The three extra frames leave room for what the encoder adds when it closes the file. The
    // half second recorded after the second buffer would be about 19 more frames of 1152 samples,
    // so it cannot be in the file.
    EXPECT_LE(frames.count, mp3check::framesFor(2 * 44100) + 3);

    // The category found at the start is back; the session stays active.
    EXPECT_EQ(session->category(), AudioSession::kCategorySoloAmbient);
    EXPECT_EQ(session->outputOverride(), AudioSession::OutputOverride::None);
    EXPECT_TRUE(session->isActive());
    // Gives a second report the chance to arrive before the count is checked again.
    testsupport::processEvents();
    EXPECT_EQ(reports.errors.size(), 1);
}

TEST_F(Mp3Recorder, CancelReportsNothingAndWithdrawsTheScheduledStop)
{
    MP3AudioRecorder recorder;
    Mp3Reports reports;
    recorder.setFinishCallback(reports.callback());
    url = emptyFile(QStringLiteral("cancel.mp3"));
    record(recorder, 1);
    recorder.stopRecord();
    // The stop is still a second away here, so the cancel has to end the recording and also take
    // back the pending stop.
    recorder.cancelRecord();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.isStopScheduled());

    // A new recording at once is not cut by the withdrawn stop.
    url = emptyFile(QStringLiteral("next.mp3"));
    ASSERT_TRUE(recorder.startRecordToFile(url));
    // The withdrawn stop would have fallen due one second after it was asked for. Moving 2.5 s on
    // goes well past that, so a stop still pending would have ended the new recording.
    sys::Clock::advance(2.5);
    testsupport::processEvents();
    EXPECT_TRUE(recorder.isRecording());
    recorder.cancelRecord();
    // The queue runs its jobs in order, so this empty one returns only when the work queued before
    // it is done. The events come after it, so that a report posted by that work would be seen,
    // and the file is complete when it is read.
    recorder.dataProcessQueue().sync([] {});
    testsupport::processEvents();
    EXPECT_TRUE(reports.errors.isEmpty());
    // The cancelled file keeps what was written, as whole frames.
    const mp3check::Frames frames = mp3check::scan(mp3check::readAll(url.toLocalFile()));
    EXPECT_TRUE(frames.allVoiceFrames);
    EXPECT_GT(frames.count, 0);
}

TEST_F(Mp3Recorder, FailedStartsLeaveTheSessionAsFound)
{
    struct Row {
        const char *label;
        std::function<void(Mp3Recorder &)> arrange;
    };
    const Row rows[] = {
        {"session refuses to activate",
            [](Mp3Recorder &t) { t.session->setActivationFails(true); }},
        {"microphone cannot start",
            [](Mp3Recorder &t) {
                t.microphone->setStartError(sys::Error(vendor::Microphone::kErrorDomain,
                    vendor::Microphone::StartFailed, QStringLiteral("no input")));
            }},
    };
    for (const Row &row : rows) {
        // Takes back what the row before arranged, so that the second row fails because of the
        // microphone and not because the session still refuses.
        session->reset();
        session->setActivationFails(false);
        microphone->setStartError(sys::Error());
        // Ambient is not the category that a recording finds by default in these tests. A recorder
        // that put back a fixed category instead of the one it found would fail here.
        session->setCategory(AudioSession::kCategoryAmbient);
        row.arrange(*this);
        MP3AudioRecorder recorder;
        EXPECT_FALSE(recorder.startRecordToFile(emptyFile(QStringLiteral("failed.mp3"))))
            << row.label;
        EXPECT_FALSE(recorder.isRecording()) << row.label;
        EXPECT_EQ(session->category(), AudioSession::kCategoryAmbient) << row.label;
        EXPECT_EQ(session->outputOverride(), AudioSession::OutputOverride::None) << row.label;
        EXPECT_FALSE(microphone->isRunning()) << row.label;
    }
}

TEST_F(Mp3Recorder, FileThatCannotBeOpenedStillGetsTheReport)
{
    MP3AudioRecorder recorder;
    Mp3Reports reports;
    recorder.setFinishCallback(reports.callback());
    // The folder does not exist, so the file cannot be opened. The start still succeeds, as record
    // checks, and the stop brings the usual report without an error.
    url = QUrl::fromLocalFile(folder() + QStringLiteral("/missing/voice.mp3"));
    record(recorder, 1);
    recorder.stopRecord();
    sys::Clock::advance(1.1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reports.errors.size() == 1; }));
    EXPECT_TRUE(reports.errors.first().isNull());
    // The recorder does not create the missing folder or file.
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
}

TEST_F(Mp3Recorder, EachRecordingStartsFromAFreshEncoder)
{
    MP3AudioRecorder recorder;
    Mp3Reports reports;
    recorder.setFinishCallback(reports.callback());
    url = emptyFile(QStringLiteral("loud.mp3"));
    microphone->setLevels(0.5, 0.5);
    record(recorder, 1);
    recorder.cancelRecord();
    // Kept because record takes its target from url, which the next recording changes.
    const QUrl loud = url;

    url = emptyFile(QStringLiteral("silent.mp3"));
    microphone->setLevels(0, 0);
    // The same recorder is used again on purpose: loud samples left in its encoder would come out
    // at the start of the silent file.
    record(recorder, 1);
    recorder.cancelRecord();
    // Cancelling leaves work on the queue, so both files are read only after it has run.
    recorder.dataProcessQueue().sync([] {});

    const QByteArray first = mp3check::readAll(loud.toLocalFile());
    const QByteArray second = mp3check::readAll(url.toLocalFile());
    // MP3 does not keep samples exactly, so the limits are wide: the loud file must go well above
    // 8000, and the silent one may show a little noise below 100.
    EXPECT_GT(mp3check::peakSample(first), 8000);
    // The loud samples the encoder held at the end of the first file are in the first file.
    EXPECT_LT(mp3check::peakSample(second), 100);
    EXPECT_TRUE(mp3check::scan(second).allVoiceFrames);
}

TEST_F(Mp3Recorder, AFailedEncodeWritesNothingAndEndsWithTheEncodingReport)
{
    MP3AudioRecorder recorder;
    Mp3Reports reports;
    recorder.setFinishCallback(reports.callback());
    url = emptyFile(QStringLiteral("broken.mp3"));
    record(recorder, 1);
    // The first buffer must be encoded before the size is taken and before failures are switched
    // on. Otherwise it could fail as well, or its bytes would count as added by the failed one.
    recorder.dataProcessQueue().sync([] {});
    const qint64 before = QFileInfo(url.toLocalFile()).size();

    Mp3Encoder::failEncodesForTesting(-1);
    // Moves from 1.5 s to 2.5 s, past the second buffer at 2.0 s, which is the first one to fail.
    // No stop is asked for: the failed encode itself ends the recording.
    advanceTo(1.0, 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reports.errors.size() == 1; }));
    const sys::Error error = reports.errors.first();
    // The message is in the domain and the code stays 0, so a caller has to read the domain to
    // learn the reason.
    EXPECT_EQ(error.domain, QStringLiteral("转码失败 原因：lame_encode_buffer returned -1"));
    EXPECT_EQ(error.code, 0);
    EXPECT_FALSE(recorder.isRecording());
    // The report can arrive while the queue still has the file to close, so the size is read only
    // after the queue is empty.
    recorder.dataProcessQueue().sync([] {});
    // The failed buffer added nothing; only the encoder's last frames closed the file.
    EXPECT_LE(QFileInfo(url.toLocalFile()).size() - before, 7200);
    EXPECT_TRUE(mp3check::scan(mp3check::readAll(url.toLocalFile())).allVoiceFrames);
    testsupport::processEvents();
    // The failure takes the place of the usual closing report, so ending the recording must not
    // add a second one.
    EXPECT_EQ(reports.errors.size(), 1);
}

TEST_F(Mp3Recorder, EncoderQualityFollowsTheDevice)
{
    struct Row {
        const char *machine;
        int quality;
    };
    // In LAME a lower number means better quality and more work, so the first two machines get the
    // cheaper setting.
    for (const Row &row : {Row{"iPhone3,1", 5}, Row{"iPod4,1", 5}, Row{"iPhone8,1", 2}}) {
        sys::Device::Profile profile = sys::Device::current().profile();
        profile.machine = QString::fromLatin1(row.machine);
        // The profile has to be set before the recorder is made, as each row reads the quality
        // straight after construction. Only the machine name changes; the rest of the profile is
        // kept.
        sys::Device::current().setProfile(profile);
        MP3AudioRecorder recorder;
        EXPECT_EQ(recorder.lameQuality(), row.quality) << row.machine;
    }
}

TEST_F(Mp3Recorder, LevelsAreReadWhileMeteredAndZeroWhenTheReadFails)
{
    MP3AudioRecorder recorder;
    RecordView view(ui::Rect(117.5, 130, 140, 140));
    view.setAudioResource(&recorder);

    // Nothing records: the read fails.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(recorder.peakPower(), 0.0);
    // A failed read shows up as a level of zero and one line on stderr, not as an error for the
    // caller.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error retrieving meter data\n");

    url = emptyFile(QStringLiteral("levels.mp3"));
    record(recorder, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(recorder.peakPower(), 0.0);  // metering is off
    ::testing::internal::GetCapturedStderr();
    // Metering can be switched on while recording, and the next read already gives the levels.
    ASSERT_TRUE(recorder.enableMetering(true));
    EXPECT_DOUBLE_EQ(recorder.peakPower(), 0.4);
    EXPECT_DOUBLE_EQ(recorder.averagePower(), 0.2);
    view.setVoiceImage();
    // The view reads the recorder at the moment of the call, so the picture changes only when
    // setVoiceImage is called again.
    EXPECT_EQ(view.recordAnimationView()->image(), ui::Image::named(QStringLiteral("ic_volume_6")));

    microphone->setLevelReadStatus(-66671);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(recorder.peakPower(), 0.0);
    ::testing::internal::GetCapturedStderr();
    view.setVoiceImage();
    // A failed read counts as silence: the view goes back to the first picture and does not keep
    // the last one.
    EXPECT_EQ(view.recordAnimationView()->image(), ui::Image::named(QStringLiteral("ic_volume_1")));
    recorder.cancelRecord();
}
