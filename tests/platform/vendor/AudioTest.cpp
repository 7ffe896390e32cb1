/*
 * Checks the audio session, microphones, camera sources and file recorder without real hardware,
 * mostly by putting a fake in place and moving a virtual clock by hand, so that buffers, frames
 * and recorded bytes come out in exact numbers. The session, the shared microphone, the camera
 * factory and an environment variable belong to the whole process. Tests that change them
 * therefore put them back at their end, or the next test would start from leftover state.
 * Microphone buffers arrive on another thread and are waited for, while camera frames are counted
 * straight after the clock moves.
 */
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "vendor/AudioFileRecorder.h"
#include "vendor/AudioSession.h"
#include "vendor/CameraSource.h"
#include "vendor/Microphone.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace vendor;

// The session is shared, so it is reset first to make the default category checkable whatever ran
// before, and again at the end for the tests that follow.
TEST(AudioSessionTest, KeepsWhatWasSet)
{
    AudioSession &session = AudioSession::shared();
    session.reset();
    EXPECT_EQ(session.category(), AudioSession::kCategorySoloAmbient);
    session.setCategory(AudioSession::kCategoryPlayAndRecord);
    session.setOutputOverride(AudioSession::OutputOverride::Speaker);
    session.setActive(true);
    EXPECT_EQ(session.category(), AudioSession::kCategoryPlayAndRecord);
    EXPECT_EQ(session.outputOverride(), AudioSession::OutputOverride::Speaker);
    EXPECT_TRUE(session.isActive());

    // The permission is not kept by the session: changing the status in the fake shows in the very
    // next read.
    vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
    EXPECT_EQ(session.recordPermission(), AudioSession::RecordPermission::Undetermined);
    permissions->setStatus(PermissionKind::Microphone, PermissionStatus::Denied);
    EXPECT_EQ(session.recordPermission(), AudioSession::RecordPermission::Denied);
    vendor::testing::uninstallFakes();
    session.reset();
}

TEST(FakeMicrophoneTest, BuffersArePacedByVirtualTimeAndStopAtStop)
{
    testsupport::VirtualClockScope clock;
    vendor::testing::FakeMicrophone *mic = vendor::testing::installFakeMicrophone();
    Microphone &microphone = Microphone::shared();
    microphone.setFormat({8000, 1});
    microphone.setBufferSize(1600);  // 800 samples: 0.1 s
    mic->setLevels(0.25, 0.5);

    std::mutex mutex;
    QList<QByteArray> buffers;
    // Starts true and is only ever cleared, so a single buffer delivered on the main thread is
    // enough to fail the test.
    std::atomic<bool> offMainThread{true};
    QThread *main = QThread::currentThread();
    // The handler holds references to this test's locals and runs on another thread, hence the
    // lock here and in count(), and its removal before the test returns.
    microphone.setBufferHandler([&](const QByteArray &pcm) {
        if (QThread::currentThread() == main)
            offMainThread = false;
        std::lock_guard lock(mutex);
        buffers.append(pcm);
    });
    auto count = [&] {
        std::lock_guard lock(mutex);
        return buffers.size();
    };

    ASSERT_TRUE(microphone.start().isNull());
    // With the clock standing still, starting alone must deliver nothing.
    testsupport::processEvents();
    EXPECT_EQ(count(), 0);
    // 0.35 s covers three whole buffers of 0.1 s; the remaining 0.05 s must not come out as a
    // short fourth one.
    sys::Clock::advance(0.35);
    ASSERT_TRUE(testsupport::waitUntil([&] { return count() == 3; }));
    EXPECT_TRUE(offMainThread);
    {
        std::lock_guard lock(mutex);
        for (const QByteArray &pcm : std::as_const(buffers))
            EXPECT_EQ(pcm.size(), 1600);
        const auto *samples = reinterpret_cast<const qint16 *>(buffers.constFirst().constData());
        // The peak level of 0.5 on the 16-bit scale is 0.5 * 32768 = 16384; the sign of the first
        // sample is left open.
        EXPECT_EQ(qAbs(int(samples[0])), 16384);
    }
    EXPECT_DOUBLE_EQ(microphone.averageLevel(), 0.25);
    EXPECT_DOUBLE_EQ(microphone.peakLevel(), 0.5);

    microphone.stop();
    // A running input would make ten more buffers in this second.
    sys::Clock::advance(1.0);
    testsupport::processEvents();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(mic->buffersMade(), 3);
    microphone.setBufferHandler(nullptr);
    vendor::testing::uninstallFakes();
}

TEST(QtMicrophoneTest, StartFailsWithoutAnInputDevice)
{
    QtMicrophone microphone{QtMicrophone::Input::None};
    const sys::Error error = microphone.start();
    EXPECT_TRUE(error.is(Microphone::kErrorDomain, Microphone::NoInputDevice));
    EXPECT_FALSE(microphone.isRunning());
}

TEST(CameraSourceTest, StillSourceRepeatsItsPictureOnTheClock)
{
    testsupport::VirtualClockScope clock;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    StillImageSource source(picture, 10);
    EXPECT_EQ(source.kind(), CameraSource::Kind::StillImage);
    QList<QImage> frames;
    // Frames have to arrive within advance() itself, as the count is read right after it: at 10 a
    // second, 0.35 s gives 3.
    QObject::connect(&source, &CameraSource::frameReady, &source,
        [&frames](const QImage &frame) { frames.append(frame); });
    ASSERT_TRUE(source.start().isNull());
    sys::Clock::advance(0.35);
    EXPECT_EQ(frames.size(), 3);
    EXPECT_EQ(frames.constFirst(), picture);
    source.stop();
    sys::Clock::advance(1);
    EXPECT_EQ(frames.size(), 3);
    // Without a camera the default source is the still one, never a pretend camera.
    if (!CameraSource::isCameraAvailable()) {
        EXPECT_EQ(CameraSource::create()->kind(), CameraSource::Kind::StillImage);
    }
}

TEST(CameraSourceTest, StandInPictureAndFactoryComeBeforeTheCamera)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = folder.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(picture.save(path));
    qputenv(CameraSource::kPictureEnvironment, path.toUtf8());
    std::unique_ptr<CameraSource> fromPicture = CameraSource::create();
    ASSERT_EQ(fromPicture->kind(), CameraSource::Kind::StillImage);
    // The cast relies on the kind asserted just above. PNG is lossless, so the loaded picture can
    // be compared with the saved one.
    EXPECT_EQ(static_cast<StillImageSource *>(fromPicture.get())->picture(), picture);
    EXPECT_TRUE(CameraSource::isFrameSourceAvailable());
    // A factory wins over the picture; without either only a real camera counts.
    int made = 0;
    // The picture variable is still set here, so one call counted in made shows that the factory
    // is asked first. It refers to a local and must be taken out before the test ends.
    CameraSource::setFactory([&made](bool) {
        ++made;
        return std::make_unique<StillImageSource>();
    });
    EXPECT_TRUE(CameraSource::create());
    EXPECT_EQ(made, 1);
    CameraSource::setFactory(nullptr);
    qunsetenv(CameraSource::kPictureEnvironment);
    EXPECT_EQ(CameraSource::isFrameSourceAvailable(), CameraSource::isCameraAvailable());
}

TEST(FakeMicrophoneTest, LevelReadsNeedARunningMeteredInput)
{
    testsupport::VirtualClockScope clock;
    vendor::testing::FakeMicrophone *mic = vendor::testing::installFakeMicrophone();
    Microphone &microphone = Microphone::shared();
    mic->setLevels(0.25, 0.5);
    double average = -1;
    double peak = -1;
    EXPECT_FALSE(microphone.setMeteringEnabled(true));
    EXPECT_EQ(microphone.readLevels(&average, &peak), Microphone::LevelNotRunning);

    ASSERT_TRUE(microphone.start().isNull());
    EXPECT_EQ(microphone.readLevels(&average, &peak), Microphone::LevelNotMetering);
    // A refused read leaves the caller's value as it was, here the -1 set at the start.
    EXPECT_EQ(peak, -1.0);
    ASSERT_TRUE(microphone.setMeteringEnabled(true));
    EXPECT_EQ(microphone.readLevels(&average, &peak), Microphone::LevelRead);
    EXPECT_EQ(average, 0.25);
    EXPECT_EQ(peak, 0.5);
    // A status set in the fake reaches the caller unchanged instead of being mapped to one of the
    // Level values.
    mic->setLevelReadStatus(-66671);
    EXPECT_EQ(microphone.readLevels(&average, &peak), -66671);
    mic->setLevelReadStatus(0);

    // A stop ends the metering with the input; the next start begins without it.
    microphone.stop();
    ASSERT_TRUE(microphone.start().isNull());
    EXPECT_FALSE(microphone.isMeteringEnabled());
    microphone.stop();
    vendor::testing::uninstallFakes();
}

TEST(AudioFileRecorderTest, WritesTheHeaderAndStopsAtItsLength)
{
    testsupport::VirtualClockScope clock;
    vendor::testing::FakeMicrophone *mic = vendor::testing::installFakeMicrophone();
    mic->setLevels(0.1, 0.2);
    // The folder has to exist beforehand: create() fails on a missing one, as the first case below
    // shows.
    QDir().mkpath(testsupport::appHome());
    const QString path = testsupport::appHome() + QStringLiteral("/take.caf");
    AudioFileRecorder::Settings settings;
    settings.sampleRate = 8000;

    struct Ends final : AudioFileRecorderDelegate {
        // A list rather than a flag, so that a second finish notice would show up in the
        // comparison.
        QList<bool> finished;
        void audioRecorderDidFinishRecording(AudioFileRecorder &, bool ok) override
        {
            finished.append(ok);
        }
    } ends;
    QObject context;
    sys::Error error;
    EXPECT_EQ(AudioFileRecorder::create(QStringLiteral("/no/such/folder/x.caf"), settings, &error),
        nullptr);
    EXPECT_TRUE(error.is(AudioFileRecorder::kErrorDomain, AudioFileRecorder::CannotCreateFile));
    EXPECT_FALSE(error.failureReason.isEmpty());

    std::unique_ptr<AudioFileRecorder> recorder = AudioFileRecorder::create(path, settings, &error);
    ASSERT_NE(recorder, nullptr);
    recorder->setDelegate(&ends, &context);
    ASSERT_TRUE(recorder->recordForDuration(0.25));
    EXPECT_FALSE(recorder->recordForDuration(1));  // already recording
    // Twice the asked length passes, so the recorder has to cut off the surplus itself.
    sys::Clock::advance(0.5);
    ASSERT_TRUE(testsupport::waitUntil([&ends] { return !ends.finished.isEmpty(); }));
    EXPECT_EQ(ends.finished, QList<bool>{true});
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 0.25);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 0.25 s at 8000 samples a second is 2000 samples of 2 bytes, so the header must announce 4000
    // bytes and the whole file measure 4068.
    EXPECT_EQ(bytes.left(68), AudioFileRecorder::cafHeader(settings, 2000 * 2));
    EXPECT_EQ(bytes.size(), 68 + 2000 * 2);
    file.close();
    EXPECT_TRUE(recorder->deleteRecording());
    EXPECT_FALSE(QFile::exists(path));
    vendor::testing::uninstallFakes();
}
