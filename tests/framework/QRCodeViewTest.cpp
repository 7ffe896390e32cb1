// The QR card overlay: built once on its first layout, closed by one tap, saved to the photo
// album by a held finger, with the outcome as a toast on the card.
#include "framework/QRCodeView.h"
#include "framework/URLImageView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/QRCode.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/Permissions.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/testing/Fakes.h"

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// Fixture that puts one filled-in card on the key window, with photo access granted, an empty
// album folder and a local server for the avatar. Tests watch the card through a QPointer, because
// a closed card is deleted and the pointer then turns null.
class QRCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        permissions = vendor::testing::installFakePermissions();
        permissions->setStatus(
            vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
        // Photos from an earlier run would upset the tests that count saved files.
        QDir(vendor::PhotoLibrary::folder()).removeRecursively();
        // A fatal failure here makes gtest skip the test body. The server must be up before its
        // address is used for the avatar below.
        ASSERT_TRUE(server.start());
        // Answers any path with the same orange PNG, so the requested path can be checked
        // separately from the picture.
        server.setFallback([](const testsupport::RecordedRequest &) {
            QImage avatar(60, 60, QImage::Format_ARGB32);
            avatar.fill(QColor(255, 145, 0));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            avatar.save(&buffer, "PNG");
            return testsupport::Reply::text(png, 200, "image/png");
        });
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        card = new QRCodeView(ui::Screen::bounds());
        card->setTitle(QStringLiteral("少儿美术启蒙班"));
        card->setUrl(QStringLiteral("https://m.orbilo.cn/course/1024"));
        card->setBottomTip(QStringLiteral("扫一扫上面的二维码，查看课程详情"));
        card->setAvatarUrl(server.url("/avatar/t1.png").toString());
        // All texts and addresses are set before this, since the layout pass that follows builds
        // the content from them once.
        window.addSubview(card);
        ui::test::layoutAll();
    }
    void TearDown() override
    {
        // Lets outstanding animations and timers run out before the fakes they may use are
        // removed.
        ui::test::advance(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vendor::testing::uninstallFakes();
    }
    // Even with zero seconds this matters: it delivers the deferred deletion of a closed card.
    void settle(double seconds = 0)
    {
        ui::test::advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList savedPhotos() const
    {
        return QDir(vendor::PhotoLibrary::folder()).entryList({QStringLiteral("*.JPG")});
    }
    testsupport::HttpTestServer server;
    testsupport::VirtualClockScope clock;
    vendor::testing::FakePermissions *permissions = nullptr;
    ui::Window window;
    QPointer<QRCodeView> card;
};

}  // namespace

TEST_F(QRCard, BuiltOnceOnTheFirstLayout)
{
    ASSERT_TRUE(card->subView());
    ui::View *white = card->subView();
    EXPECT_EQ(white->frame().size(), ui::Size(261, 303));
    EXPECT_EQ(white->center(), ui::Screen::bounds().center());
    EXPECT_EQ(white->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("少儿美术启蒙班"), card));
    // The card adds the second line, the hint about holding, to the tip it was given.
    EXPECT_TRUE(ui::test::findByText(
        QStringLiteral("扫一扫上面的二维码，查看课程详情\n长按可将二维码保存到相册"), card));
    auto *code = ui::test::findByClass<ui::ImageView>(white);
    ASSERT_TRUE(code);
    // Centred across the card: (261 - 168) / 2 = 46.5.
    EXPECT_EQ(code->frame(), ui::Rect(46.5, 70, 168, 168));
    EXPECT_EQ(code->image(), ui::QRCode::image(card->url(), 168));
    // Texts changed later are not shown: the content is built once.
    card->setTitle(QStringLiteral("另一门课"));
    // Forces another layout pass; the same content view afterwards shows that nothing was rebuilt.
    card->setNeedsLayout();
    ui::test::layoutAll();
    EXPECT_EQ(card->subView(), white);
    EXPECT_FALSE(ui::test::findByText(QStringLiteral("另一门课"), card));

    // The avatar in the code's centre asks the image server for its size in pixels, cut.
    auto *avatar = ui::test::findByClass<URLImageView>(code);
    ASSERT_TRUE(avatar);
    // Centred in the code: (168 - 30) / 2 = 69 on both axes.
    EXPECT_EQ(avatar->frame(), ui::Rect(69, 69, 30, 30));
    // The picture comes over a real local connection, which advancing the virtual clock does not
    // wait for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !avatar->image().isNull(); }));
    // At a scale of 2 the 30 points become 60 pixels, and the path ends in @60w_60h_1e_1c.png.
    const double px = 30 * ui::Screen::scale();
    EXPECT_EQ(
        server.lastRequest().path, QStringLiteral("/avatar/t1.png@%1w_%1h_1e_1c.png").arg(px));
    const QString shot = testsupport::screenshotPath("qr_card@2x.png");
    ASSERT_TRUE(ui::test::savePng(nullptr, shot));
}

TEST_F(QRCard, OneTapOnTheDimmingOrTheCardCloses)
{
    // On a screen 375 wide the white card starts at x 57, so this point falls on the dimming.
    ASSERT_TRUE(ui::test::tap(card, ui::Point(20, 20)));
    settle();
    EXPECT_FALSE(card);
    EXPECT_TRUE(savedPhotos().isEmpty());

    // The first card is gone after its tap, so the tap on the white part needs a card of its own.
    auto *second = new QRCodeView(ui::Screen::bounds());
    window.addSubview(second);
    QPointer<QRCodeView> guard(second);
    ui::test::layoutAll();
    settle(1);
    ASSERT_TRUE(ui::test::tap(second->subView(), ui::Point(130, 20)));
    settle();
    EXPECT_FALSE(guard);
}

TEST_F(QRCard, TapCountsOtherThanOneAndZeroDoNothing)
{
    // Calls the handler directly, which sets the tap count exactly without depending on how the
    // driver times its taps.
    for (int taps : {2, 3}) {
        ui::Touch touch;
        touch.tapCount = taps;
        touch.view = card->subView();
        card->touchesEnded(touch);
    }
    // Leaves time for a delayed close to show itself before the card is checked.
    settle(1);
    EXPECT_TRUE(card);
    EXPECT_TRUE(card->superview());
    EXPECT_TRUE(savedPhotos().isEmpty());
}

TEST_F(QRCard, HeldFingerSavesTheCardAndSaysSo)
{
    ASSERT_TRUE(ui::test::longPress(card->subView(), 0.8));
    // Saving finishes some time after the press, so the test polls the folder.
    ASSERT_TRUE(testsupport::waitUntil([&] { return savedPhotos().size() == 1; }));
    settle();
    // Lifting the finger after the hold does not count as the closing tap.
    EXPECT_TRUE(card);
    const QImage saved(vendor::PhotoLibrary::folder() + "/" + savedPhotos().first());
    // One pixel per point of the card. The grey check below allows a little less than pure white,
    // as JPEG is lossy.
    EXPECT_EQ(saved.size(), QSize(261, 303));
    // The card only: white in its middle edge, no dimming around it.
    EXPECT_GT(qGray(saved.pixel(130, 5)), 240);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return ui::test::findByText(QStringLiteral("图片已保存到相册"), card->subView()); }));
    const QImage captured = card->captureView().pixels();
    EXPECT_EQ(captured.size(), QSize(261, 303));
}

TEST_F(QRCard, RefusedAlbumShowsTheReason)
{
    // Replaces the grant from SetUp before the press, so the save attempt meets the refusal.
    permissions->setStatus(vendor::PermissionKind::Photos, vendor::PermissionStatus::Denied);
    ASSERT_TRUE(ui::test::longPress(card->subView(), 0.8));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return ui::test::findByText(QStringLiteral("没有访问照片的权限"), card->subView());
    }));
    // Checked once the reason is on the card, when the outcome of the attempt is known.
    EXPECT_TRUE(savedPhotos().isEmpty());
    EXPECT_FALSE(ui::test::findByText(QStringLiteral("图片已保存到相册"), card->subView()));
}
