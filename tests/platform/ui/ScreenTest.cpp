// Keyboard notifications and a small sample screen rendered to PNG.
#include "ui/Screen.h"
#include "sys/NotificationCenter.h"
#include "ui/BadgeView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ui;

// Checks the keyboard's notifications around a focused text input, then the pixels of a small
// composed screen. In the first test an observer gathers names and the latest user info while
// focus is given and taken away, and the test waits for three notifications each time before
// comparing their order. The second test writes its own icon to disk, builds views that use it,
// saves the screen as a PNG and reads that file back. Views are laid out in points and the picture
// is read in pixels, two to a point.
TEST(KeyboardTest, FocusOnATextInputPostsTheNotifications)
{
    Window window;
    window.makeKeyAndVisible();
    auto *row = new View(Rect(0, 500, 375, 44), &window);
    auto *edit = new QLineEdit(row);
    edit->setGeometry(0, 0, 375, 44);
    edit->show();
    // The callback writes to both of these by reference, so they must stay in scope as long as it
    // can be called.
    QStringList names;
    sys::Value lastInfo;
    QObject observer;
    sys::NotificationCenter::defaultCenter().addObserver(
        &observer, QString(), nullptr, [&](const sys::Notification &n) {
            // The observer is added without a name, so this prefix check keeps other notifications
            // out of the count the waits depend on.
            if (n.name.startsWith("UIKeyboard")) {
                names << n.name;
                lastInfo = n.userInfo;
            }
        });
    // Activating the screen may already focus the input (Qt focuses the first one it finds).
    test::activate();

    // Does nothing if activation already focused the input. The observer was added before that and
    // names is not cleared in between, so the three notifications are counted either way.
    edit->setFocus();
    // Waiting for the third name lets the closing notification arrive. After a timeout the
    // comparison below shows which names are missing.
    testsupport::waitUntil([&] { return names.size() >= 3; }, 2000);
    EXPECT_EQ(names,
        QStringList({Keyboard::kWillChangeFrameNotification, Keyboard::kWillShowNotification,
            Keyboard::kDidShowNotification}));
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // lastInfo holds only the latest user info, here that of the did-show notification. The end
    // frame sits on the bottom edge, 667 - 216 = 451, and the begin frame starts just below the
    // screen at 667.
    EXPECT_EQ(lastInfo[Keyboard::kFrameEndKey].toString(), "{{0, 451}, {375, 216}}");
    EXPECT_EQ(lastInfo[Keyboard::kFrameBeginKey].toString(), "{{0, 667}, {375, 216}}");
    EXPECT_EQ(lastInfo[Keyboard::kDurationKey].toDouble(), 0.25);
    EXPECT_EQ(lastInfo[Keyboard::kCurveKey].toInt(), 7);
    // Chinese text arrives as committed input-method text.
    test::typeText(QStringLiteral("你好abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("你好abc"));
    // The search answers with the view hosting the line edit, not the QLineEdit itself.
    EXPECT_EQ(test::findByText(QStringLiteral("你好abc")), row);

    // Without this the wait below would end at once on the three names from showing.
    names.clear();
    EXPECT_TRUE(window.endEditing());
    testsupport::waitUntil([&] { return names.size() >= 3; }, 2000);
    EXPECT_EQ(names,
        QStringList({Keyboard::kWillChangeFrameNotification, Keyboard::kWillHideNotification,
            Keyboard::kDidHideNotification}));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(lastInfo[Keyboard::kFrameEndKey].toString(), "{{0, 667}, {375, 216}}");
    // The first call ended the editing and returned true; with no input left to end, a second one
    // returns false.
    EXPECT_FALSE(window.endEditing());
}

TEST(SampleScreen, RendersAtTheDeviceScaleWithSharpAssetsAndChineseText)
{
    // A @2x asset: a 24-point icon of 48 pixels, a white cross on orange, one pixel lines.
    const QString assets = testsupport::appHome() + "/sample-assets";
    QDir().mkpath(assets);
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(QColor(255, 140, 0));
    for (int i = 0; i < 48; ++i) {
        icon.setPixelColor(i, 24, Qt::white);
        icon.setPixelColor(24, i, Qt::white);
    }
    ASSERT_TRUE(icon.save(assets + "/icon_star@2x.png"));
    Image::setSearchPaths({assets});

    Window window;
    window.setBackgroundColor(Color::hex("#F5F5F5"));
    window.makeKeyAndVisible();
    auto *bar = new View(Rect(0, 0, 375, 64), &window);
    bar->setBackgroundColor(Color::hex("#1E88E5"));
    auto *title = new Label(Rect(0, 20, 375, 44), bar);
    title->setText(QStringLiteral("机构首页"));
    title->setFont(Font::bold(18));
    title->setTextColor(Color::whiteColor());
    title->setTextAlignment(TextAlignment::Center);
    auto *card = new View(Rect(15, 80, 345, 120), &window);
    card->setBackgroundColor(Color::whiteColor());
    card->setCornerRadius(8);
    card->setShadow(Color::black(), 0.2, Point(0, 2), 4);
    auto *image = new ImageView(Image::named("icon_star"), card);
    // 24 points at scale 2 are exactly the icon's 48 pixels, so no resampling is needed.
    image->setFrame(Rect(15, 15, 24, 24));
    auto *name = new Label(Rect(50, 15, 280, 24), card);
    name->setText(QStringLiteral("奥比罗培训中心 Orbilo"));
    name->setFont(Font::system(16));
    auto *badge = new BadgeView(card);
    badge->setCenter(Point(330, 15));
    badge->setNumber(120);
    auto *button = new Button(Button::Type::Custom, &window);
    button->setFrame(Rect(15, 220, 345, 44));
    button->setBackgroundColor(Color::hex("#FF8C00"));
    button->setCornerRadius(22);
    button->setTitle(QStringLiteral("立即报名"));
    test::layoutAll();

    const QString path = testsupport::screenshotPath("sample-screen.png");
    // Later checks read the saved file back, so they cover the PNG as written as well as the
    // drawing.
    ASSERT_TRUE(test::savePng(nullptr, path));
    QImage png(path);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(750, 1334));
    EXPECT_EQ(png.pixelColor(10, 10), QColor("#1E88E5"));
    // Point (5, 150), 10 points left of the card and clear of its shadow, since the colour must
    // match exactly.
    EXPECT_EQ(png.pixelColor(10, 300), QColor("#F5F5F5"));
    // Point (200, 150), inside the card and below the name, which ends at y = 80 + 15 + 24 = 119.
    EXPECT_EQ(png.pixelColor(400, 300), QColor(Qt::white));
    // Point (30, 242) is at the button's mid-height, where the rounded ends reach their full
    // width.
    EXPECT_EQ(png.pixelColor(60, 484), QColor("#FF8C00"));
    // The @2x icon lands pixel for pixel: its cross lines stay one pixel wide.
    EXPECT_EQ(png.pixelColor(2 * 30 + 24, 2 * 95 + 10), QColor(Qt::white));
    // The icon starts at pixel (60, 190), so its vertical line is column 84. Scaling or a
    // half-pixel shift would bleed white into columns 83 and 85.
    EXPECT_EQ(png.pixelColor(2 * 30 + 23, 2 * 95 + 10), QColor(255, 140, 0));
    EXPECT_EQ(png.pixelColor(2 * 30 + 25, 2 * 95 + 10), QColor(255, 140, 0));
    // White title glyphs on the bar; dark glyphs of the name on the card.
    auto count = [&png](QRect r, auto pred) {
        int n = 0;
        // QRect's bottom() and right() are the last row and column inside it, so <= covers the
        // rectangle exactly.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += pred(png.pixelColor(x, y));
        return n;
    };
    EXPECT_GT(count(QRect(250, 40, 250, 88), [](QColor c) { return c.lightness() > 200; }), 200);
    // The area is the name label's row: x from 2 * (15 + 50) = 130, y from 2 * (80 + 15) = 190, 48
    // pixels high.
    EXPECT_GT(count(QRect(130, 190, 400, 48), [](QColor c) { return c.lightness() < 80; }), 300);
    // The badge shows "99+" in white on red at the card's top-right corner.
    const Rect b = badge->convertRectTo(badge->bounds(), nullptr);
    EXPECT_EQ(b.height(), BadgeView::kHeight);
    // Wider than high: three characters stretch the badge beyond a circle.
    EXPECT_GT(b.width(), BadgeView::kHeight);
    EXPECT_EQ(
        png.pixelColor(int(2 * (b.left() + 4)), int(2 * b.center().y())), QColor(255, 59, 48));
    EXPECT_GT(count(QRectF(2 * b.left(), 2 * b.top(), 2 * b.width(), 2 * b.height()).toRect(),
                  [](QColor c) { return c.lightness() > 220; }),
        20);
    // The search paths are static state, so they are emptied for tests that run later in the same
    // process.
    Image::setSearchPaths({});
}
