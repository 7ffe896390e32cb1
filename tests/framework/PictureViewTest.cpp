// Image views that load the picture service's sized URL, and the app's own files only.
#include "framework/UIImageViewAliyun.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using testsupport::RecordedRequest;
using ui::Color;

namespace {

// Builds a picture of one colour in memory. PNG is lossless, so a pixel read back from the view
// can be compared exactly; a lossy format could shift it.
QByteArray pngOf(const QColor &color)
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

TEST(PictureServiceUrls, ViewAsksTheServiceForItsSize)
{
    HttpTestServer server;
    ASSERT_TRUE(server.start());
    // Answers every path alike. A wrongly built URL still gets its picture, so the mistake shows
    // in the path comparison and not as a wait that runs out.
    server.setFallback([](const RecordedRequest &) {
        return testsupport::Reply::text(pngOf(Qt::blue), 200, "image/png");
    });
    ui::ImageView view;
    // No size is passed in the call below, so the view's own frame supplies the 100 and 60 in the
    // URL and has to be set first.
    view.setFrame(ui::Rect(0, 0, 100, 60));
    const ui::Image placeholder = ui::Image::solid(Color::gray(), ui::Size(2, 2));
    const QString url = server.url("/pic/a.jpg").toString();
    UIImageViewAliyun::setAliyunImageWithURL(&view, url, placeholder);
    EXPECT_EQ(view.contentMode(), ui::View::ContentMode::AspectFill);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 1; }));
    const qint64 scale = qint64(ui::Screen::scale());
    // At scale 1 the path ends in "@100w_60h_1o.jpg", at scale 2 in "@100w_60h_1o_2x.jpg". Both
    // forms are allowed for, so the test does not depend on the screen.
    const QString suffix = scale > 1 ? QStringLiteral("_%1x").arg(scale) : QString();
    EXPECT_EQ(server.lastRequest().path, "/pic/a.jpg@100w_60h_1o" + suffix + ".jpg");
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return view.image().pixels().pixelColor(0, 0) == QColor(Qt::blue); }));
}

TEST(PictureServiceUrls, NilAndFileUrls)
{
    ui::ImageView view;
    const ui::Image placeholder = ui::Image::solid(Color::gray(), ui::Size(2, 2));
    UIImageViewAliyun::setAliyunImageWithURL(&view, QString(), placeholder, ui::Size(10, 10));
    EXPECT_EQ(view.image(), placeholder);

    // A file of the app is shown at once, without the suffix.
    const QString inside = testsupport::appHome() + "/Documents/local.png";
    QDir().mkpath(testsupport::appHome() + "/Documents");
    QFile f(inside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngOf(Qt::red));
    f.close();
    // A size is given, yet it must not change the file URL: with the suffix added, the path would
    // name a file that does not exist. The result is read without waiting.
    UIImageViewAliyun::setAliyunImageWithURL(
        &view, QUrl::fromLocalFile(inside).toString(), placeholder, ui::Size(10, 10), true);
    EXPECT_EQ(view.image().pixels().pixelColor(0, 0), QColor(Qt::red));

    // A file elsewhere on the machine is never shown.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString other = outside.filePath("other.png");
    QFile g(other);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(pngOf(Qt::green));
    g.close();
    UIImageViewAliyun::setAliyunImageWithURL(
        &view, QUrl::fromLocalFile(other).toString(), placeholder, ui::Size(10, 10), false);
    // The view was red until this call, so finding the placeholder proves that the old picture was
    // replaced and not just left. The file exists and is a valid PNG, so only its place can be the
    // reason.
    EXPECT_EQ(view.image(), placeholder);
}
