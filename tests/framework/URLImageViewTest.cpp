// Pictures from the image server: the size suffixes, cache hits, the fade, superseded loads,
// touches and the darkened picture while pressed.
#include "framework/URLImageView.h"
#include "framework/AsynImageView.h"
#include "framework/ZQBorderView.h"
#include "sys/ImageLoader.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animator.h"
#include "ui/DrawingContext.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace ui;
using testsupport::HttpTestServer;
using testsupport::Reply;

namespace {
// A flat colour survives scaling, so one pixel read by centre() is enough to tell which served
// picture a view shows.
QByteArray png(const Color &color)
{
    return Image::solid(color, Size(8, 8), 1).pngData();
}

// A picture with something to see: a warm gradient and a white disc.
Image scene(const Size &size)
{
    // Drawn at the screen's own scale, so a scene as large as its view fills it pixel for pixel.
    DrawingContext context(size, true, Screen::scale());
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(255, 145, 0));
    gradient.setColorAt(1, QColor(40, 120, 220));
    context.painter().fillRect(QRectF(QPointF(0, 0), size), gradient);
    context.setFillColor(Color::whiteColor());
    // The 50 point disc is centred by taking half its size from the middle: a 200 by 120 scene
    // puts its box at (75, 35).
    context.fill(Path::oval(Rect(size.width() / 2 - 25, size.height() / 2 - 25, 50, 50)));
    return context.image();
}

// Mean grey level over the whole image, from 0 for black to 255 for white. The image needs at
// least one pixel, since the sum is divided by the pixel count.
double luminance(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

// Each test gets its own server, but the image loader is shared by the whole process. Its memory
// is emptied first so that a picture kept by an earlier test cannot answer in place of the server.
struct ImageServer : ::testing::Test {
    HttpTestServer server;
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        sys::ImageLoader::shared().clearMemory();
    }
    // The path must be the one finally requested, size suffix included. A delay holds the reply
    // back long enough for a test to change the view while the load is still running.
    QUrl serve(const QString &path, const Color &color, int delayMs = 0)
    {
        Reply reply = Reply::text(png(color), 200, "image/png");
        reply.delayMs = delayMs;
        server.routeReply("GET", path, reply);
        return server.url(path);
    }
};

QColor centre(const Image &image)
{
    return image.pixels().pixelColor(image.pixels().width() / 2, image.pixels().height() / 2);
}
}  // namespace

TEST(URLSuffixes, DevicePixelsPerType)
{
    const char *u = "http://img.example.com/a/b.jpg";
    struct Case {
        qint32 type;
        QString expected;
    };
    // Types 1 and 2 add "_1e_1c" to the size, 0 and 4 ask for the size alone, and 5 leaves the
    // address as it is. The size passed in is already in pixels: 120 by 80 is printed unchanged.
    const std::vector<Case> cases = {
        {1, QString(u) + "@120w_80h_1e_1c.png"},
        {4, QString(u) + "@120w_80h.png"},
        {0, QString(u) + "@120w_80h.png"},
        {5, QString(u)},
        {2, QString(u) + "@120w_80h_1e_1c.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(URLImageView::requestUrl(u, c.type, Size(120, 80)), c.expected) << c.type;
    // Half pixels print rounded.
    EXPECT_EQ(URLImageView::requestUrl(u, 4, Size(99.5, 10.4)), QString(u) + "@100w_10h.png");

    // This builder takes points and a scale instead, and multiplies them itself: 75.5 by 60 at 2
    // becomes 151 by 120.
    const QUrl base("http://img.example.com/c.jpg");
    EXPECT_EQ(AsynImageView::aliyunUrl(base, Size(75.5, 60), 2).toString(),
        "http://img.example.com/c.jpg@0e_151w_120h_1c_0i_1o_90Q_1x.png");
    // 33.3 times 3 is 99.9 and prints as 99, so here fractions are cut off, whereas requestUrl
    // rounds 99.5 up to 100.
    EXPECT_EQ(AsynImageView::aliyunUrl(base, Size(33.3, 10), 3).toString(),
        "http://img.example.com/c.jpg@0e_99w_30h_1c_0i_1o_90Q_1x.png");
    // Local files and empty URLs come back untouched, with no size suffix.
    const QUrl file = QUrl::fromLocalFile(testsupport::appHome() + "/c.jpg");
    EXPECT_EQ(AsynImageView::aliyunUrl(file, Size(75.5, 60), 2), file);
    EXPECT_EQ(AsynImageView::aliyunUrl(QUrl(), Size(75.5, 60), 2), QUrl());
}

TEST_F(ImageServer, URLImageViewLoadsAtItsSizeAndKeepsTheUrlBytes)
{
    // The route carries the suffix while setUrl below gets the bare address. A 60 by 40 point view
    // at two pixels per point asks for 120 by 80, and type 1 adds "_1e_1c".
    const QUrl base = serve("/student.png@120w_80h_1e_1c.png", Color::green());
    URLImageView view(Rect(0, 0, 60, 40));
    const Image placeholder = Image::solid(Color::gray(), Size(4, 4), 2);
    view.setPlaceholder(placeholder);
    Image finished;
    int calls = 0;
    view.setFinish([&](const Image &image) {
        finished = image;
        ++calls;
    });
    const QByteArray text = server.url("/student.png").toString().toUtf8();
    view.setUrl(text.constData(), 1);
    EXPECT_EQ(view.handle(), 0u);
    // The kept bytes count the terminating zero as part of the data, so data() is one byte longer
    // than the text.
    EXPECT_EQ(view.data(), text + '\0');
    EXPECT_STREQ(view.url(), text.constData());
    // The load has not finished when setUrl returns, so the placeholder is what shows until the
    // finish callback runs.
    EXPECT_EQ(view.image(), placeholder);
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    EXPECT_EQ(server.lastRequest().path, base.path());
    EXPECT_EQ(centre(view.image()), QColor(Qt::green));
    EXPECT_EQ(centre(finished), QColor(Qt::green));
    EXPECT_EQ(view.progress(), nullptr);

    // A failure keeps the placeholder and finishes with nothing.
    server.routeReply("GET", "/missing.png@120w_80h.png", Reply::withStatus(404));
    const QByteArray missing = server.url("/missing.png").toString().toUtf8();
    view.setUrl(missing.constData(), 4);
    // The finish callback also runs for a failed load, so the count reaches 2; the null image it
    // receives is what marks the failure.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 2; }));
    EXPECT_TRUE(finished.isNull());
    EXPECT_EQ(view.image(), placeholder);

    view.setUrl(nullptr, 1);
    EXPECT_EQ(view.url(), nullptr);
    EXPECT_TRUE(view.data().isEmpty());
}

TEST_F(ImageServer, URLImageViewPlaceholderSwapsOnlyWhileShownAndLateLoadsAreDropped)
{
    URLImageView view(Rect(0, 0, 60, 40));
    const Image first = Image::solid(Color::gray(), Size(4, 4), 2);
    const Image second = Image::solid(Color::blue(), Size(4, 4), 2);
    view.setPlaceholder(first);
    // A null URL leaves the view showing its placeholder, the state in which a new placeholder
    // replaces the picture at once.
    view.setUrl(nullptr, 1);
    view.setPlaceholder(second);
    EXPECT_EQ(view.image(), second);
    const Image picture = Image::solid(Color::red(), Size(4, 4), 2);
    view.setImage(picture);
    view.setPlaceholder(first);
    EXPECT_EQ(view.image(), picture);

    // A slow picture whose URL is taken away never shows.
    serve("/slow.png@120w_80h.png", Color::green(), 200);
    const QByteArray slow = server.url("/slow.png").toString().toUtf8();
    view.setUrl(slow.constData(), 4);
    // Waiting for the request to arrive makes sure the load is really under way before its URL is
    // taken away.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 1; }));
    view.setUrl(nullptr, 4);
    // The server may either send the delayed reply or find the connection dropped; both end the
    // load. Events are then processed once more, so a late picture would have had its chance to
    // appear before the check.
    testsupport::waitUntil(
        [&] { return server.repliesSent() + server.abandonedCount() >= 1; }, 2000);
    testsupport::processEvents();
    // This placeholder was set while another picture was on show: it stayed hidden then, but was
    // kept for the next time one is needed.
    EXPECT_EQ(view.image(), first);
}

TEST_F(ImageServer, AsynDiskHitShowsBeforeReturningAndMemoryHitsNeverFade)
{
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    const QUrl url = server.url("/course.png");
    // The data goes in under the loader's own key for this URL, and clearing the memory afterwards
    // leaves only the disk copy to answer. The server has no route for the picture, and the
    // request count of 0 at the end covers both views.
    ASSERT_TRUE(loader.storeImageData(png(Color::red()), loader.cacheKeyForUrl(url)));
    loader.clearMemory();
    AsynImageView view(Rect(0, 0, 80, 60));
    view.setImageWithURL(url, Image::solid(Color::gray(), Size(4, 4), 2), false);
    ASSERT_FALSE(view.image().isNull());
    EXPECT_EQ(centre(view.image()), QColor(Qt::red));
    EXPECT_EQ(view.imageView()->alpha(), 1);
    EXPECT_EQ(view.defaultImageView()->alpha(), 0);
    EXPECT_TRUE(view.defaultImageView()->image().isNull());
    EXPECT_EQ(Animator::shared().runningCount(), 0);
    EXPECT_EQ(view.operation(), 0u);

    // Now in memory: the asynchronous path answers at once, without the fade.
    AsynImageView other(Rect(0, 0, 80, 60));
    other.setImageWithURL(url, Image(), true);
    ASSERT_FALSE(other.image().isNull());
    EXPECT_EQ(other.imageView()->presentationAlpha(), 1);
    EXPECT_EQ(Animator::shared().runningCount(), 0);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ImageServer, AsynDownloadFadesInOverHalfASecond)
{
    // With a virtual clock the fade moves only by the steps given to advance(), so its alpha can
    // be checked at chosen moments however long the download took.
    testsupport::VirtualClockScope clock;
    const QUrl url = serve("/banner.png", Color::blue());
    AsynImageView view(Rect(0, 0, 80, 60));
    const Image placeholder = Image::solid(Color::gray(), Size(4, 4), 2);
    view.setShowLoadingWheel(true);
    view.setImageWithURL(url, placeholder);
    EXPECT_TRUE(view.loadingWheel()->isAnimating());
    EXPECT_NE(view.operation(), 0u);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view.image().isNull(); }));
    EXPECT_EQ(view.operation(), 0u);
    EXPECT_FALSE(view.loadingWheel()->isAnimating());
    EXPECT_LT(view.imageView()->presentationAlpha(), 0.05);
    EXPECT_EQ(view.defaultImageView()->image(), placeholder);
    // Half way through the fade the alpha is checked against a wide band, which leaves room for an
    // easing curve. The next step brings the total to 0.55 seconds, just past the end.
    test::advance(0.25);
    EXPECT_GT(view.imageView()->presentationAlpha(), 0.2);
    EXPECT_LT(view.imageView()->presentationAlpha(), 0.8);
    test::advance(0.3);
    EXPECT_EQ(view.imageView()->presentationAlpha(), 1);
    EXPECT_TRUE(view.defaultImageView()->image().isNull());
    EXPECT_EQ(view.defaultImageView()->alpha(), 0);
}

TEST_F(ImageServer, ASupersededLoadNeverShows)
{
    const QUrl slow = serve("/old.png", Color::red(), 300);
    const QUrl fast = serve("/new.png", Color::green());
    AsynImageView view(Rect(0, 0, 80, 60));
    view.setImageWithURL(slow);
    // The old request must have reached the server before the second URL is set, otherwise there
    // would be no running load to supersede.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount("/old.png") == 1; }));
    view.setImageWithURL(fast);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view.image().isNull(); }));
    // Both requests have to be answered or abandoned before the final check, so that the old red
    // picture can no longer arrive after it.
    testsupport::waitUntil(
        [&] { return server.repliesSent() + server.abandonedCount() >= 2; }, 2000);
    testsupport::processEvents();
    EXPECT_EQ(centre(view.image()), QColor(Qt::green));
    EXPECT_EQ(view.url(), fast);
}

TEST(AsynTouches, NoTargetNoTouchesThenDarkenedWhilePressed)
{
    Window window;
    auto *view = new AsynImageView(Rect(20, 100, 200, 120), &window);
    window.makeKeyAndVisible();
    view->setImage(scene(Size(200, 120)));
    const Point at = test::screenPoint(view);
    // Without a target the press does not highlight the view; the same press does once a target is
    // added below.
    test::press(at);
    EXPECT_FALSE(view->isHighlighted());
    test::release(at);

    int taps = 0;
    view->addTarget(
        &window, [&taps](Control *) { ++taps; }, Control::kTouchUpInside);
    const Image plain = test::grab(view);
    test::press(at);
    ASSERT_TRUE(view->isHighlighted());
    EXPECT_TRUE(view->imageView()->isHighlighted());
    EXPECT_FALSE(view->imageView()->highlightedImage().isNull());
    const Image pressed = test::grab(view);
    ASSERT_TRUE(pressed.savePng(testsupport::screenshotPath("asyn-image-pressed@2x.png")));
    ASSERT_TRUE(plain.savePng(testsupport::screenshotPath("asyn-image@2x.png")));
    // Pressed, the picture must lose over 30 percent of its mean brightness: a plain mean of 150
    // would have to fall below 105.
    EXPECT_LT(luminance(pressed.pixels()), luminance(plain.pixels()) * 0.7);
    test::release(at);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(view->imageView()->isHighlighted());

    // Turning the adjustment off stops only the darkening. The touch is still tracked, so the
    // second tap is counted.
    view->setAdjustsImageWhenHighlighted(false);
    view->setImage(scene(Size(100, 60)));
    test::press(at);
    EXPECT_FALSE(view->imageView()->isHighlighted());
    test::release(at);
    EXPECT_EQ(taps, 2);
}

TEST(BorderViewPicture, HalfPointGreyBorder)
{
    Window window;
    window.setBackgroundColor(Color::rgb(247, 247, 250));
    auto *box = new ZQBorderView(Rect(20, 100, 200, 60), &window);
    box->setBackgroundColor(Color::whiteColor());
    auto *label = new Label(Rect(12, 0, 176, 60), box);
    label->setText(QStringLiteral("机构简介"));
    window.makeKeyAndVisible();
    const Image shot = test::grab(box);
    ASSERT_TRUE(shot.savePng(testsupport::screenshotPath("zq-border-view@2x.png")));
    // At @2x the half-point border is one device pixel of grey 221 all round.
    EXPECT_EQ(shot.pixels().size(), QSize(400, 120));
    // Samples the middle of the top edge and then of the left edge, in device pixels; the
    // tolerance accepts 209 to 233. Row 2 already lies inside the border and must be pure white,
    // which shows that the line is thin.
    EXPECT_NEAR(qRed(shot.pixels().pixel(200, 0)), 221, 12);
    EXPECT_NEAR(qGreen(shot.pixels().pixel(0, 60)), 221, 12);
    EXPECT_EQ(QColor(shot.pixels().pixel(200, 2)), QColor(Qt::white));
}
