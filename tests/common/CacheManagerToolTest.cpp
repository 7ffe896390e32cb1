/*
 * Measures and clears cached files through two tools: one covers the video and audio folders in
 * tmp plus an image loader's cache, the other all of tmp. Sizes are in megabytes and come from a
 * direct call or from a callback. The callback forms do their work on a background queue and
 * report on the main thread, so tests must run the event loop until the answer arrives. The tests
 * use the real tmp folder, which is why it is emptied before use.
 */
#include "common/ZQCFCacheManagerTool.h"
#include "common/ZQCacheManagerTool.h"
#include "common/ZQFileManagerTool.h"

#include "support/TestSupport.h"
#include "sys/ConcurrentQueue.h"
#include "sys/DiskCache.h"
#include "sys/Dispatch.h"
#include "sys/ImageLoader.h"
#include "sys/MemoryCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Turns bytes into the tools' unit: 524288 bytes are 0.5.
constexpr double kMegabyte = 1048576.0;

void writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT needs a function returning void, and a failure leaves only this helper. The file is
    // closed on return, so its full size can be measured straight away.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

void emptyTmp()
{
    // This removes the folder itself along with its contents, so it has to be made again.
    QDir(ZQFileManagerTool::tmpDir()).removeRecursively();
    QDir().mkpath(ZQFileManagerTool::tmpDir());
}

// Lets every background job finish and every completion it queued run.
void drainBackground()
{
    // Jobs first, events second: a job queues its completion as it ends, so the other order could
    // leave completions unrun.
    sys::ConcurrentQueue::global().waitForDone();
    testsupport::processEvents();
}

// A cache tool over an image loader of its own, with empty tmp folders.
class CacheManagerToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emptyTmp();
        _loader = std::make_unique<sys::ImageLoader>(QStringLiteral("cache-tool-test"));
        // The disk cache is kept under a name and can still hold entries from an earlier run,
        // which would spoil the size checks.
        _loader->diskCache().removeAll();
        _loader->clearMemory();
        _tool = std::make_unique<ZQCacheManagerTool>(_loader.get());
    }
    void TearDown() override
    {
        // Background jobs may still be using the tool and the loader, so they finish before either
        // is destroyed. The tool holds a plain pointer to the loader and therefore goes first.
        drainBackground();
        _tool.reset();
        _loader.reset();
    }

    std::unique_ptr<sys::ImageLoader> _loader;
    std::unique_ptr<ZQCacheManagerTool> _tool;
};

}  // namespace

TEST_F(CacheManagerToolTest, SavePathsMakeTheirFolderAndRefuseEscapingNames)
{
    const QString video = _tool->getVideoFileSavePath("clip.mp4");
    EXPECT_EQ(video, ZQFileManagerTool::tmpDir() + "Videos/clip.mp4");
    EXPECT_TRUE(QFileInfo(ZQFileManagerTool::tmpDir() + "Videos").isDir());
    EXPECT_EQ(
        _tool->getAudioFileSavePath("voice.mp3"), ZQFileManagerTool::tmpDir() + "Audios/voice.mp3");
    // A name that climbs out of the folder gives null, as does an empty one.
    EXPECT_TRUE(_tool->getVideoFileSavePath("../../Documents/x").isNull());
    EXPECT_TRUE(_tool->getAudioFileSavePath(QString()).isNull());
}

TEST_F(CacheManagerToolTest, EmptyCachesMeasureZero)
{
    EXPECT_EQ(_tool->getCacheFileSize(), 0.0);
    // An optional tells "not measured yet" from a measured size of 0.0.
    std::optional<double> measured;
    _tool->getCacheFileSize(nullptr, [&measured](double size) { measured = size; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return measured.has_value(); }));
    EXPECT_EQ(*measured, 0.0);
}

TEST_F(CacheManagerToolTest, SizesAddFoldersAndImagesMeasuredOffTheMainThread)
{
    writeFile(_tool->getVideoFileSavePath("a.mp4"), 1048576);
    writeFile(_tool->getAudioFileSavePath("b.mp3"), 524288);
    ASSERT_TRUE(_loader->diskCache().setData("picture", QByteArray(262144, 'p')));
    // Read from the cache instead of assumed to be 262144 bytes, so the expected sum doesn't
    // depend on how an entry is stored. The two files give 1 + 0.5 = 1.5.
    const double images = double(_loader->diskCache().totalSize()) / kMegabyte;
    EXPECT_NEAR(_tool->getCacheFileSize(), 1.5 + images, 1e-6);

    std::optional<double> measured;
    bool onMain = false;
    _tool->getCacheFileSize(nullptr, [&](double size) {
        // Noted inside the callback, because the thread can only be observed there.
        onMain = sys::isMainThread();
        measured = size;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return measured.has_value(); }));
    EXPECT_TRUE(onMain);
    EXPECT_DOUBLE_EQ(*measured, _tool->getCacheFileSize());
}

TEST_F(CacheManagerToolTest, ClearingEmptiesEverythingBeforeTheCompletionOnTheMainThread)
{
    writeFile(_tool->getVideoFileSavePath("a.mp4"), 2048);
    writeFile(_tool->getAudioFileSavePath("b.mp3"), 2048);
    // Lies in tmp but outside the two media folders, so it has to survive the clearing.
    writeFile(ZQFileManagerTool::tmpDir() + "unrelated", 16);
    ASSERT_TRUE(_loader->diskCache().setData("picture", QByteArray(4096, 'p')));
    _loader->memoryCache().setObject("picture", sys::Value(QStringLiteral("decoded")));

    bool done = false;
    bool onMain = false;
    QObject context;
    _tool->clearCacheWithSuccess(&context, [&] {
        onMain = sys::isMainThread();
        done = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
    // Checked at the completion itself: it comes only once the image disk cache is empty too.
    EXPECT_EQ(_loader->diskCache().totalCount(), 0);
    EXPECT_EQ(_loader->memoryCache().totalCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(ZQFileManagerTool::tmpDir() + "Videos"));
    EXPECT_FALSE(QFileInfo::exists(ZQFileManagerTool::tmpDir() + "Audios"));
    EXPECT_TRUE(QFileInfo::exists(ZQFileManagerTool::tmpDir() + "unrelated"));
    EXPECT_EQ(_tool->getCacheFileSize(), 0.0);
}

TEST_F(CacheManagerToolTest, CompletionIsDroppedWhenItsContextIsGone)
{
    writeFile(_tool->getVideoFileSavePath("a.mp4"), 16);
    int calls = 0;
    auto context = std::make_unique<QObject>();
    _tool->clearCacheWithSuccess(context.get(), [&calls] { ++calls; });
    _tool->getCacheFileSize(context.get(), [&calls](double) { ++calls; });
    // Both jobs are under way or queued, but their completions need this thread's event loop,
    // which has not run yet. Destroying the context now must cancel the two callbacks.
    context.reset();
    drainBackground();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(QFileInfo::exists(ZQFileManagerTool::tmpDir() + "Videos"))
        << "the work itself still runs";

    _tool->clearCacheWithSuccess(nullptr, nullptr);  // no completion asked
    drainBackground();
}

TEST_F(CacheManagerToolTest, LogStatisticsPaths)
{
    const QString dir = ZQFileManagerTool::cachesDir() + "/LogStatisticsDir";
    // Removed first, otherwise a folder from an earlier run would break the check that an empty
    // name makes none.
    QDir(dir).removeRecursively();
    EXPECT_TRUE(_tool->getLogStatisticsWithFileName(QString()).isNull());
    EXPECT_TRUE(_tool->getLogStatisticsWithFileName("").isNull());
    EXPECT_FALSE(QFileInfo::exists(dir)) << "an empty name makes no folder";

    EXPECT_EQ(_tool->getLogStatisticsWithFileName("day.log"), dir + "/day.log");
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(_tool->logStatisticsDirPath(), dir);
    EXPECT_TRUE(_tool->getLogStatisticsWithFileName("../escape.log").isNull());
}

// Works without the fixture because this tool needs no image loader; it empties tmp itself.
TEST(CFCacheManagerToolTest, ClearsTmpWholeOrOneEntry)
{
    emptyTmp();
    const QString tmp = ZQFileManagerTool::tmpDir();
    writeFile(tmp + "a/inner", 1048576);
    writeFile(tmp + "b", 1048576);
    ZQCFCacheManagerTool tool;
    // The megabyte in a/inner counts too, so the measuring goes down into subfolders.
    EXPECT_GE(tool.getCacheFileSize(), 2.0);

    std::optional<double> measured;
    tool.getCacheFileSize(nullptr, [&measured](double size) { measured = size; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return measured.has_value(); }));
    EXPECT_DOUBLE_EQ(*measured, tool.getCacheFileSize());

    bool done = false;
    // The name is taken relative to tmp; here it is a folder, which goes with its contents.
    tool.clearCacheWithDir("a", nullptr, [&done] { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_FALSE(QFileInfo::exists(tmp + "a"));
    EXPECT_TRUE(QFileInfo::exists(tmp + "b"));

    // A name that leads out of tmp removes nothing, and the caller still hears back.
    done = false;
    tool.clearCacheWithDir("..", nullptr, [&done] { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(QFileInfo(ZQFileManagerTool::homeDir()).isDir());
    EXPECT_TRUE(QFileInfo::exists(tmp + "b"));
    EXPECT_TRUE(QFileInfo(ZQFileManagerTool::docDir()).isDir());

    done = false;
    bool onMain = false;
    tool.clearCacheWithSuccess(nullptr, [&] {
        onMain = sys::isMainThread();
        done = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(onMain);
    // Clearing takes the contents of tmp but leaves the folder in place.
    EXPECT_TRUE(QFileInfo(tmp).isDir());
    EXPECT_TRUE(ZQFileManagerTool::filePathsWithDirPath(tmp).isEmpty());
    EXPECT_EQ(tool.getCacheFileSize(), 0.0);
}
