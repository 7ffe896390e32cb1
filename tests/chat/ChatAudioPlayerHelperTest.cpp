// The voice player of the chats against the local HTTP server and the scripted player.
#include "chat/ZQChatAudioPlayerHelper.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "im/core/NSErrorZQIM.h"
#include "kit/ZQAudioPlayer.h"
#include "sys/Singleton.h"
#include "sys/media/testing/FakeAudioPlayer.h"

#include "chat/ChatRowsTestSupport.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace chatrows;
using sys::testing::FakeAudioPlayer;

namespace {

// The helper under test is a shared instance that keeps state between calls, so the fixture pairs
// it with a fake player and a local server and drops it after each test. ends collects what the
// callbacks hear, in order.
class ChatVoicePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        loginOwner();
        FakeAudioPlayer::install(3.0);
        ASSERT_TRUE(server.start());
        server.routeReply(
            "GET", "/voice/ok.mp3", testsupport::Reply::text("ID3-voice", 200, "audio/mpeg"));
        testsupport::Reply slow = testsupport::Reply::text("ID3-slow", 200, "audio/mpeg");
        // The delay keeps this download open long enough for a stop or a second start to fall
        // inside it.
        slow.delayMs = 400;
        server.routeReply("GET", "/voice/slow.mp3", slow);
        server.routeReply("GET", "/voice/missing.mp3", testsupport::Reply::text("gone", 404));
        helper()->stopPlayer();
    }
    void TearDown() override
    {
        // The instance may still hold callbacks from record(), which point at this fixture, so it
        // must go before the fixture does.
        sys::Singleton<ZQChatAudioPlayerHelper>::reset();
        FakeAudioPlayer::uninstall();
    }
    static ZQChatAudioPlayerHelper *helper() { return ZQChatAudioPlayerHelper::sharedInstance(); }
    ZQChatAudioPlayerHelper::Callback record()
    {
        return [this](const sys::Error &error) { ends << error; };
    }
    IMMessagePtr received(const QString &path) { return voice(4, server.url(path).toString()); }
    // Empty both when no player exists and when the latest one is not playing, so waiting for a
    // non-empty path means waiting for playback to begin.
    static QString playingPath()
    {
        return FakeAudioPlayer::latest() && FakeAudioPlayer::latest()->isPlaying()
            ? FakeAudioPlayer::latest()->filePath()
            : QString();
    }

    testsupport::HttpTestServer server;
    QList<sys::Error> ends;
};

}  // namespace

TEST_F(ChatVoicePlayer, AReceivedVoiceDownloadsOnceThenPlaysFromTheCacheAlsoAfterARestart)
{
    const IMMessagePtr m = received(QStringLiteral("/voice/ok.mp3"));
    const QString local = ZQChatAudioPlayerHelper::localFilePathWithMessage(m);
    EXPECT_TRUE(local.endsWith(QStringLiteral("/Chat/Audio/%1.mp3").arg(m->rowid)));
    helper()->startPlayerWithMessage(m, record());
    // The message is current from the start call on, before its download has finished.
    EXPECT_TRUE(helper()->isPlayerWithMessage(m));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !playingPath().isEmpty(); }));
    // Canonical paths resolve links, so two spellings of the same file compare equal.
    EXPECT_EQ(QFileInfo(playingPath()).canonicalFilePath(), QFileInfo(local).canonicalFilePath());
    EXPECT_EQ(server.requestCount(QStringLiteral("/voice/ok.mp3")), 1);
    FakeAudioPlayer::latest()->finish(true);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends[0].isNull());
    EXPECT_FALSE(helper()->isPlayerWithMessage(m));

    // A new helper (the app restarted) finds the file.
    sys::Singleton<ZQChatAudioPlayerHelper>::reset();
    helper()->startPlayerWithMessage(m, record());
    // There is no waiting here: a cached file starts playing within the call itself, and the
    // request count stays at 1.
    EXPECT_FALSE(playingPath().isEmpty());
    EXPECT_EQ(server.requestCount(QStringLiteral("/voice/ok.mp3")), 1);

    // A file that vanished from the cache is downloaded again.
    helper()->stopPlayerWithMessage(m);
    QFile::remove(local);
    helper()->startPlayerWithMessage(m, record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !playingPath().isEmpty(); }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/voice/ok.mp3")), 2);
}

TEST_F(ChatVoicePlayer, TapsDuringADownloadStopItAndNeverStartASecondOne)
{
    const IMMessagePtr m = received(QStringLiteral("/voice/slow.mp3"));
    helper()->startPlayerWithMessage(m, record());
    // Stopping only after the server has seen the request makes sure that the download is under
    // way.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 1; }));
    // Second tap: no longer current, and the finished download does not play.
    helper()->stopPlayerWithMessage(m);
    EXPECT_FALSE(helper()->isPlayerWithMessage(m));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return QFileInfo::exists(ZQChatAudioPlayerHelper::localFilePathWithMessage(m)); }));
    // The file can exist before the helper has handled the end of the download, so pending events
    // must run before silence proves anything.
    testsupport::processEvents();
    EXPECT_TRUE(playingPath().isEmpty());
    // A stop during a download is not reported, unlike stopPlayer() during playback, which calls
    // back with a null error.
    EXPECT_TRUE(ends.isEmpty());

    // Third tap before a download ends starts none of its own and plays when the first ends.
    const IMMessagePtr other = received(QStringLiteral("/voice/slow.mp3"));
    helper()->startPlayerWithMessage(other, record());
    helper()->stopPlayerWithMessage(other);
    helper()->startPlayerWithMessage(other, record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !playingPath().isEmpty(); }));
    // One request belongs to the earlier message and one to this one, although both have the same
    // address. A restart that fetched again would make it 3.
    EXPECT_EQ(server.requestCount(QStringLiteral("/voice/slow.mp3")), 2);
    EXPECT_TRUE(helper()->isPlayerWithMessage(other));
}

TEST_F(ChatVoicePlayer, StartingADownloadStopsThePlayingVoiceAtOnce)
{
    const IMMessagePtr first = received(QStringLiteral("/voice/ok.mp3"));
    helper()->startPlayerWithMessage(first, record());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !playingPath().isEmpty(); }));
    FakeAudioPlayer *firstPlayer = FakeAudioPlayer::latest();
    const IMMessagePtr second = received(QStringLiteral("/voice/slow.mp3"));
    helper()->startPlayerWithMessage(second, record());
    EXPECT_TRUE(!FakeAudioPlayer::latest() || !firstPlayer || !firstPlayer->isPlaying());
    EXPECT_TRUE(helper()->isPlayerWithMessage(second));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !playingPath().isEmpty(); }));
    EXPECT_TRUE(helper()->isPlayerWithMessage(second));
    // A voice that is replaced by another gets no callback, so a caller must not rely on one to
    // reset its state.
    EXPECT_TRUE(ends.isEmpty());
}

TEST_F(ChatVoicePlayer, AnOwnVoicePlaysItsCachedFileWithoutADownload)
{
    const QString name = QStringLiteral("audio_787000000.mp3");
    const QString path = ZQChatFileCacheManager::audioCachePathWithName(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3-own");
    file.close();
    // The remote address would work too, so a request count of 0 shows that the cached file comes
    // first.
    const IMMessagePtr own = voice(2, server.url(QStringLiteral("/voice/ok.mp3")).toString(), true);
    std::static_pointer_cast<IMAudioMessageBody>(own->messageBody)->file
        = ZQChatFileCacheManager::audioCacheRelativePathWithName(name);
    helper()->startPlayerWithMessage(own, record());
    EXPECT_EQ(QFileInfo(playingPath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(server.requestCount(), 0);
    // Stopping (leaving the chat, starting to record) tells the callback with no error.
    helper()->stopPlayer();
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends[0].isNull());
    EXPECT_TRUE(playingPath().isEmpty());
}

TEST_F(ChatVoicePlayer, FailuresEndTheCurrentMessageBeforeTheCallbackHearsThem)
{
    // Starts as true so that a callback that never ran cannot pass for the right order.
    bool currentAtCallback = true;
    IMMessagePtr m = received(QStringLiteral("/voice/missing.mp3"));
    auto watch = [&](const IMMessagePtr &msg) {
        // msg is copied into the callback because m is reassigned for the later cases, while the
        // flag and the helper are looked at when the callback runs.
        return [&, msg](const sys::Error &error) {
            currentAtCallback = helper()->isPlayerWithMessage(msg);
            ends << error;
        };
    };
    helper()->startPlayerWithMessage(m, watch(m));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_FALSE(ends[0].isNull());
    EXPECT_FALSE(currentAtCallback);
    // A failed download leaves no entry behind, and the body of the 404 answer is not kept as a
    // voice file.
    EXPECT_FALSE(
        helper()->downloadAudioDic().contains(ZQChatAudioPlayerHelper::downKeyStrWithMessage(m)));
    EXPECT_FALSE(QFileInfo::exists(ZQChatAudioPlayerHelper::localFilePathWithMessage(m)));

    // Only http and https addresses are fetched; others are missing files.
    ends.clear();
    m = voice(2, QStringLiteral("ftp://files.test/a.mp3"));
    helper()->startPlayerWithMessage(m, watch(m));
    // The refusal comes within the start call, so no wait is needed; the request count of 1 below
    // is still the one for the missing file.
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(NSErrorZQIM::zqim_Reason(ends[0]), QStringLiteral("文件不存在"));
    EXPECT_FALSE(currentAtCallback);
    EXPECT_EQ(server.requestCount(), 1);

    // A player failure: domain "ZQChat", code 100, the player's reason.
    ends.clear();
    m = received(QStringLiteral("/voice/ok.mp3"));
    helper()->startPlayerWithMessage(m, watch(m));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !playingPath().isEmpty(); }));
    // The player's own domain and code, here AVFoundation and 3, do not reach the callback as they
    // are; the helper reports ZQChat and 100 with a reason.
    FakeAudioPlayer::latest()->failDecoding(
        sys::Error("AVFoundation", 3, "bad frame", "bad frame"));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends[0].is(QStringLiteral("ZQChat"), 100));
    EXPECT_FALSE(ends[0].failureReason.isEmpty());
    EXPECT_FALSE(currentAtCallback);

    // Other types are ignored.
    ends.clear();
    helper()->startPlayerWithMessage(text(QStringLiteral("hi")), watch(m));
    EXPECT_TRUE(ends.isEmpty());
    // An ignored message does not become the current one either.
    EXPECT_EQ(helper()->message(), nullptr);
}
