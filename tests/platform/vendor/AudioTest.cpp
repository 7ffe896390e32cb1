#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "vendor/AudioSession.h"
#include "vendor/CameraSource.h"
#include "vendor/Microphone.h"
#include "vendor/testing/FakeMicrophone.h"
#include "vendor/testing/Fakes.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace vendor;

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
    std::atomic<bool> offMainThread{true};
    QThread *main = QThread::currentThread();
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
    testsupport::processEvents();
    EXPECT_EQ(count(), 0);
    sys::Clock::advance(0.35);
    ASSERT_TRUE(testsupport::waitUntil([&] { return count() == 3; }));
    EXPECT_TRUE(offMainThread);
    {
        std::lock_guard lock(mutex);
        for (const QByteArray &pcm : std::as_const(buffers))
            EXPECT_EQ(pcm.size(), 1600);
        const auto *samples = reinterpret_cast<const qint16 *>(buffers.constFirst().constData());
        EXPECT_EQ(qAbs(int(samples[0])), 16384);
    }
    EXPECT_DOUBLE_EQ(microphone.averageLevel(), 0.25);
    EXPECT_DOUBLE_EQ(microphone.peakLevel(), 0.5);

    microphone.stop();
    sys::Clock::advance(1.0);
    testsupport::processEvents();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(mic->buffersMade(), 3);
    microphone.setBufferHandler(nullptr);
    vendor::testing::uninstallFakes();
}

TEST(QtMicrophoneTest, StartFailsWithoutAnInputDevice)
{
    QtMicrophone microphone{QAudioDevice()};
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
