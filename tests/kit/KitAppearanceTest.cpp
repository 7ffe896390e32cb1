// The UI kit's shared appearance, its resource bundle and images, and the emptying of the
// image caches.
#include "kit/NSBundlezqck.h"
#include "kit/NUVO_Kit_iOS.h"
#include "kit/UIImagezqck.h"
#include "kit/ZQCKLog.h"
#include "kit/ZQCKUIApperance.h"

#include "sys/ImageLoader.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

// The tests here work on state shared by the whole process: the appearance singleton, the image
// loader with its disk and memory caches, and the log sink. The first test resets the appearance
// before and after its checks, because it overwrites one of the attributes it reads. The second
// puts a small picture into the loader's cache, asks the kit to clear it, and judges the result
// through the loader and through captured log lines. Clearing finishes later than the call, so
// that test has to wait before it can check anything.
TEST(KitAppearance, DefaultsAndTheKitsImages)
{
    ZQCKUIApperance::resetSharedInstanceForTesting();
    const ZQCKUIApperance *look = ZQCKUIApperance::sharedInstance();
    EXPECT_EQ(look, ZQCKUIApperance::sharedInstance());
    EXPECT_EQ(look->bgColor(), ui::Color::whiteColor());
    EXPECT_EQ(look->naviBarBGColor(), ui::Color::whiteColor());
    EXPECT_EQ(look->tintColor(), ui::Color::rgb(0, 204, 255));
    EXPECT_EQ(look->statusStyle(), ui::ViewController::StatusBarStyle::LightContent);
    EXPECT_EQ(look->naviTitleAttributes().color, ui::Color::whiteColor());
    EXPECT_EQ(look->naviTitleAttributes().font, ui::Font::system(18));
    EXPECT_EQ(look->naviRightTitlePressAttributes().color, ui::Color::white(1, 0.5));
    EXPECT_EQ(look->naviLeftTitleAttributes().color, look->naviRightTitleAttributes().color);
    EXPECT_EQ(look->naviLeftTitleAttributes().font, look->naviRightTitleAttributes().font);
    EXPECT_EQ(
        look->naviLeftTitlePressAttributes().color, look->naviRightTitlePressAttributes().color);

    // A later right set leaves the left one as it was.
    ui::TextAttributes red;
    red.color = ui::Color::red();
    ZQCKUIApperance::sharedInstance()->setNaviRightTitleAttributes(red);
    EXPECT_EQ(look->naviLeftTitleAttributes().color, ui::Color::whiteColor());
    ZQCKUIApperance::resetSharedInstanceForTesting();

    EXPECT_TRUE(QFileInfo(NSBundlezqck::zqck_MainBundle()).isDir());
    EXPECT_FALSE(look->naviBackImage().isNull()) << "the kit's own back arrow";
    EXPECT_FALSE(UIImagezqck::zqck_imageNamed(QStringLiteral("zqck_back")).isNull());
    EXPECT_TRUE(UIImagezqck::zqck_imageNamed(QStringLiteral("zqck_missing")).isNull());
    EXPECT_TRUE(UIImagezqck::zqck_imageNamed(QString()).isNull());
}

TEST(KitAppearance, CacheClearingReportsOnceTheDiskFilesAreGone)
{
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    auto capture = std::make_shared<testsupport::LogCapture>();
    ZQCKLog::setSinkForTesting(capture);

    // The picture is encoded in memory and handed to the loader as bytes. The URL below just
    // yields the cache key, so nothing has to be fetched.
    QImage px(2, 2, QImage::Format_ARGB32);
    px.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    px.save(&buffer, "PNG");
    const QString key = loader.cacheKeyForUrl(QUrl("https://img.example.com/kit.png"));

    // With a callback: the files are gone and the line logged by the time it runs.
    ASSERT_TRUE(loader.storeImageData(png, key));
    ASSERT_TRUE(loader.diskImageExists(key));
    bool called = false;
    bool diskGoneThen = false;
    bool memoryGoneThen = false;
    bool loggedThen = false;
    // The flags are sampled inside the callback because checks made after the wait could not tell
    // whether the files went before or after it ran.
    NUVO_Kit_iOS::clearCacheWithSuccess([&] {
        called = true;
        diskGoneThen = !loader.diskImageExists(key);
        memoryGoneThen = !loader.imageFromMemoryCache(key);
        loggedThen = capture->lines().contains(QStringLiteral("images清理完成"));
    });
    // A callback run inside the call itself would already have set the flag here.
    EXPECT_FALSE(called) << "the caller returns at once";
    ASSERT_TRUE(testsupport::waitUntil([&] { return called; }));
    EXPECT_TRUE(diskGoneThen);
    EXPECT_TRUE(memoryGoneThen);
    EXPECT_TRUE(loggedThen);

    // Without one it only clears.
    ASSERT_TRUE(loader.storeImageData(png, key));
    NUVO_Kit_iOS::clearCacheWithSuccess();
    // With no callback to wait for, the log line is the signal. The same capture still holds the
    // line from the first clearing, so the second one brings the count to 2.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return capture->lines().count(QStringLiteral("images清理完成")) == 2; }));
    EXPECT_FALSE(loader.diskImageExists(key));
    ZQCKLog::setSinkForTesting(nullptr);
}
