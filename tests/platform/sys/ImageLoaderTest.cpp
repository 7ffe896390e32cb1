/*
 * Tests the decoding of pictures and a loader that looks for them in memory, then on disk, then on
 * the network. The pictures are made in code and served by a local HTTP server, whose request
 * counts show whether a load was answered from a cache or went out again. Loads answer through
 * callbacks, so a test hands over a record for the callback to fill and waits until it is marked
 * done. Loaders of the same name see the same pictures on disk, so each loader test picks a name
 * of its own. Cookies and default headers belong to the shared HTTP client and have to be put back
 * after use.
 */
#include "sys/ImageLoader.h"
#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/DiskCache.h"
#include "sys/HttpClient.h"
#include "sys/HttpImageFetcher.h"
#include "sys/MemoryCache.h"
#include "sys/UrlError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sys;

namespace {

// Writes the picture into memory through a buffer. The result of the save is not looked at, so a
// format Qt cannot write shows up later as bytes that do not decode.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The default size is not square, so a decode that swapped width and height would fail the size
// checks.
QImage filled(QColor color, int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Two 1x1 frames, red for 100 ms then blue for 200 ms, written out by hand.
QByteArray twoFrameGif()
{
    const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF0, 0, 0, 0xFF, 0, 0,
        0, 0, 0xFF,  // colour table: red, blue
        0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x21,
        0xF9, 4, 0, 20, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
    // The length is given because the data holds zero bytes: built from the pointer alone, the
    // array would end at the first of them.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// A GIF whose logical screen is width x height with `frames` frames of one pixel each: a few
// bytes a frame, while a reader hands every frame back at the whole screen's size.
QByteArray screenGif(int width, int height, int frames)
{
    QByteArray out("GIF89a");
    // Appends a number as two bytes, low byte first, as GIF stores its sizes: 2049 (0x0801)
    // becomes 01 08 and 4096 (0x1000) becomes 00 10.
    const auto le16 = [&out](int v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    le16(width);
    le16(height);
    out += QByteArray::fromHex("800000"
                               "000000ffffff");  // two colours, black and white
    out += QByteArray::fromHex("21ff0b") + "NETSCAPE2.0"
        + QByteArray::fromHex("030100"
                              "0000");
    for (int i = 0; i < frames; ++i) {
        out += QByteArray::fromHex("21f904000a000000"
                                   "2c");
        // Left, top, width and height of this frame: one pixel in the top row, whose column runs
        // through 0 to 3 and starts over.
        le16(i % 4);
        le16(0);
        le16(1);
        le16(1);
        out += QByteArray::fromHex("00"
                                   "0202440100");
    }
    return out + ';';
}

// Pictures by path on a real local HTTP server: other paths answer 404, and "/hang" answers
// only after a minute, long after any test is over.
struct PictureServer {
    testsupport::HttpTestServer http;
    // Looked up at each request, so a test can add a path after the server has started, and a path
    // that answered 404 can begin to work.
    QHash<QString, QByteArray> bodies;

    PictureServer()
    {
        // The handler keeps a pointer to this object, so a server must stay where it was built and
        // not be copied or moved.
        http.setFallback([this](const testsupport::RecordedRequest &request) {
            using testsupport::Reply;
            if (request.path == QStringLiteral("/hang")) {
                Reply late = Reply::text("late");
                late.delayMs = 60000;
                return late;
            }
            if (!bodies.contains(request.path))
                return Reply::text("missing", 404);
            // Whatever the body holds is announced as image/png, so a loader that went by the
            // content type would take junk for a picture.
            return Reply::text(bodies.value(request.path), 200, "image/png");
        });
        // A constructor cannot use ASSERT, which returns from the function it stands in, so a
        // failed start is reported here and the test runs on.
        EXPECT_TRUE(http.start());
    }
    QUrl url(const QString &path) const { return http.url(path); }
    int hits(const QString &path) const { return http.requestCount(path); }
};

// What a completion reported. The done flag tells a load that failed, with a null image and an
// error, from one that has not answered yet.
struct Outcome {
    bool done = false;
    DecodedImagePtr image;
    Error error;
    ImageSource from = ImageSource::None;
};

// The callback writes through a reference, so the record must outlive the load or the load must be
// cancelled first. The URL passed as the last argument is ignored.
ImageLoader::Completion recordInto(Outcome &out)
{
    return
        [&out](const DecodedImagePtr &image, const Error &error, ImageSource from, const QUrl &) {
            out.done = true;
            out.image = image;
            out.error = error;
            out.from = from;
        };
}

// Starts a load and blocks until its completion has run. A load that answers inside the call, such
// as a memory hit, ends the wait at once. If nothing answers in time the test is marked failed and
// the record comes back with done still false, because ASSERT cannot be used in a function that
// returns a value.
Outcome loadAndWait(ImageLoader &loader, const QUrl &url, ImageLoader::Options options = 0)
{
    Outcome out;
    // Declared after the record, so it is destroyed before the record its load writes to.
    QObject context;
    loader.loadImage(url, options, &context, nullptr, recordInto(out));
    EXPECT_TRUE(testsupport::waitUntil([&] { return out.done; })) << url.toString().toStdString();
    return out;
}

}  // namespace

TEST(DecodedImage, DecodesStillFormatsAndEveryGifFrame)
{
    auto png = DecodedImage::decode(encoded(filled(Qt::green), "PNG"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->image().size(), QSize(4, 3));
    EXPECT_FALSE(png->isAnimated());
    // JPEG is lossy, so the size is compared and not the colours.
    auto jpeg = DecodedImage::decode(encoded(filled(Qt::white, 16, 8), "JPG"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->image().size(), QSize(16, 8));

    auto gif = DecodedImage::decode(twoFrameGif());
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames().size(), 2);
    EXPECT_TRUE(gif->isAnimated());
    EXPECT_EQ(gif->frameDelays(), QList<int>({100, 200}));
    // One pixel of each frame shows that the frames are separate pictures in playing order, not
    // the same one twice.
    EXPECT_EQ(QColor(gif->frames()[0].pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(gif->frames()[1].pixel(0, 0)), QColor(Qt::blue));

    // Bytes of no known format and no bytes at all both give a null pointer, not an empty picture.
    EXPECT_FALSE(DecodedImage::decode("not a picture"));
    EXPECT_FALSE(DecodedImage::decode(QByteArray()));

    // The WebP part comes last because a skip leaves the test here, when the checks above have
    // already run.
    if (!QImageReader::supportedImageFormats().contains("webp"))
        GTEST_SKIP() << "no WebP plug-in";
    auto webp = DecodedImage::decode(encoded(filled(Qt::blue, 5, 5), "WEBP"));
    ASSERT_TRUE(webp);
    EXPECT_EQ(webp->image().size(), QSize(5, 5));
}

TEST(DecodedImage, APictureCostsNoMoreThanItsBudgetWhateverItsHeaderClaims)
{
    // All frames together may hold 32 Mi pixels: an animation beyond that shows its first frame
    // as a still, one within it keeps every frame. An animation whose frames would each be
    // larger than 2048 x 2048 is refused (kept: 0); a still may be as large as Qt reads.
    const struct {
        int side;
        int frames;
        // The number of frames the decode should hand back, where 0 stands for no picture at all.
        int kept;
    } cases[] = {
        {4096, 3, 0},  // 108 bytes asking for 48 Mi pixels
        {4096, 40, 0},
        {2049, 2, 0},
        {4096, 1, 1},
        {2048, 3, 3},
        {1024, 32, 32},  // exactly the budget
        {1024, 33, 1},
        {1, 2001, 1},  // more frames than any animation is played with
        {16, 2000, 2000},
    };
    // 1024 x 1024 x 32 is exactly 32 Mi pixels and stays whole, while a 33rd frame cuts the
    // animation to a still. 2049 x 2049 x 2 is far below that total, yet is refused for the size
    // of its frames. 1 x 1 x 2001 is tiny and is cut for its number of frames alone, while 2000
    // frames are still played.
    for (const auto &c : cases) {
        const QByteArray bytes = screenGif(c.side, c.side, c.frames);
        const DecodedImagePtr image = DecodedImage::decode(bytes);
        // The refusal can be asked for from the bytes alone, and it has to agree with the decode:
        // true just where decode gives null.
        EXPECT_EQ(DecodedImage::isRefused(bytes), c.kept == 0);
        if (c.kept == 0) {
            EXPECT_FALSE(image) << c.side << " " << c.frames;
            continue;
        }
        ASSERT_TRUE(image) << c.side << " " << c.frames;
        EXPECT_EQ(image->frames().size(), c.kept) << c.side << " " << c.frames;
        EXPECT_EQ(image->frameDelays().size(), c.kept);
        EXPECT_EQ(image->isAnimated(), c.kept > 1);
        EXPECT_EQ(image->image().size(), QSize(c.side, c.side));
        // The budget in bytes, at four bytes a pixel: 32 Mi pixels make 128 MiB. A single 4096 x
        // 4096 still costs half of that.
        EXPECT_LE(image->cost(), 32LL * 1024 * 1024 * 4);
        // An animation cut to a still has one delay of 0. A file kept whole keeps its own delays,
        // and that includes the GIF that had just one frame to begin with.
        if (c.kept < c.frames)
            EXPECT_EQ(image->frameDelays(), QList<int>({0}));
        else
            EXPECT_EQ(image->frameDelays().last(), 100);
    }
}

TEST(ImageLoader, NetworkThenMemoryThenDisk)
{
    PictureServer server;
    server.bodies[QStringLiteral("/a.png")] = encoded(filled(Qt::red), "PNG");
    ImageLoader loader(QStringLiteral("hits"));
    const QUrl url = server.url(QStringLiteral("/a.png"));
    const QString key = loader.cacheKeyForUrl(url);
    // Nothing may be on disk under this name beforehand, or the first load would not reach the
    // network.
    EXPECT_FALSE(loader.diskImageExists(key));

    // Starts at -1 so that a progress callback that never ran cannot be mistaken for one that
    // reported 0 bytes.
    qint64 lastReceived = -1;
    Outcome first;
    QObject context;
    loader.loadImage(
        url, 0, &context, [&](qint64 received, qint64) { lastReceived = received; },
        recordInto(first));
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.done; }));
    ASSERT_TRUE(first.image) << first.error.message.toStdString();
    EXPECT_EQ(first.from, ImageSource::Network);
    // The last progress call has to report the whole body, not stop at the chunk before it.
    EXPECT_EQ(lastReceived, server.bodies[QStringLiteral("/a.png")].size());
    // The picture is expected on disk as soon as the completion has run, with no further wait.
    EXPECT_TRUE(loader.diskImageExists(key));
    EXPECT_GT(loader.diskSize(), 0);

    // A memory hit completes before the call returns.
    Outcome second;
    // The id is 0 because the load is already over and leaves nothing to cancel.
    EXPECT_EQ(loader.loadImage(url, 0, &context, nullptr, recordInto(second)), 0u);
    EXPECT_TRUE(second.done);
    EXPECT_EQ(second.from, ImageSource::Memory);

    // With memory emptied, the next load has to fall through to the disk.
    loader.clearMemory();
    EXPECT_FALSE(loader.imageFromMemoryCache(key));
    Outcome third = loadAndWait(loader, url);
    EXPECT_EQ(third.from, ImageSource::Disk);
    ASSERT_TRUE(third.image);
    EXPECT_EQ(QColor(third.image->image().pixel(0, 0)), QColor(Qt::red));
    // Three loads and a single request: the second and third were answered without the server.
    EXPECT_EQ(server.hits(QStringLiteral("/a.png")), 1);

    // Synchronous and asynchronous disk queries; a second loader instance sees the disk.
    loader.clearMemory();
    EXPECT_TRUE(loader.imageFromDiskCache(key));
    bool exists = false;
    bool asked = false;
    // Two flags, because an answer of "not found" would otherwise look the same as no answer yet.
    loader.diskImageExistsAsync(key, &context, [&](bool found) {
        exists = found;
        asked = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked; }));
    EXPECT_TRUE(exists);
    // A loader with the same name but nothing of this picture in memory, so the query has to find
    // what the first loader wrote.
    ImageLoader again(QStringLiteral("hits"));
    ImageSource from = ImageSource::None;
    DecodedImagePtr queried;
    again.queryDiskAsync(key, &context, [&](const DecodedImagePtr &image, ImageSource source) {
        queried = image;
        from = source;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return queried != nullptr; }));
    EXPECT_EQ(from, ImageSource::Disk);

    // Clearing the disk finishes later, so the checks below wait for its callback. Memory is
    // cleared as well, or the reload would be answered from there and the request count would stay
    // at 1.
    bool cleared = false;
    loader.clearDisk(&context, [&] { cleared = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return cleared; }));
    loader.clearMemory();
    EXPECT_FALSE(loader.diskImageExists(key));
    EXPECT_EQ(loadAndWait(loader, url).from, ImageSource::Network);
    EXPECT_EQ(server.hits(QStringLiteral("/a.png")), 2);
}

TEST(ImageLoader, FailedUrlsAreRetriedOnlyWhenAsked)
{
    PictureServer server;
    server.bodies[QStringLiteral("/junk")] = "not a picture";
    ImageLoader loader(QStringLiteral("failures"));
    const QUrl missing = server.url(QStringLiteral("/missing.png"));

    // The path has no body yet, so the server answers 404. The loader reports its own network
    // error and puts the status in the user info.
    Outcome first = loadAndWait(loader, missing);
    EXPECT_FALSE(first.image);
    EXPECT_EQ(first.error.domain, kImageLoaderErrorDomain);
    EXPECT_EQ(first.error.code, kImageErrorNetwork);
    // The HTTP client's own error travels along.
    EXPECT_EQ(first.error.userInfo[kImageLoaderUnderlyingDomainKey].toString(),
        UrlError::kHttpStatusDomain);
    EXPECT_EQ(first.error.userInfo[kImageLoaderUnderlyingCodeKey].toInt(), 404);
    EXPECT_FALSE(first.error.failureReason.isEmpty());
    EXPECT_TRUE(loader.hasFailed(missing));

    // The URL is remembered as failed, so this load ends with a different code and without a
    // request: the count stays at 1.
    Outcome second = loadAndWait(loader, missing);
    EXPECT_EQ(second.error.code, kImageErrorFailedBefore);
    EXPECT_EQ(server.hits(QStringLiteral("/missing.png")), 1);

    // Retried when asked; once it works it is no longer marked.
    server.bodies[QStringLiteral("/missing.png")] = encoded(filled(Qt::blue), "PNG");
    Outcome third = loadAndWait(loader, missing, ImageLoader::RetryFailed);
    EXPECT_TRUE(third.image);
    EXPECT_EQ(server.hits(QStringLiteral("/missing.png")), 2);
    EXPECT_FALSE(loader.hasFailed(missing));

    // The request succeeds with status 200, but the bytes do not decode. That is an error of its
    // own, and the bytes must not be left in the disk cache, where later loads would find them.
    Outcome junk = loadAndWait(loader, server.url(QStringLiteral("/junk")));
    EXPECT_EQ(junk.error.code, kImageErrorNotAnImage);
    EXPECT_FALSE(
        loader.diskImageExists(loader.cacheKeyForUrl(server.url(QStringLiteral("/junk")))));

    // A scheme that is not supported and an empty URL are both answered through the completion,
    // like other failures, so callers need no second path.
    EXPECT_EQ(loadAndWait(loader, QUrl(QStringLiteral("ftp://x/y.png"))).error.code,
        kImageErrorInvalidUrl);
    EXPECT_EQ(loadAndWait(loader, QUrl()).error.code, kImageErrorInvalidUrl);
}

TEST(ImageLoader, FileUrlsOnlyInsideTheAppHome)
{
    ImageLoader loader(QStringLiteral("files"));
    const QByteArray png = encoded(filled(Qt::yellow), "PNG");

    QTemporaryDir outside(QDir::tempPath() + QStringLiteral("/orbilo-outside-XXXXXX"));
    ASSERT_TRUE(outside.isValid());
    // If the app home contained the temporary folder, the refusals below would prove nothing, so
    // the test stops here.
    ASSERT_FALSE(AppHome::contains(outside.path()));
    QFile far(outside.filePath(QStringLiteral("x.png")));
    ASSERT_TRUE(far.open(QIODevice::WriteOnly));
    far.write(png);
    // Closing writes out what is still buffered. Without it the loader could find a file that is
    // empty or cut short.
    far.close();
    Outcome refused = loadAndWait(loader, QUrl::fromLocalFile(far.fileName()));
    EXPECT_FALSE(refused.image);
    EXPECT_EQ(refused.error.code, kImageErrorFileRefused);
    // A path that climbs out of the home with ".." is refused too.
    const QString climbing = AppHome::documents() + QStringLiteral("/../../")
        + QDir(AppHome::root()).relativeFilePath(far.fileName());
    // As text this path begins with the home's own documents folder, so comparing prefixes would
    // let it through. It has to be resolved before it is judged.
    EXPECT_EQ(
        loadAndWait(loader, QUrl::fromLocalFile(climbing)).error.code, kImageErrorFileRefused);

    QDir().mkpath(AppHome::documents());
    QFile near(AppHome::documents() + QStringLiteral("/y.png"));
    ASSERT_TRUE(near.open(QIODevice::WriteOnly));
    near.write(png);
    near.close();
    Outcome read = loadAndWait(loader, QUrl::fromLocalFile(near.fileName()));
    ASSERT_TRUE(read.image) << read.error.message.toStdString();
    // A local file comes from neither cache nor network, so the source stays None although the
    // load succeeded.
    EXPECT_EQ(read.from, ImageSource::None);
}

TEST(ImageLoader, CancelPlaceholderAndTargetBinding)
{
    PictureServer server;
    server.bodies[QStringLiteral("/b.png")] = encoded(filled(Qt::cyan), "PNG");
    ImageLoader loader(QStringLiteral("binding"));

    // A cancelled load calls nothing back.
    Outcome cancelled;
    QObject context;
    const quint64 id = loader.loadImage(
        server.url(QStringLiteral("/hang")), 0, &context, nullptr, recordInto(cancelled));
    // The cancel has to meet a request that is under way, so the test first waits until the server
    // has counted it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.hits(QStringLiteral("/hang")) == 1; }));
    loader.cancel(id);
    // The cancel reaches the network: the connection closes before the reply.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.http.abandonedCount() == 1; }));

    auto placeholder = DecodedImage::fromImage(filled(Qt::gray));
    // The target of a binding can be any QObject. The picture itself is delivered through the show
    // callback.
    QObject view;
    QList<DecodedImagePtr> shown;
    auto show = [&](const DecodedImagePtr &image) { shown << image; };
    Outcome replaced;
    loader.setImageWithUrl(&view, server.url(QStringLiteral("/hang")), placeholder, 0, show,
        nullptr, recordInto(replaced));
    ASSERT_EQ(shown.size(), 1);  // the placeholder, at once
    EXPECT_EQ(shown[0], placeholder);
    // The second request for this path, as the cancelled load above made the first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.hits(QStringLiteral("/hang")) == 2; }));
    // A new load into the same view replaces the hanging one.
    Outcome loaded;
    loader.setImageWithUrl(&view, server.url(QStringLiteral("/b.png")), placeholder, 0, show,
        nullptr, recordInto(loaded));
    ASSERT_TRUE(testsupport::waitUntil([&] { return loaded.done; }));
    // Three calls: the placeholder for the hanging load, the placeholder again for the new load,
    // then the picture. The show callback and the completion receive the same object, so the
    // pointers are equal.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[2], loaded.image);
    EXPECT_FALSE(replaced.done);
    EXPECT_FALSE(cancelled.done);
    // Replacing a load closes its connection just as cancelling does, which brings the count from
    // 1 to 2.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.http.abandonedCount() == 2; }));

    // From memory: shown straight away, without the placeholder.
    shown.clear();
    loader.setImageWithUrl(&view, server.url(QStringLiteral("/b.png")), placeholder, 0, show);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown[0], placeholder);

    // A target that dies ends its load.
    loader.clearMemory();
    // Both caches must be empty. A hit in memory would be shown inside the call, before the target
    // dies, and there would be no pending load to end.
    loader.diskCache().removeAll();
    bool late = false;
    {
        QObject shortLived;
        // The placeholder here is null and may be passed to the callback, so only a real picture
        // counts as late.
        loader.setImageWithUrl(&shortLived, server.url(QStringLiteral("/b.png")), nullptr, 0,
            [&](const DecodedImagePtr &image) { late = late || image != nullptr; });
    }
    // Loading the same picture again takes a full trip to the server, which gives the ended load
    // time to deliver if it were still alive.
    Outcome after = loadAndWait(loader, server.url(QStringLiteral("/b.png")));
    EXPECT_TRUE(after.image);
    EXPECT_FALSE(late);
}

// Pictures come through the HTTP client: its certificate policy decides, and a client given to
// the fetcher is the one used.
TEST(ImageLoader, CertificatesAreVerifiedUnlessTheClientRelaxesIt)
{
    const testsupport::TestCertificate cert = testsupport::makeSelfSignedCertificate();
    ASSERT_FALSE(cert.isNull());
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.startTls(cert.certificate, cert.key));
    server.routeReply("GET", QStringLiteral("/s.png"),
        testsupport::Reply::text(encoded(filled(Qt::magenta), "PNG"), 200, "image/png"));
    const QUrl url = server.url(QStringLiteral("/s.png"));
    ASSERT_EQ(url.scheme(), QStringLiteral("https"));

    ImageLoader loader(QStringLiteral("tls"));
    Outcome refused = loadAndWait(loader, url);
    EXPECT_FALSE(refused.image);
    EXPECT_EQ(refused.error.code, kImageErrorNetwork);
    EXPECT_EQ(
        refused.error.userInfo[kImageLoaderUnderlyingDomainKey].toString(), UrlError::kDomain);
    // The failure comes before there is an HTTP reply, so the underlying error is in the client's
    // own domain, not the HTTP status domain that a 404 has.
    EXPECT_EQ(refused.error.userInfo[kImageLoaderUnderlyingCodeKey].toInt(),
        UrlError::kServerCertificateUntrusted);

    HttpClient relaxed;
    relaxed.setAllowInvalidCertificates(true);
    loader.setFetcher(std::make_shared<HttpImageFetcher>(&relaxed));
    // The refusal above marked the URL as failed. Without RetryFailed the loader would answer from
    // that mark and the new client would not be asked.
    Outcome loaded = loadAndWait(loader, url, ImageLoader::RetryFailed);
    ASSERT_TRUE(loaded.image) << loaded.error.description().toStdString();
    EXPECT_EQ(loaded.from, ImageSource::Network);
    EXPECT_EQ(QColor(loaded.image->image().pixel(0, 0)), QColor(Qt::magenta));
}

TEST(ImageLoader, SharesTheHttpClientsCookiesAndHeaders)
{
    PictureServer server;
    server.bodies[QStringLiteral("/c.png")] = encoded(filled(Qt::darkGreen), "PNG");
    server.http.routeReply("POST", QStringLiteral("/login"),
        testsupport::Reply::text("ok").header("Set-Cookie", "session=s3cr3t; Path=/"));
    // Cookies are kept for the whole process, so any left by another test are dropped first.
    HttpClient::clearCookies();

    // A login through the app's client leaves a cookie that picture requests carry too.
    HttpClient *client = HttpClient::shared();
    client->setDefaultHeader("X-Orbilo-Test", "images");
    bool loggedIn = false;
    QObject context;
    client->send(HttpRequest(HttpMethod::Post, server.url(QStringLiteral("/login"))), &context,
        [&](const HttpResponse &response) { loggedIn = response.ok(); });
    // The picture is requested after the login has been answered, since the cookie arrives with
    // that reply.
    ASSERT_TRUE(testsupport::waitUntil([&] { return loggedIn; }));

    ImageLoader loader(QStringLiteral("cookies"));
    Outcome out = loadAndWait(loader, server.url(QStringLiteral("/c.png")));
    // The shared client is put back before the first ASSERT below. A failed ASSERT leaves the test
    // at once and would pass the header and the cookie on to the tests after it.
    client->setDefaultHeader("X-Orbilo-Test", QByteArray());
    HttpClient::clearCookies();
    ASSERT_TRUE(out.image) << out.error.description().toStdString();
    // The last request seen must be the one for the picture, not the login, so the path is checked
    // before its headers.
    const testsupport::RecordedRequest &request = server.http.lastRequest();
    EXPECT_EQ(request.path, QStringLiteral("/c.png"));
    EXPECT_TRUE(request.header("Cookie").contains("session=s3cr3t"))
        << request.header("Cookie").constData();
    EXPECT_EQ(request.header("X-Orbilo-Test"), QByteArray("images"));
    EXPECT_EQ(request.header("User-Agent"), client->userAgent().toUtf8());
}
