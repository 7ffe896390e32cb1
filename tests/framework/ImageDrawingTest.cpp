// Images drawn in code (rounded, bordered, grey, faded, the bubble) and image views that load
// the image service's picture at display size and report where it came from.
#include "framework/UIImageViewcache.h"
#include "framework/UIImageutils.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using testsupport::RecordedRequest;
using ui::Color;
using ui::EdgeInsets;
using ui::Image;
using ui::Size;

namespace {

// Restores the screen scale a test changes.
struct DrawingScaleScope {
    double saved = ui::Screen::scale();
    ~DrawingScaleScope() { ui::Screen::setScale(saved); }
};

Image drawingSolid(const QColor &color, int w, int h, double scale = 1)
{
    QImage px(w, h, QImage::Format_ARGB32_Premultiplied);
    px.fill(color);
    return Image(px, scale);
}

QColor drawingPixel(const Image &image, double xPoints, double yPoints)
{
    return image.pixels().pixelColor(int(xPoints * image.scale()), int(yPoints * image.scale()));
}

QByteArray drawingPng(const QColor &color)
{
    QImage px(4, 4, QImage::Format_ARGB32);
    px.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    px.save(&buffer, "PNG");
    return data;
}

}  // namespace

TEST(ImageDrawing, SizesScalesAndCapInsets)
{
    DrawingScaleScope scope;
    ui::Screen::setScale(2);
    const struct {
        const char *operation;
        Image image;
        Size size;
        double scale;
        EdgeInsets caps;
    } cases[] = {
        {"rounded radius 4", UIImageutils::imageWithColor(Color::red(), 4.0), Size(9, 9), 2,
            EdgeInsets{4.5, 4.5, 4, 4}},
        {"class bordered radius 5", UIImageutils::imageWithBorderColor(Color::red(), 5.0),
            Size(15, 15), 2, EdgeInsets{5, 5, 5, 5}},
        {"bordered copy width 2 radius 0",
            UIImageutils::imageWithBorderColor(
                drawingSolid(Qt::blue, 40, 40), Color::red(), 2.0, 0.0),
            Size(44, 44), 2, EdgeInsets{22, 22, 22, 22}},
        {"bordered copy radius 6",
            UIImageutils::imageWithBorderColor(drawingSolid(Qt::blue, 20, 10), Color::red(), 6.0),
            Size(22, 12), 2, EdgeInsets{6, 6, 6, 6}},
        {"one point", UIImageutils::imageWithColor(Color::red()), Size(1, 1), 2, EdgeInsets{}},
        {"grey of a 2x image", UIImageutils::grayImage(drawingSolid(Qt::red, 9, 5, 2)), Size(4, 2),
            1, EdgeInsets{}},
        {"grey keeping the scale",
            UIImageutils::grayImageKeepingScale(drawingSolid(Qt::red, 9, 5, 2)), Size(2, 1), 2,
            EdgeInsets{}},
        {"coloured border with shadow",
            UIImageutils::imageWithColoredBorder(
                drawingSolid(Qt::red, 10, 6), 3, Color::red(), true),
            Size(20, 16), 1, EdgeInsets{}},
        {"alpha", UIImageutils::imageByApplyingAlpha(drawingSolid(Qt::red, 4, 4), 0.3), Size(4, 4),
            2, EdgeInsets{}},
        {"tint at the image's scale",
            UIImageutils::imageWithTintColor(drawingSolid(Qt::red, 6, 6, 3), Color::blue()),
            Size(2, 2), 3, EdgeInsets{}},
        {"mask covers the mask",
            UIImageutils::maskWithImage(
                drawingSolid(Qt::red, 10, 20), drawingSolid(Qt::black, 30, 30)),
            Size(30, 30), 1, EdgeInsets{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        ASSERT_FALSE(c.image.isNull());
        EXPECT_EQ(c.image.size(), c.size);
        EXPECT_EQ(c.image.scale(), c.scale);
        EXPECT_EQ(c.image.capInsets(), c.caps);
    }
}

TEST(ImageDrawing, PixelsOfTheOperations)
{
    DrawingScaleScope scope;
    ui::Screen::setScale(2);
    // The grey bitmap has no alpha: transparent parts turn black, colours to their grey.
    QImage half(4, 2, QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    half.setPixelColor(3, 0, Qt::white);
    half.setPixelColor(3, 1, Qt::white);
    const Image grey = UIImageutils::grayImage(Image(half, 1));
    EXPECT_EQ(grey.pixels().pixelColor(1, 1).alpha(), 255);
    EXPECT_EQ(grey.pixels().pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(grey.pixels().pixelColor(3, 1), QColor(Qt::white));

    // An alpha outside 0...1 is taken as 0.5.
    const Image red = drawingSolid(Qt::red, 4, 4);
    const Image faded = UIImageutils::imageByApplyingAlpha(red, 1.5);
    EXPECT_EQ(faded, UIImageutils::imageByApplyingAlpha(red, 0.5));
    EXPECT_EQ(UIImageutils::imageByApplyingAlpha(red, -1), faded);
    EXPECT_NEAR(drawingPixel(faded, 2, 2).alphaF(), 0.5, 0.01);
    EXPECT_NEAR(drawingPixel(UIImageutils::imageByApplyingAlpha(red, 1), 2, 2).alphaF(), 1, 0.01);

    // The bordered copy: the frame's colour at the edge, the picture inside.
    const Image bordered
        = UIImageutils::imageWithBorderColor(drawingSolid(Qt::blue, 40, 40), Color::red(), 2, 0);
    EXPECT_EQ(drawingPixel(bordered, 0.5, 20), QColor(Qt::red));
    EXPECT_EQ(drawingPixel(bordered, 22, 22), QColor(Qt::blue));

    // Highlights only darken or whiten what is opaque.
    QImage dot(2, 1, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixelColor(0, 0, Qt::white);
    const Image pressed = UIImageutils::highlightImage(Image(dot, 1));
    EXPECT_NEAR(pressed.pixels().pixelColor(0, 0).redF(), 0.54, 0.01);
    EXPECT_EQ(pressed.pixels().pixelColor(1, 0).alpha(), 0);
    const Image whitened = UIImageutils::highlightWhiteImage(drawingSolid(Qt::black, 1, 1));
    EXPECT_NEAR(whitened.pixels().pixelColor(0, 0).redF(), 0.5, 0.01);

    // Source-atop tinting keeps the image's shape.
    const Image tinted = UIImageutils::imageWithTintColor(Image(dot, 1), Color::blue());
    EXPECT_EQ(tinted.pixels().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(tinted.pixels().pixelColor(1, 0).alpha(), 0);
    const Image shape = UIImageutils::maskWithColor(Image(dot, 1), Color::green());
    EXPECT_EQ(shape.pixels().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(shape.pixels().pixelColor(1, 0).alpha(), 0);
}

TEST(ImageDrawing, RoundedRectPathRunsItsCorners)
{
    const ui::Path path = ZQRoundedRectPath(10, 20, 100, 50, 8);
    EXPECT_EQ(path.bounds(), ui::Rect(10, 20, 100, 50));
    EXPECT_TRUE(path.contains(ui::Point(60, 45)));
    // The corner itself lies outside the curve.
    EXPECT_FALSE(path.contains(ui::Point(10.5, 20.5)));
    const QPainterPath &q = path.qpath();
    EXPECT_EQ(q.elementAt(0), QPointF(18, 20));
    EXPECT_EQ(q.currentPosition(), QPointF(18, 20));
}

TEST(ImageDrawing, BubbleWithATopArrow)
{
    DrawingScaleScope scope;
    ui::Screen::setScale(2);
    const Color grey = Color::rgb(200, 200, 200);
    const double w = 200;
    // The review list's reply bubble: the arrow between x 20 and 30 whatever the width.
    const Image bubble = UIImageutils::arrowPopBgImage(
        Size(w, 60), grey, 2, Size(10, 10), UIImageutils::kBubbleEdgeTop, 25 - w / 2);
    EXPECT_EQ(bubble.size(), Size(w, 60));
    EXPECT_EQ(bubble.scale(), 2);
    EXPECT_EQ(drawingPixel(bubble, 25, 8), grey.toQColor());  // the arrow
    EXPECT_EQ(drawingPixel(bubble, 21, 1).alpha(), 0);  // beside its apex
    EXPECT_EQ(drawingPixel(bubble, 100, 1).alpha(), 0);  // above the body
    EXPECT_EQ(drawingPixel(bubble, 100, 30), grey.toQColor());  // the body
    const Image bottom = UIImageutils::arrowPopBgImage(
        Size(w, 60), grey, 2, Size(10, 10), UIImageutils::kBubbleEdgeBottom, 0);
    EXPECT_EQ(drawingPixel(bottom, 100, 58), grey.toQColor());
    EXPECT_EQ(drawingPixel(bottom, 20, 58).alpha(), 0);

    // Bodies and arrows on their own.
    const Size arrow(10, 8);
    EXPECT_EQ(UIImageutils::getPopBgRoundedRectImagePath(Size(80, 40), grey, 4, arrow, 1).size(),
        Size(80, 32));
    EXPECT_EQ(UIImageutils::getPopBgRoundedRectImagePath(Size(80, 40), grey, 4, arrow, 8).size(),
        Size(70, 40));
    EXPECT_EQ(
        UIImageutils::getPopBgRoundedRectImagePath(Size(80, 40), grey, 4).size(), Size(80, 40));
    // Left and right arrows and unknown edges draw nothing.
    for (int edge : {2, 8, 3}) {
        SCOPED_TRACE(edge);
        const Image none = UIImageutils::arrowPopBgImage(Size(80, 40), grey, 4, arrow, edge, 0);
        EXPECT_EQ(none.size(), Size(80, 40));
        EXPECT_EQ(drawingPixel(none, 40, 20).alpha(), 0);
        EXPECT_EQ(drawingPixel(UIImageutils::getPopBgArrowImagePath(Size(10, 8), grey, edge), 5, 6)
                      .alpha(),
            0);
    }

    ASSERT_TRUE(bubble.savePng(testsupport::screenshotPath("bubble_top_arrow@2x.png")));
    ASSERT_TRUE(UIImageutils::imageWithColor(Color::rgb(0, 145, 255), 12.0)
                    .savePng(testsupport::screenshotPath("rounded_radius_12@2x.png")));
    ASSERT_TRUE(UIImageutils::imageWithBorderColor(
        Color::rgb(255, 145, 0), 3, Color::rgb(255, 240, 220), 10)
                    .savePng(testsupport::screenshotPath("bordered_radius_10@2x.png")));
    QImage photo(60, 60, QImage::Format_ARGB32_Premultiplied);
    photo.fill(Qt::transparent);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x - 30) * (x - 30) + (y - 30) * (y - 30) < 27 * 27)
                photo.setPixelColor(x, y, QColor::fromHsv((x * 6) % 360, 200, 230));
    ASSERT_TRUE(UIImageutils::grayImage(Image(photo, 1))
                    .savePng(testsupport::screenshotPath("grey_avatar@2x.png")));
}

TEST(ImageServiceLoading, AsksForTheDisplaySizeAndReportsTheCache)
{
    HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.setFallback([](const RecordedRequest &) {
        return testsupport::Reply::text(drawingPng(Qt::blue), 200, "image/png");
    });
    DrawingScaleScope scope;
    const struct {
        const char *path;
        double w, h, scale;
        bool cut;
        const char *target;
    } cases[] = {
        {"/p/b.jpg", 100, 60, 2, true, "/p/b.jpg@100w_60h_1o_2x_1e_1c.jpg"},
        {"/p/b.jpg", 100, 60, 1, false, "/p/b.jpg@100w_60h_1o.jpg"},
        {"/p/b.jpg", 100, 60, 3, false, "/p/b.jpg@100w_60h_1o_3x.jpg"},
        {"/p/b.jpg?v=2", 100, 60, 2, false, "/p/b.jpg@100w_60h_1o_2x.jpg?v=2"},
        {"/p/b?v=2", 100, 60, 2, false, "/p/b@100w_60h_1o_2x?v=2"},
        {"/p/c.png", 99.9, 50.5, 1, false, "/p/c.png@99w_50h_1o.png"},
        {"/p/d.png", 0, 0, 2, false, "/p/d.png@0w_0h_1o_2x.png"},
    };
    int served = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        ui::Screen::setScale(c.scale);
        ui::ImageView view;
        int calls = 0;
        sys::ImageSource source = sys::ImageSource::None;
        QUrl loaded;
        ui::ImageView *reported = nullptr;
        UIImageViewcache::setCacheImageWithURL(&view, server.url(c.path).toString(),
            Image::solid(Color::gray()), Size(c.w, c.h), c.cut,
            [&](const Image &image, const sys::Error &error, sys::ImageSource from, const QUrl &url,
                ui::ImageView *into) {
                ++calls;
                EXPECT_FALSE(image.isNull());
                EXPECT_TRUE(error.isNull());
                source = from;
                loaded = url;
                reported = into;
            });
        ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
        ++served;
        EXPECT_EQ(server.requestCount(), served);
        EXPECT_EQ(QString::fromUtf8(server.lastRequest().rawTarget), QString(c.target));
        EXPECT_EQ(source, sys::ImageSource::Network);
        EXPECT_EQ(
            loaded.toString(QUrl::FullyEncoded), server.url(c.target).toString(QUrl::FullyEncoded));
        EXPECT_EQ(reported, &view);
        EXPECT_EQ(view.image().pixels().pixelColor(0, 0), QColor(Qt::blue));
    }

    // An address loaded before comes from memory; the short form fills the view, not cut.
    ui::Screen::setScale(2);
    ui::ImageView again;
    sys::ImageSource source = sys::ImageSource::None;
    UIImageViewcache::setCacheImageWithURL(&again, server.url("/p/b.jpg?v=2").toString(), Image(),
        Size(100, 60),
        [&](const Image &, const sys::Error &, sys::ImageSource from, const QUrl &,
            ui::ImageView *) { source = from; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return source != sys::ImageSource::None; }));
    EXPECT_EQ(again.contentMode(), ui::View::ContentMode::AspectFill);
    EXPECT_EQ(source, sys::ImageSource::Memory);
    EXPECT_EQ(server.requestCount(), served);
}

TEST(ImageServiceLoading, NilAndFileAddressesNeverCallBack)
{
    ui::ImageView view;
    const Image placeholder = Image::solid(Color::gray(), Size(2, 2));
    int calls = 0;
    const UIImageViewcache::Completed count
        = [&](const Image &, const sys::Error &, sys::ImageSource, const QUrl &, ui::ImageView *) {
              ++calls;
          };
    UIImageViewcache::setCacheImageWithURL(&view, QString(), placeholder, Size(10, 10), count);
    EXPECT_EQ(view.image(), placeholder);

    const QString inside = testsupport::appHome() + "/Documents/cached.png";
    QDir().mkpath(testsupport::appHome() + "/Documents");
    QFile f(inside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(drawingPng(Qt::red));
    f.close();
    UIImageViewcache::setCacheImageWithURL(
        &view, QUrl::fromLocalFile(inside).toString(), placeholder, Size(10, 10), true, count);
    EXPECT_EQ(view.image().pixels().pixelColor(0, 0), QColor(Qt::red));

    // Outside the app home, or leaving it through "..", only the placeholder shows.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile g(outside.filePath("other.png"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(drawingPng(Qt::green));
    g.close();
    const QString link = testsupport::appHome() + "/Documents/link.png";
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside.filePath("other.png"), link));
    for (const QString &path : {outside.filePath("other.png"), link}) {
        SCOPED_TRACE(path.toStdString());
        view.setImage(Image());
        UIImageViewcache::setCacheImageWithURL(
            &view, QUrl::fromLocalFile(path).toString(), placeholder, Size(10, 10), false, count);
        EXPECT_EQ(view.image(), placeholder);
    }
    testsupport::processEvents();
    EXPECT_EQ(calls, 0);
}
