// The local chat image loader: reduced copies at display sizes, cached once, on a queue where a
// newer request for an image view replaces the pending one.
#include "chat/LocalImageCache.h"
#include "chat/LoadLocalImageOperation.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "sys/AppHome.h"
#include "sys/OperationQueue.h"
#include "ui/ImageView.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class LocalChatImages : public ::testing::Test {
protected:
    // A picture of one colour in the chat image cache, as a sent image keeps it.
    static QUrl picture(const QString &name, const QColor &color, const QSize &size = {400, 300})
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        const QString path = ZQChatFileCacheManager::imageCachePathWithName(name);
        EXPECT_TRUE(img.save(path, "JPG", 95));
        return QUrl::fromLocalFile(path);
    }
    static sys::OperationQueue *queue() { return LocalImageCache::sharedInstance()->operationQ(); }
    static void finish()
    {
        queue()->waitUntilAllOperationsAreFinished();
        testsupport::processEvents();
    }
    static QColor centre(const ui::ImageView &view)
    {
        const QImage &px = view.image().pixels();
        return px.pixelColor(px.width() / 2, px.height() / 2);
    }
    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12
            && std::abs(a.blue() - b.blue()) < 12;
    }
};

}  // namespace

TEST_F(LocalChatImages, EachSizeIsScaledOnceAndReadFromItsCacheFileAfterwards)
{
    const QUrl url = picture(QStringLiteral("image_1.jpg"), Qt::green);
    ui::ImageView view;
    LocalImageCache::sharedInstance()->setLocalImage(url, ui::Size(120, 90), &view);
    finish();
    ASSERT_FALSE(view.image().isNull());
    EXPECT_EQ(view.image().pixels().size(), QSize(240, 180));
    EXPECT_TRUE(near(centre(view), Qt::green));
    const QString small = LoadLocalImageOperation::cachePath(url.toLocalFile(), ui::Size(120, 90));
    ASSERT_TRUE(QFileInfo(small).isFile());
    EXPECT_TRUE(small.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(QFileInfo(small).path(), QFileInfo(url.toLocalFile()).path());

    // The second display of that size reads the cache file (here replaced by a blue one):
    // nothing is scaled or written again.
    QImage blue(240, 180, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(small, "JPG", 95));
    ui::ImageView again;
    LocalImageCache::sharedInstance()->setLocalImage(url, ui::Size(120, 90), &again);
    finish();
    EXPECT_TRUE(near(centre(again), Qt::blue));

    // Another size is another file.
    ui::ImageView other;
    LocalImageCache::sharedInstance()->setLocalImage(url, ui::Size(37, 370), &other);
    finish();
    const QString tall = LoadLocalImageOperation::cachePath(url.toLocalFile(), ui::Size(37, 370));
    EXPECT_NE(tall, small);
    EXPECT_TRUE(QFileInfo(tall).isFile());
    EXPECT_EQ(other.image().pixels().size(), QSize(74, 740));

    // A hairline picture's huge strip is held to 4096 pixels on its longer side.
    EXPECT_EQ(LoadLocalImageOperation::getNewImage(url.toLocalFile(), ui::Size(37, 37000)).size(),
        QSize(4, 4096));
}

TEST_F(LocalChatImages, TheKeyIsThePathInsideTheAppHomeAndTheSize)
{
    const QString root = sys::AppHome::root();
    const QString inside = root + QStringLiteral("/Library/Caches/Chat/Images/image_2.jpg");
    EXPECT_EQ(LoadLocalImageOperation::cacheKey(inside, ui::Size(120, 90)),
        QStringLiteral("/Library/Caches/Chat/Images/image_2.jpg/120.000000/90.000000"));
    EXPECT_EQ(LoadLocalImageOperation::getStringWithStringByMD5(QStringLiteral("abc")),
        QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

TEST_F(LocalChatImages, ANewerRequestForTheSameViewReplacesThePendingOne)
{
    const QUrl red = picture(QStringLiteral("image_3.jpg"), Qt::red);
    const QUrl yellow = picture(QStringLiteral("image_4.jpg"), Qt::yellow);
    ui::ImageView view;
    queue()->setSuspended(true);
    LocalImageCache::sharedInstance()->setLocalImage(red, ui::Size(50, 50), &view);
    LocalImageCache::sharedInstance()->setLocalImage(yellow, ui::Size(50, 50), &view);
    queue()->setSuspended(false);
    finish();
    EXPECT_TRUE(near(centre(view), Qt::yellow));
    EXPECT_FALSE(
        QFileInfo::exists(LoadLocalImageOperation::cachePath(red.toLocalFile(), ui::Size(50, 50))));

    // A view gone before its load ends: the file is still made, nothing is shown.
    auto *gone = new ui::ImageView;
    queue()->setSuspended(true);
    LocalImageCache::sharedInstance()->setLocalImage(red, ui::Size(60, 60), gone);
    delete gone;
    queue()->setSuspended(false);
    finish();
    EXPECT_TRUE(
        QFileInfo::exists(LoadLocalImageOperation::cachePath(red.toLocalFile(), ui::Size(60, 60))));

    // An unreadable picture caches nothing and shows nothing.
    ui::ImageView broken;
    const QUrl missing = QUrl::fromLocalFile(
        ZQChatFileCacheManager::imageCachePathWithName(QStringLiteral("none.jpg")));
    LocalImageCache::sharedInstance()->setLocalImage(missing, ui::Size(50, 50), &broken);
    finish();
    EXPECT_TRUE(broken.image().isNull());
    EXPECT_FALSE(QFileInfo::exists(
        LoadLocalImageOperation::cachePath(missing.toLocalFile(), ui::Size(50, 50))));
}

// A row reused while the load of its earlier message's picture is already running (a running
// load cannot be cancelled): when that load ends, after the reuse, it sets nothing, whether
// the row now shows another local picture or a picture of another kind (or none).
TEST_F(LocalChatImages, ALoadEndingAfterItsRowWasReusedSetsNothing)
{
    const QUrl red = picture(QStringLiteral("image_5.jpg"), Qt::red);
    const QUrl blue = picture(QStringLiteral("image_6.jpg"), Qt::blue);
    const ui::Size size(50, 50);
    LocalImageCache *cache = LocalImageCache::sharedInstance();
    for (const bool nextIsLocal : {true, false}) {
        SCOPED_TRACE(nextIsLocal);
        ui::ImageView view;
        queue()->setSuspended(true);
        const std::shared_ptr<LoadLocalImageOperation> shown
            = cache->setLocalImage(red, size, &view);
        ASSERT_TRUE(shown);
        if (nextIsLocal)
            cache->setLocalImage(blue, size, &view);
        else
            cache->cancelLocalImage(&view);
        // The red load, running when the row was reused, ends now.
        LoadLocalImageOperation running(red, size, &view, shown->request());
        running.start();
        queue()->setSuspended(false);
        finish();
        if (nextIsLocal)
            EXPECT_TRUE(near(centre(view), Qt::blue));
        else
            EXPECT_TRUE(view.image().isNull());
    }
}
