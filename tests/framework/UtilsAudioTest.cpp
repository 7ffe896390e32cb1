#include "framework/UtilsAudio.h"

#include "sys/Bundle.h"
#include "sys/media/AudioPlayer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
struct RecordingAudioDelegate final : sys::AudioPlayerDelegate {
    int decodeErrors = 0;
    void audioPlayerDecodeErrorDidOccur(sys::AudioPlayer &, const sys::Error &) override
    {
        ++decodeErrors;
    }
};
}  // namespace

TEST(UtilsAudio, PlayersOfBundleSoundsWithTheirDelegate)
{
    const QString dir = testsupport::appHome() + "/sounds";
    QDir().mkpath(dir);
    QFile bad(dir + "/broken.mp3");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not audio at all");
    bad.close();
    sys::Bundle::setResourcePath(dir);

    QObject context;
    RecordingAudioDelegate delegate;
    EXPECT_EQ(UtilsAudio::createAudioPlayer("missing", "caf", &delegate, &context), nullptr);

    std::unique_ptr<sys::AudioPlayer> player
        = UtilsAudio::createAudioPlayer("broken", "mp3", &delegate, &context);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->delegate(), &delegate);
    // Players skip playback on a machine without an audio output; this file fails in the
    // decoder, before any output is written, so the test claims one to reach it.
    sys::AudioPlayer::setOutputDeviceProbe([] { return true; });
    player->play();
    EXPECT_TRUE(testsupport::waitUntil([&] { return delegate.decodeErrors > 0; }, 10000));
    sys::AudioPlayer::setOutputDeviceProbe(nullptr);
    sys::Bundle::setResourcePath({});
}
