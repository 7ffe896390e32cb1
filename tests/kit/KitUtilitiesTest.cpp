// The UI kit's colours, images, image-service loading, view geometry, lines and button insets.
#include "kit/UIButtonZQCKEdgeInsets.h"
#include "kit/UIColorZQCKHSV.h"
#include "kit/UIColorZQCKUtil.h"
#include "kit/UIImageViewAliyun.h"
#include "kit/UIImageZQCKUitls.h"
#include "kit/UIViewBasic.h"
#include "kit/UIViewZQCKKey.h"
#include "kit/UIViewZQCKline.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace UIColorZQCKHSV;
using testsupport::HttpTestServer;
using testsupport::RecordedRequest;
using ui::Color;
using ui::Image;
using ui::Size;

namespace {

// The screen scale is one value for the whole process. The destructor puts it back, so a test that
// ends early at a failed ASSERT does not hand its scale on to the tests after it.
struct KitScaleScope {
    double saved = ui::Screen::scale();
    ~KitScaleScope() { ui::Screen::setScale(saved); }
};

// PNG is lossless, so the tests can compare a loaded pixel with the colour given here exactly. The
// buffer writes straight into data, which is declared first and so outlives it.
QByteArray kitPng(const QColor &color)
{
    QImage px(4, 4, QImage::Format_ARGB32);
    px.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    px.save(&buffer, "PNG");
    return data;
}

// Compares on the 0 to 255 scale with a small tolerance, since the expected figures are products
// of fractions such as 0.8 x 0.6 that doubles do not hold exactly. Alpha is not compared.
void expectRgb255(const Color &c, double r, double g, double b)
{
    EXPECT_NEAR(c.r() * 255, r, 1e-6);
    EXPECT_NEAR(c.g() * 255, g, 1e-6);
    EXPECT_NEAR(c.b() * 255, b, 1e-6);
}

}  // namespace

TEST(KitColours, HexStrings)
{
    // Surrounding white space, one prefix (#, 0x or 0X) and either letter case are accepted, and
    // exactly six digits must remain. Three, five, eight or no digits give the clear colour
    // instead of an error.
    const Color sky = Color::rgb(0, 204, 255);
    const struct {
        QString text;
        Color result;
    } cases[] = {
        {QStringLiteral("  #00ccff\n"), sky},
        {QStringLiteral("0X#00CCFF"), sky},
        {QStringLiteral("0x00ccff"), sky},
        {QStringLiteral("#00ccff"), sky},
        {QStringLiteral("#FFF"), Color::clear()},
        {QStringLiteral("00ccf"), Color::clear()},
        {QString(), Color::clear()},
        {QStringLiteral("#00ccff00"), Color::clear()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UIColorZQCKUtil::zqck_colorWithHexString(c.text), c.result);
    }
    // The prefix may be left out. The alpha can be compared exactly because 0.5 has an exact
    // binary form.
    EXPECT_EQ(UIColorZQCKUtil::zqck_colorWithHexString("00ccff", 0.5).alpha(), 0.5);
    // A pair that is no hexadecimal number reads as far as its digits go, as the app's rule does.
    EXPECT_EQ(UIColorZQCKUtil::zqck_colorWithHexString("0G00FF"), Color::rgb(0, 0, 255));
}

TEST(KitColours, HsvWithoutClamping)
{
    EXPECT_EQ(zqck_hue(Color::red()), 0);
    EXPECT_EQ(zqck_hue(Color::blue()), 240);
    EXPECT_EQ(zqck_hue(Color::black()), -1);
    EXPECT_EQ(zqck_saturation(Color::black()), 0);
    // Black has a hue value of its own, -1, but a gray with equal channels above zero gives NaN.
    // NaN is not equal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(zqck_hue(Color::gray())));

    // Hue 360 takes the sixth formula: (v, p, q), with q = v at f = 0.
    const auto wrap = zqck_rgbWithHue(360, 1, 1);
    // With saturation and value 1, p = 1 x (1 - 1) = 0, so the result is magenta. Hue 360 is
    // therefore not the red that hue 0 gives.
    EXPECT_EQ(wrap, (std::array<double, 3>{1, 0, 1}));
    EXPECT_EQ(zqck_colorWithHue(360, 1, 1, 1), Color(1, 0, 1));
    // At saturation 0 the three channels equal the value, whatever the hue.
    EXPECT_EQ(zqck_colorWithHue(0, 0, 0.25, 0.5), Color(0.25, 0.25, 0.25, 0.5));

    // Value 0.8 x 1.2 = 0.96, saturation 1 x 0.4.
    const Color base = Color::rgb(0, 102, 204);
    // The channels are 0, 0.4 and 0.8 with blue the largest, so the hue is 240 + 60 x (0 - 0.4) /
    // 0.8 = 210, the saturation 1 and the value 0.8.
    EXPECT_NEAR(zqck_hue(base), 210, 1e-9);
    const Color light = zqck_highlight(base);
    // The largest channel is 0.96 x 255 = 244.8 and the smallest 244.8 x (1 - 0.4) = 146.88. Hue
    // 210 lies halfway through its sixth of the circle, so green is their mean, 195.84.
    expectRgb255(light, 146.88, 195.84, 244.8);
    EXPECT_NEAR(zqck_hue(light), 210, 1e-9);
    EXPECT_NEAR(zqck_saturation(light), 0.4, 1e-9);
    EXPECT_NEAR(zqck_value(light), 0.96, 1e-9);
    // The value is 0.8 x 0.6 = 0.48, or 122.4, and the saturation 0.6 leaves 122.4 x 0.4 = 48.96
    // as the smallest channel. Green is again the mean, so the hue stays at 210.
    expectRgb255(zqck_shadow(base), 48.96, 85.68, 122.4);
    // Nothing is kept within range: the value goes past 1 (the app's UIColorHSV stops at 1).
    const auto bright = zqck_rgbWithHue(0, 0.5, 0.9 * 1.2);
    EXPECT_NEAR(bright[0], 1.08, 1e-9);
    EXPECT_NEAR(bright[1], 0.54, 1e-9);
    EXPECT_EQ(zqck_addHue(Color::red(), 120, 0, 0), Color::green());
    // Both sides go through a Color, so the check does not depend on the precision at which a
    // Color stores its alpha.
    EXPECT_EQ(zqck_copyWithAlpha(base, 0.3).alpha(), Color(0, 0, 0, 0.3).alpha());
}

TEST(KitImages, FilledResizedGreyAndModes)
{
    const Image fill = UIImageZQCKUitls::zqck_imageWithColor(Color::red(), Size(3, 2));
    EXPECT_EQ(fill.scale(), 1);
    EXPECT_EQ(fill.pixels().size(), QSize(3, 2));
    // The far corner shows that the fill covers the full size, as valid x runs from 0 to 2 and y
    // from 0 to 1.
    EXPECT_EQ(fill.pixels().pixelColor(2, 1), QColor(Qt::red));
    // One zero side is enough to give a null image.
    EXPECT_TRUE(UIImageZQCKUitls::zqck_imageWithColor(Color::red(), Size(0, 2)).isNull());
    EXPECT_EQ(UIImageZQCKUitls::zqck_imageToSize(fill, Size(7, 5)).pixels().size(), QSize(7, 5));
    QImage px(8, 4, QImage::Format_ARGB32_Premultiplied);
    px.fill(Qt::transparent);
    // The 8 x 4 pixels at scale 2 measure 4 x 2 points. The grey copy has one pixel for each point
    // yet keeps scale 2, so it measures only 2 x 1 points.
    const Image grey = UIImageZQCKUitls::zqck_grayImage(Image(px, 2));
    EXPECT_EQ(grey.scale(), 2);
    EXPECT_EQ(grey.pixels().size(), QSize(4, 2));
    // The result is opaque: a fully transparent pixel turns black instead of staying clear.
    EXPECT_EQ(grey.pixels().pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(UIImageZQCKUitls::zqck_imageWithRenderingTemplate(fill).renderingMode(),
        Image::RenderingMode::Template);
    EXPECT_EQ(UIImageZQCKUitls::zqck_imageWithRenderingOriginal(fill).renderingMode(),
        Image::RenderingMode::Original);
}

TEST(KitImages, ImageServiceLoading)
{
    HttpTestServer server;
    ASSERT_TRUE(server.start());
    // The reply is the same for any path, so a wrong address still loads a picture and only the
    // comparison of the raw target can show it.
    server.setFallback([](const RecordedRequest &) {
        return testsupport::Reply::text(kitPng(Qt::blue), 200, "image/png");
    });
    KitScaleScope scope;
    // The suffix goes after the path and before the query, and ends with the path's extension if
    // there is one. Fractions of a size are cut off, not rounded: 99.9 x 50.5 becomes 99w_50h. The
    // scale part is left out at scale 1, and a zero size is still sent.
    const struct {
        const char *path;
        double w, h, scale;
        bool cut;
        const char *target;
    } cases[] = {
        {"/k/b.jpg", 100, 80, 2, false, "/k/b.jpg@100w_80h_1o_2x.jpg"},
        {"/k/b.jpg", 100, 80, 1, true, "/k/b.jpg@100w_80h_1o_1e_1c.jpg"},
        {"/k/b.jpg?v=2", 100, 80, 2, false, "/k/b.jpg@100w_80h_1o_2x.jpg?v=2"},
        {"/k/b?v=2", 100, 80, 2, false, "/k/b@100w_80h_1o_2x?v=2"},
        {"/k/c.png", 99.9, 50.5, 3, false, "/k/c.png@99w_50h_1o_3x.png"},
        {"/k/d.png", 0, 0, 2, false, "/k/d.png@0w_0h_1o_2x.png"},
    };
    int served = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        // The scale becomes part of the address, so it has to be set before the load starts.
        ui::Screen::setScale(c.scale);
        ui::ImageView view;
        UIImageViewAliyun::zqck_setAliyunImageWithURL(
            &view, server.url(c.path).toString(), Image(), Size(c.w, c.h), c.cut);
        // Each case may send one request only. The running count makes sure that lastRequest below
        // belongs to this case and not to the one before.
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == served + 1; }));
        ++served;
        EXPECT_EQ(QString::fromUtf8(server.lastRequest().rawTarget), QString(c.target));
        // The request is counted before its picture reaches the view. Waiting here also keeps the
        // view, a local of the loop, alive until the load is done.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !view.image().isNull(); }));
    }
    // The frame-size form fills the view.
    ui::Screen::setScale(2);
    ui::ImageView framed;
    // The form without a size reads it from the frame, so the frame must be set first. This form
    // also changes the content mode.
    framed.setFrame(ui::Rect(0, 0, 40, 30));
    UIImageViewAliyun::zqck_setAliyunImageWithURL(
        &framed, server.url("/k/e.jpg").toString(), Image());
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == served + 1; }));
    EXPECT_EQ(server.lastRequest().rawTarget, "/k/e.jpg@40w_30h_1o_2x.jpg");
    EXPECT_EQ(framed.contentMode(), ui::View::ContentMode::AspectFill);

    // The plain loader takes the URL as it is and reports the picture, error and URL.
    ui::ImageView plain;
    int calls = 0;
    QUrl loaded;
    UIImageViewAliyun::zqck_setImageWithURL(&plain, server.url("/k/raw.png"), Image(),
        [&](const Image &image, const sys::Error &error, const QUrl &url) {
            ++calls;
            EXPECT_FALSE(image.isNull());
            EXPECT_TRUE(error.isNull());
            loaded = url;
        });
    // The callback writes to calls and loaded by reference, so the test has to see it run before
    // these locals go.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 1; }));
    EXPECT_EQ(loaded, server.url("/k/raw.png"));
    EXPECT_EQ(server.lastRequest().rawTarget, "/k/raw.png");
}

TEST(KitImages, NilAndFileAddresses)
{
    ui::ImageView view;
    const Image placeholder = Image::solid(Color::gray(), Size(2, 2));
    UIImageViewAliyun::zqck_setAliyunImageWithURL(&view, QString(), placeholder, Size(10, 10));
    // No waiting is needed: with a null address the placeholder is in place when the call returns.
    EXPECT_EQ(view.image(), placeholder);
    const QString inside = testsupport::appHome() + "/Documents/kit.png";
    QDir().mkpath(testsupport::appHome() + "/Documents");
    QFile f(inside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kitPng(Qt::red));
    // Closing flushes the bytes to disk, so the load below finds a complete PNG.
    f.close();
    UIImageViewAliyun::zqck_setAliyunImageWithURL(
        &view, QUrl::fromLocalFile(inside).toString(), placeholder, Size(10, 10), true);
    // A local file is read within the call and under its own name: no size suffix is added,
    // although a size and the cut flag are given.
    EXPECT_EQ(view.image().pixels().pixelColor(0, 0), QColor(Qt::red));
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile g(outside.filePath("secret.png"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(kitPng(Qt::green));
    g.close();
    UIImageViewAliyun::zqck_setAliyunImageWithURL(&view,
        QUrl::fromLocalFile(outside.filePath("secret.png")).toString(), placeholder, Size(10, 10),
        false);
    // The file exists and can be read, but lies outside the app's home, so it is not shown. The
    // view held the red picture until now, so this also shows that the placeholder replaces an
    // earlier image.
    EXPECT_EQ(view.image(), placeholder);
}

TEST(KitViews, GeometryTreeAndLines)
{
    ui::View root(ui::Rect(0, 0, 300, 400));
    auto *middle = new ui::View(ui::Rect(10, 20, 200, 200), &root);
    auto *leaf = new ui::View(ui::Rect(5, 7, 50, 30), middle);
    // Sets the bottom edge by moving the view, not by stretching it: y = 100 - 30 = 70 and the
    // height stays 30.
    UIViewBasic::setZqck_current_y_h(leaf, 100);
    EXPECT_EQ(leaf->frame(), ui::Rect(5, 70, 50, 30));
    EXPECT_EQ(UIViewBasic::zqck_current_y_h(leaf), 100);
    // The right edge works the same way: x = 60 - 50 = 10.
    UIViewBasic::setZqck_current_x_w(leaf, 60);
    EXPECT_EQ(UIViewBasic::zqck_current_x(leaf), 10);
    // The offset adds up the origins on the way to the given ancestor: (10, 70) up to middle, then
    // (10, 20) more up to root, which gives (20, 90). From a view to itself nothing is added.
    EXPECT_EQ(UIViewBasic::zqck_offsetFromView(leaf, middle), ui::Point(10, 70));
    EXPECT_EQ(UIViewBasic::zqck_offsetFromView(leaf, &root), ui::Point(20, 90));
    EXPECT_EQ(UIViewBasic::zqck_offsetFromView(leaf, leaf), ui::Point(0, 0));
    // This centre is in the view's own coordinates, half of 50 x 30, so the moves above do not
    // change it.
    EXPECT_EQ(UIViewBasic::zqck_current_innerCenter(leaf), ui::Point(25, 15));

    // The walk starts at the superview: a screen's root view does not give its own screen.
    ui::ViewController controller;
    ui::View *screenRoot = controller.view();
    auto *child = new ui::View(ui::Rect(0, 0, 10, 10), screenRoot);
    EXPECT_EQ(UIViewBasic::zqck_viewController(child), &controller);
    EXPECT_EQ(UIViewBasic::zqck_viewController(screenRoot), nullptr);

    // The line comes back without a superview, so the caller has to take it over, here with a
    // unique_ptr.
    std::unique_ptr<ui::View> line(UIViewZQCKline::zqck_graylineWithWidth(320));
    EXPECT_EQ(line->frame(), ui::Rect(0, 0, 320, 0.5));
    EXPECT_EQ(line->backgroundColor(), Color::rgb(229, 229, 229));
    EXPECT_EQ(line->superview(), nullptr);

    EXPECT_FALSE(UIViewZQCKKey::zqck_key(leaf).isValid());
    UIViewZQCKKey::setZqck_key(leaf, QStringLiteral("row-3"));
    EXPECT_EQ(UIViewZQCKKey::zqck_key(leaf).toString(), "row-3");
}

TEST(KitViews, ButtonInsetsForEachDirection)
{
    using namespace UIButtonZQCKEdgeInsets;
    // The insets are in the order top, left, bottom, right. Opposite sides get opposite signs, so
    // the part moves without changing the room it has: 0 moves it up, 1 down, 2 left and 3 right.
    // Another number gives zero insets.
    const struct {
        int direction;
        ui::EdgeInsets insets;
    } cases[] = {
        {0, {-5, 0, 5, 0}},
        {1, {5, 0, -5, 0}},
        {2, {0, -5, 0, 5}},
        {3, {0, 5, 0, -5}},
        {7, {}},
    };
    ui::Button button(ui::Button::Type::Custom);
    // The button is shared by the rows on purpose. Row 7 finds the insets of row 3 still set, so
    // it passes only if the zeros are really written.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(edgeInsetsWithOffset(5, c.direction), c.insets);
        ZQCK_setImageEdgeWithOffset(&button, 5, c.direction);
        EXPECT_EQ(button.imageEdgeInsets(), c.insets);
        ZQCK_setTitleEdgeWithOffset(&button, 5, c.direction);
        EXPECT_EQ(button.titleEdgeInsets(), c.insets);
        ZQCK_setContentEdgeWithOffset(&button, 5, c.direction);
        EXPECT_EQ(button.contentEdgeInsets(), c.insets);
    }

    // Placing a part sets the insets that move it from where the fitted layout put it.
    const auto makeButton = [] {
        auto button = std::make_unique<ui::Button>(ui::Button::Type::Custom);
        button->setImage(Image::solid(Color::red(), Size(20, 20)));
        button->setTitle(QStringLiteral("发送"));
        // These insets must not count in the result. If placing a part measured from a layout that
        // still had them, the values below would differ from those worked out from the reference.
        button->setImageEdgeInsets({1, 1, 1, 1});
        return button;
    };
    // The reference shows where the parts lie with no image insets. Fitting and layout must run
    // before the frames are read, as they put the parts in place.
    auto reference = makeButton();
    reference->setImageEdgeInsets({});
    reference->sizeToFit();
    reference->layoutIfNeeded();
    const ui::Point image0 = reference->imageView()->frame().topLeft();
    const ui::Point title0 = reference->titleLabel()->frame().topLeft();
    auto placed = makeButton();
    ZQCK_setImagePoint(placed.get(), ui::Point(3, 4));
    EXPECT_EQ(placed->frame().size(), reference->frame().size());
    // For an image laid out at (10, 5), the point (3, 4) gives top 4 - 5 = -1, left 3 - 10 = -7,
    // bottom 1 and right 7. The button has also taken its fitted size, as checked above.
    EXPECT_EQ(placed->imageEdgeInsets(),
        (ui::EdgeInsets{4 - image0.y(), 3 - image0.x(), image0.y() - 4, image0.x() - 3}));
    ZQCK_setTitlePoint(placed.get(), ui::Point(1, 2));
    // The title is measured from the reference, which has no image insets, so the image insets set
    // just before must not shift the result.
    EXPECT_EQ(placed->titleEdgeInsets(),
        (ui::EdgeInsets{2 - title0.y(), 1 - title0.x(), title0.y() - 2, title0.x() - 1}));
    // A part already at the point keeps zero insets.
    ZQCK_setImagePoint(placed.get(), image0);
    // The image still had the insets for (3, 4) before this call. Zero here shows that they are
    // worked out anew and not added to the old ones.
    EXPECT_EQ(placed->imageEdgeInsets(), ui::EdgeInsets{});
}
