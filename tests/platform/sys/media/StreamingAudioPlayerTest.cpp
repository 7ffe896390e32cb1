// The streaming player: which addresses may play, how its fetch fails (a missing sound, a
// certificate that does not verify), and the scripted player's time observers.
#include "sys/media/StreamingAudioPlayer.h"
#include "sys/media/AudioPlayer.h"
#include "sys/media/testing/FakeStreamingAudioPlayer.h"

#include "sys/Clock.h"
#include "sys/HttpClient.h"

#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using sys::StreamingAudioPlayer;
using sys::testing::FakeStreamingAudioPlayer;

namespace {

// Plays `url` on the real player and answers the failure it reports (null when none came).
sys::Error streamingPlayerFailure(const QUrl &url)
{
    std::unique_ptr<StreamingAudioPlayer> player = StreamingAudioPlayer::create(url);
    // A refused address gives a null player, so an error of the helper's own is answered instead
    // of calling through the null pointer.
    if (!player)
        return sys::Error(QStringLiteral("test"), -1, QStringLiteral("no player"));
    sys::Error failure;
    bool failed = false;
    // Declared after the two variables the handler writes, so it is destroyed before them and
    // takes the connection along; no late failure can write to a dead local.
    QObject context;
    QObject::connect(
        player.get(), &StreamingAudioPlayer::failedToPlay, &context, [&](const sys::Error &error) {
            failure = error;
            failed = true;
        });
    player->play();
    // The result is ignored on purpose: when the wait runs out, `failure` is still the empty
    // error, and the caller's check of its domain and code fails.
    testsupport::waitUntil([&] { return failed; });
    return failure;
}

// Moves the virtual time first and runs the event loop after it, so that ticks that came due are
// delivered before the caller counts them. The caller needs a VirtualClockScope.
void streamingPlayerAdvance(double seconds)
{
    sys::Clock::advance(seconds);
    testsupport::processEvents();
}

}  // namespace

TEST(StreamingAudioPlayer, OnlyWebAddressesPlay)
{
    const struct {
        const char *url;
        bool playable;
    } table[] = {
        {"http://127.0.0.1/v.mp3", true},
        {"https://cdn.example.com/voice/1.mp3", true},
        {"HTTPS://cdn.example.com/1.mp3", true},
        {"file:///etc/hosts", false},
        {"ftp://example.com/v.mp3", false},
        {"data:audio/mp3;base64,AAAA", false},
        {"voice/1.mp3", false},
        {"http:///v.mp3", false},
        {"", false},
    };
    // With the fake in place no real player is built, and create's answer depends on the address
    // alone.
    FakeStreamingAudioPlayer::install();
    for (const auto &row : table) {
        SCOPED_TRACE(row.url);
        const QUrl url(QString::fromLatin1(row.url));
        EXPECT_EQ(StreamingAudioPlayer::isPlayableUrl(url), row.playable);
        EXPECT_EQ(StreamingAudioPlayer::create(url) != nullptr, row.playable)
            << "the check comes before any factory";
    }
    FakeStreamingAudioPlayer::uninstall();
}

TEST(StreamingAudioPlayer, FetchFailuresAreReportedAndCertificatesVerified)
{
    // No reply is set up on this server, so the request for the sound fails at the HTTP level
    // although the connection works.
    testsupport::HttpTestServer plain;
    ASSERT_TRUE(plain.start());
    const sys::Error missing = streamingPlayerFailure(plain.url(QStringLiteral("/missing.mp3")));
    EXPECT_TRUE(missing.is(StreamingAudioPlayer::kErrorDomain, StreamingAudioPlayer::kLoadFailed))
        << qPrintable(missing.description());
    // Exactly one request: the failed fetch is not tried again.
    ASSERT_EQ(plain.requests().size(), 1);
    EXPECT_EQ(plain.requests().front().path, QStringLiteral("/missing.mp3"));

    // A self-signed server is refused even when the app's shared client was relaxed.
    const testsupport::TestCertificate cert = testsupport::makeSelfSignedCertificate();
    ASSERT_FALSE(cert.isNull());
    testsupport::HttpTestServer secure;
    ASSERT_TRUE(secure.startTls(cert.certificate, cert.key));
    // Each path gets a good reply with an audio type, so the certificate is the one thing left
    // that can make this play fail.
    secure.setFallback([](const testsupport::RecordedRequest &) {
        return testsupport::Reply::text("ID3", 200, "audio/mpeg");
    });
    // Relaxed only around this one play and made strict again before the check, so that a failed
    // expectation cannot leave the shared client relaxed for later tests.
    sys::HttpClient::shared()->setAllowInvalidCertificates(true);
    const sys::Error untrusted = streamingPlayerFailure(secure.url(QStringLiteral("/v.mp3")));
    sys::HttpClient::shared()->setAllowInvalidCertificates(false);
    EXPECT_TRUE(untrusted.is(StreamingAudioPlayer::kErrorDomain, StreamingAudioPlayer::kLoadFailed))
        << qPrintable(untrusted.description());
}

// Without an audio output the fetched sound is not handed to Qt's player, which would crash
// writing to no device: the play fails instead.
TEST(StreamingAudioPlayer, WithoutAnOutputDeviceTheFetchedSoundFails)
{
    // The probe is shared by both kinds of player. It is set back as soon as the failure is in
    // hand, before the expectation.
    sys::AudioPlayer::setOutputDeviceProbe([] { return false; });
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    // The fetch itself succeeds, so the expected code is kNoOutputDevice and not kLoadFailed: the
    // device is asked about after the sound has arrived.
    server.setFallback([](const testsupport::RecordedRequest &) {
        return testsupport::Reply::text("ID3", 200, "audio/mpeg");
    });
    const sys::Error failure = streamingPlayerFailure(server.url(QStringLiteral("/v.mp3")));
    sys::AudioPlayer::setOutputDeviceProbe(nullptr);
    EXPECT_TRUE(
        failure.is(StreamingAudioPlayer::kErrorDomain, StreamingAudioPlayer::kNoOutputDevice))
        << qPrintable(failure.description());
}

TEST(StreamingAudioPlayer, TimeObserversRunOnlyWhilePlaying)
{
    testsupport::VirtualClockScope clock;
    FakeStreamingAudioPlayer::install();
    std::unique_ptr<StreamingAudioPlayer> player
        = StreamingAudioPlayer::create(QUrl(QStringLiteral("http://h/v.mp3")));
    ASSERT_TRUE(player);
    QObject context;
    QList<double> ticks;
    // The token is the handle for removeTimeObserver below. The interval is 0.5 seconds of playing
    // time.
    const int token = player->addPeriodicTimeObserver(
        0.5, &context, [&ticks](double seconds) { ticks.append(seconds); });
    // Two intervals pass on the clock, but the player has not started, so the time must not be
    // made up for later either.
    streamingPlayerAdvance(1.2);
    EXPECT_TRUE(ticks.isEmpty()) << "nothing before play";
    player->play();
    // 1.2 seconds of playing hold two full intervals, at 0.5 and 1.0, and 0.2 is left over.
    streamingPlayerAdvance(1.2);
    EXPECT_EQ(ticks.size(), 2);
    player->pause();
    // Paused time brings no ticks, although another two intervals go by.
    streamingPlayerAdvance(1.2);
    EXPECT_EQ(ticks.size(), 2);
    player->play();
    // One more tick either way: counted from the position, 1.2 plus 0.6 is 1.8 and passes 1.5;
    // counted from the resume, 0.6 holds one interval of 0.5.
    streamingPlayerAdvance(0.6);
    EXPECT_EQ(ticks.size(), 3);
    // Removed while the player is still playing, so the silence that follows comes from the
    // removal and not from a pause.
    player->removeTimeObserver(token);
    streamingPlayerAdvance(1.2);
    EXPECT_EQ(ticks.size(), 3);
    EXPECT_EQ(player->timeObserverCount(), 0);
    FakeStreamingAudioPlayer::uninstall();
}

// The app's own recordings play through createForFile only; the file is read without the
// network and reaches the same checks as a fetched sound.
TEST(StreamingAudioPlayer, OnlyAReadableFileOfTheAppPlaysFromDisk)
{
    const QString path = testsupport::appHome() + QStringLiteral("/greeting.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3");
    file.close();
    EXPECT_FALSE(StreamingAudioPlayer::createForFile(QString()));
    EXPECT_FALSE(StreamingAudioPlayer::createForFile(path + QStringLiteral(".missing")));
    // The path exists but is a directory, which is refused like a missing file.
    EXPECT_FALSE(StreamingAudioPlayer::createForFile(testsupport::appHome()));

    // Stays in force until the wait below is over, because the device is asked about after play()
    // and not when the player is created.
    sys::AudioPlayer::setOutputDeviceProbe([] { return false; });
    std::unique_ptr<StreamingAudioPlayer> player = StreamingAudioPlayer::createForFile(path);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->url(), QUrl::fromLocalFile(path));
    // Creating the player does not make it ready, even for a file that is already on the disk.
    EXPECT_FALSE(player->isReadyToPlay());
    sys::Error failure;
    QObject context;
    QObject::connect(player.get(), &StreamingAudioPlayer::failedToPlay, &context,
        [&failure](const sys::Error &error) { failure = error; });
    player->play();
    // An empty error converts to false, so the wait ends with the first real failure.
    EXPECT_TRUE(testsupport::waitUntil([&failure] { return bool(failure); }));
    sys::AudioPlayer::setOutputDeviceProbe(nullptr);
    EXPECT_TRUE(
        failure.is(StreamingAudioPlayer::kErrorDomain, StreamingAudioPlayer::kNoOutputDevice))
        << qPrintable(failure.description());
    QFile::remove(path);
}
