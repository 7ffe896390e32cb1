// Photo items: every source with and without the local-only flag, what reaches the callbacks,
// when, and which loads touch the network.
#include "kit/ZQPicture.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/DecodedImage.h"
#include "sys/ImageLoader.h"
#include "sys/MemoryCache.h"
#include "sys/UrlError.h"
#include "vendor/PhotoLibrary.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using testsupport::Reply;

namespace {

// Loads photo items from a given image, the photo library, files and the network, and checks what
// the callbacks receive and how many requests reach the server. The PNG helper makes the bytes
// that are served, written to files or stored in the cache, and the load helper runs one load to
// its end and hands back a record of it. The fixture empties the loader's memory and disk caches
// first, so whatever a test wants cached has to be stored after that. The server's request count
// separates answers from local sources from real downloads.
QByteArray photoItemPng(int w, int h, const QColor &color)
{
    QImage px(w, h, QImage::Format_ARGB32);
    px.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    px.save(&buffer, "PNG");
    return data;
}

// What one load reported. A repeated completion overwrites the fields but raises the count, so a
// second answer cannot go unnoticed.
struct PhotoItemOutcome {
    int calls = 0;
    // True when the completion ran inside the load call, which callers of an item must not have to
    // expect.
    bool calledBeforeReturn = false;
    ui::Image image;
    sys::Error error;
    bool finished = false;
    QList<double> progress;
};

// Loads `item` and waits for its completion.
PhotoItemOutcome photoItemLoad(const ZQPicturePtr &item, bool onlyLocal)
{
    // Both records are shared with the callbacks, so a callback that comes after a failed wait
    // still writes to living memory and not to a finished stack frame.
    auto out = std::make_shared<PhotoItemOutcome>();
    auto returned = std::make_shared<bool>(false);
    item->loadUnderlyingImageOnlyLocal(
        onlyLocal, [out](double p) { out->progress << p; },
        [out, returned](const ui::Image &image, const sys::Error &error, bool finished) {
            ++out->calls;
            // The flag turns true just after the load call returns, so a completion that runs
            // before then is recorded as early.
            out->calledBeforeReturn = !*returned;
            out->image = image;
            out->error = error;
            out->finished = finished;
        });
    *returned = true;
    // EXPECT is needed because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(testsupport::waitUntil([out] { return out->calls > 0; }));
    // One more turn of the loop gives an unwanted second completion the chance to be counted
    // before the record is copied out.
    testsupport::processEvents();
    return *out;
}

// Starts each test with a running server and empty caches, so a picture can come from the loader
// only if the test stored or downloaded it.
class PhotoItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.routeReply(
            "GET", "/photo.png", Reply::text(photoItemPng(30, 20, Qt::red), 200, "image/png"));
        // A chunked reply carries no total length, so there is nothing to measure progress
        // against; the table below expects no progress calls for it.
        Reply chunked = Reply::text(photoItemPng(30, 20, Qt::blue), 200, "image/png");
        chunked.chunked = true;
        server.routeReply("GET", "/chunked.png", chunked);
        server.routeReply("GET", "/missing.png", Reply::withStatus(404));
        sys::ImageLoader &loader = sys::ImageLoader::shared();
        loader.clearMemory();
        bool cleared = false;
        // Clearing the disk finishes through a callback. Without the wait it could still remove
        // what the test stores next, and the callback writes to a local variable that must still
        // exist.
        loader.clearDisk(nullptr, [&cleared] { cleared = true; });
        ASSERT_TRUE(testsupport::waitUntil([&cleared] { return cleared; }));
    }

    // A URL no earlier test used, so the loader's memory of failed URLs plays no part.
    QUrl unique(const QString &path)
    {
        return server.url(path + QStringLiteral("?n=%1").arg(++_serial));
    }

    HttpTestServer server;

private:
    int _serial = 0;
};

}  // namespace

TEST_F(PhotoItems, EachSourceAnswersThroughTheCompletionOnly)
{
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    const QString library = vendor::PhotoLibrary::folder();
    // The file name is in capitals while the URL below asks for "ab12-cd" under a scheme in
    // capitals, so finding this 40 x 30 picture proves that case is ignored.
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(library + "/AB12-CD.JPG", "JPG"));
    const QString inside = sys::AppHome::documents() + "/inside.png";
    QFile in(inside);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(photoItemPng(12, 8, Qt::green));
    in.close();
    // The directory is deleted when this object goes out of scope, so it has to live until the
    // table has run.
    QTemporaryDir outsideDir;
    const QString outside = outsideDir.path() + "/outside.png";
    QFile out(outside);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(photoItemPng(12, 8, Qt::green));
    out.close();
    // A link inside the home pointing out of it must not lead there.
    const QString link = sys::AppHome::documents() + "/link.png";
    // Creating a link fails when the name is taken, so one left by an earlier run is removed
    // first.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));

    const QUrl onDisk = unique("/photo.png");
    ASSERT_TRUE(
        loader.storeImageData(photoItemPng(30, 20, Qt::red), loader.cacheKeyForUrl(onDisk)));
    // This leaves the disk as the one place that can answer for the URL above. It has to come
    // before the next entry is put into memory, or that would be wiped as well.
    loader.clearMemory();
    const QUrl memoryOnly = unique("/photo.png");
    const sys::DecodedImagePtr decoded = sys::DecodedImage::decode(photoItemPng(30, 20, Qt::red));
    // Written straight into the memory cache, past the loader's own storing, so that no disk copy
    // is made.
    loader.memoryCache().setObject(loader.cacheKeyForUrl(memoryOnly),
        sys::Value(sys::ObjectPtr(std::const_pointer_cast<sys::DecodedImage>(decoded))),
        decoded->cost());

    const ui::Image given(QImage(5, 5, QImage::Format_RGB32), 1.0);
    // Refusals differ in form: a file outside the home finishes with neither image nor error,
    // while a local-only miss reports an error and is not finished. A failed download reports an
    // error and is finished.
    const struct {
        const char *name;
        ZQPicturePtr item;
        bool onlyLocal;
        QSize size;  // empty: no image
        QString domain;
        qint64 code;
        bool finished;
        bool progress;
        int requests;
        // What imageExist() answers, which is not a promise that a load succeeds: it is true for
        // the missing asset and the refused files, yet false for a picture held in memory alone.
        bool exists;
    } cases[] = {
        {"image", ZQPicture::photoWithImage(given), false, {5, 5}, {}, 0, true, false, 0, true},
        {"asset in capitals",
            ZQPicture::photoWithURL(QUrl("ASSETS-LIBRARY://asset/asset.JPG?id=ab12-cd&ext=JPG")),
            false, {40, 30}, {}, 0, true, false, 0, true},
        {"missing asset",
            ZQPicture::photoWithURL(QUrl("assets-library://asset/asset.JPG?id=NOPE&ext=JPG")), true,
            {}, vendor::PhotoLibrary::kErrorDomain, vendor::PhotoLibrary::AssetNotFound, false,
            false, 0, true},
        {"file in the home", ZQPicture::photoWithURL(QUrl::fromLocalFile(inside)), false, {12, 8},
            {}, 0, true, false, 0, true},
        {"file outside the home", ZQPicture::photoWithURL(QUrl::fromLocalFile(outside)), false, {},
            {}, 0, true, false, 0, true},
        {"link out of the home", ZQPicture::photoWithURL(QUrl::fromLocalFile(link)), false, {}, {},
            0, true, false, 0, true},
        {"network, local only, in no cache", ZQPicture::photoWithURL(unique("/photo.png")), true,
            {}, sys::UrlError::kDomain, sys::UrlError::kFileDoesNotExist, false, false, 0, false},
        {"network, local only, in memory only", ZQPicture::photoWithURL(memoryOnly), true, {30, 20},
            {}, 0, true, false, 0, false},
        {"network, local only, on disk", ZQPicture::photoWithURL(onDisk), true, {30, 20}, {}, 0,
            true, false, 0, true},
        {"download with a length", ZQPicture::photoWithURL(unique("/photo.png")), false, {30, 20},
            {}, 0, true, true, 1, false},
        {"download without a length", ZQPicture::photoWithURL(unique("/chunked.png")), false,
            {30, 20}, {}, 0, true, false, 1, false},
        {"download fails", ZQPicture::photoWithURL(unique("/missing.png")), false, {},
            sys::kImageLoaderErrorDomain, sys::kImageErrorNetwork, true, false, 1, false},
        {"no download from an unsupported URL", ZQPicture::photoWithURL(QUrl("ftp://x/y.png")),
            false, {}, sys::UrlError::kDomain, sys::UrlError::kBadUrl, false, false, 0, false},
        {"nothing to load", ZQPicture::photoWithURL(QUrl()), false, {}, {}, 0, false, false, 0,
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server counts over the whole test, so each row compares the difference and not the
        // total.
        const int before = server.requestCount();
        // Asked before the load, so a picture the load fetches cannot change the answer.
        EXPECT_EQ(c.item->imageExist(), c.exists);
        const PhotoItemOutcome o = photoItemLoad(c.item, c.onlyLocal);
        EXPECT_EQ(o.calls, 1);
        EXPECT_FALSE(o.calledBeforeReturn);
        EXPECT_EQ(o.image.isNull(), c.size.isEmpty());
        if (!c.size.isEmpty()) {
            EXPECT_EQ(o.image.pixels().size(), c.size);
        }
        // The item keeps the image it delivered, and after a failure or refusal it holds none.
        EXPECT_EQ(c.item->underlyingImage().isNull(), c.size.isEmpty());
        EXPECT_EQ(o.error.domain, c.domain);
        EXPECT_EQ(o.error.code, c.code);
        EXPECT_EQ(o.finished, c.finished);
        EXPECT_EQ(!o.progress.isEmpty(), c.progress);
        if (c.progress) {
            // Progress is a fraction, so a download of known length must end at exactly 1.0.
            EXPECT_DOUBLE_EQ(o.progress.last(), 1.0);
        }
        EXPECT_EQ(server.requestCount() - before, c.requests);
        EXPECT_FALSE(c.item->isDownloading());
    }
}

TEST_F(PhotoItems, ALoadedItemAnswersFromItsImageUntilUnloaded)
{
    ZQPicturePtr item = ZQPicture::photoWithURL(unique("/photo.png"));
    ASSERT_FALSE(photoItemLoad(item, false).image.isNull());
    EXPECT_EQ(server.requestCount(), 1);
    // Even with the loader's caches gone the kept image answers, without the network.
    sys::ImageLoader::shared().clearMemory();
    bool cleared = false;
    sys::ImageLoader::shared().clearDisk(nullptr, [&cleared] { cleared = true; });
    ASSERT_TRUE(testsupport::waitUntil([&cleared] { return cleared; }));
    const ui::Image kept = item->underlyingImage();
    // Loaded as local only with both caches empty, a network item could not answer from anywhere
    // but the image it kept.
    PhotoItemOutcome again = photoItemLoad(item, true);
    EXPECT_TRUE(again.image == kept);
    EXPECT_TRUE(again.error.isNull());
    EXPECT_TRUE(again.finished);
    EXPECT_FALSE(again.calledBeforeReturn);
    EXPECT_EQ(server.requestCount(), 1);

    item->unloadUnderlyingImage();
    EXPECT_TRUE(item->underlyingImage().isNull());
    // The same call that succeeded above now fails, which shows that unloading dropped the last
    // copy.
    EXPECT_EQ(photoItemLoad(item, true).error.code, sys::UrlError::kFileDoesNotExist);
}

TEST_F(PhotoItems, CancellingStopsOnlyADownload)
{
    const QString inside = sys::AppHome::documents() + "/cancel.png";
    QFile f(inside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(photoItemPng(4, 4, Qt::gray));
    f.close();
    // A file, a given image and a network photo go through the same steps; the expected result
    // depends on whether a download was running.
    for (const ZQPicturePtr &item : {ZQPicture::photoWithURL(QUrl::fromLocalFile(inside)),
             ZQPicture::photoWithImage(ui::Image(QImage(2, 2, QImage::Format_RGB32))),
             ZQPicture::photoWithURL(unique("/photo.png"))}) {
        int calls = 0;
        item->loadUnderlyingImageOnlyLocal(
            false, nullptr, [&calls](const ui::Image &, const sys::Error &, bool) { ++calls; });
        // Has to be read before cancelling, because afterwards it is false for all three.
        const bool downloads = item->isDownloading();
        item->cancelAnyLoading();
        EXPECT_FALSE(item->isDownloading());
        // Another item's download makes sure the cancelled one had every chance to answer.
        ASSERT_FALSE(
            photoItemLoad(ZQPicture::photoWithURL(unique("/photo.png")), false).image.isNull());
        // A cancelled download stays silent, so its count is 0. An item that was not downloading
        // still answers once in spite of the cancel.
        EXPECT_EQ(calls, downloads ? 0 : 1);
    }
}
