// The institution's QR card screen: both variants at two screen widths, the code reading back
// as the home page, the tabs, and saving the variant shown to the album.
#include "api/ZQPerson.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQCoreTextQRView.h"
#include "institution/ZQSaveQRCodeViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/BarcodeDecoder.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/Permissions.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/testing/Fakes.h"

#include <QDir>
#include <QPainter>
#include <QPointer>

namespace {

using institutiontest::InstitutionFixture;

// Opens the QR card screen under a device profile and checks its layout, its codes and the
// pictures it saves. This address links the steps: SetUp stores it in the person's data, the
// screen reports it as its url, and the codes on screen and in the saved files must decode to it.
// open() selects the profile and the screen size before it builds the screen, because the sizes
// depend on the width. Saving is observed through the files in the photo library's folder and the
// toast on the screen.
const QString kHomePage = QStringLiteral("https://m.orbilo.test/org/1001");

class QRCardTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        // The fake has to be installed before a status can be set on it. Photos start out
        // authorized, and the test of a refusal changes that later.
        permissions = vendor::testing::installFakePermissions();
        permissions->setStatus(
            vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
        // Pictures left by an earlier test would upset the checks that count the files or expect
        // none.
        QDir(vendor::PhotoLibrary::folder()).removeRecursively();
        // The data has to outlive this local object: the screen is later built without being given
        // a person, yet shows this name and address.
        ZQPerson person(1001);
        person.setData(sys::Dictionary::create({{"short_name", "晓林艺术"},
            {"avatar", server.url("/logo.png@90w_90h.png").toString()}, {"home_page", kHomePage}}));
    }
    // The screen size is shared between tests and open() changes it, so it is put back here. The
    // fakes go before the base class cleans up, the reverse of the order in SetUp.
    void TearDown() override
    {
        ui::Screen::setSize(ui::Size(375, 667));
        vendor::testing::uninstallFakes();
        InstitutionFixture::TearDown();
    }
    ZQSaveQRCodeViewController *open(const QString &profile)
    {
        sys::Device::current().useProfile(profile);
        // Another test may have fixed the screen's size; the profile's is the one meant here.
        ui::Screen::setSize(sys::Device::current().screenSize());
        screen = new ZQSaveQRCodeViewController;
        auto *nav = new ZQNavigationController(screen);
        nav->installAsRootOf(window.get());
        settle();
        return screen;
    }
    // Gives bare file names, so a caller has to put the folder in front before loading one.
    QStringList savedPhotos() const
    {
        return QDir(vendor::PhotoLibrary::folder()).entryList({QStringLiteral("*.JPG")});
    }
    // The code read back, on a white quiet zone wide enough for the reader.
    static QString decoded(const QImage &image)
    {
        QImage padded(image.width() + 40, image.height() + 40, QImage::Format_RGB32);
        padded.fill(Qt::white);
        QPainter painter(&padded);
        painter.drawImage(20, 20, image);
        // Ends the painting before the image is converted and read.
        painter.end();
        const auto symbol = sys::BarcodeDecoder({sys::BarcodeDecoder::Symbology::QRCode})
                                .decode(padded.convertToFormat(QImage::Format_Grayscale8));
        // A code that can't be read gives an empty string, so the comparison with the home page
        // fails instead of a missing symbol being read.
        return symbol ? symbol->text : QString();
    }

    vendor::testing::FakePermissions *permissions = nullptr;
    // A QPointer turns null when the controller is destroyed, so ASSERT_TRUE(screen) shows whether
    // it is still alive.
    QPointer<ZQSaveQRCodeViewController> screen;
};

TEST_F(QRCardTest, BothVariantsScaleWithTheScreenWidth)
{
    for (const auto &[profile, width] : {std::pair{QStringLiteral("iPhone 5s"), 320.0},
             std::pair{QStringLiteral("iPhone 6s"), 375.0}}) {
        open(profile);
        ASSERT_TRUE(screen);
        // The layout is designed for a width of 320, so s is 1 there and 1.171875 at 375.
        const double s = width / 320;
        EXPECT_EQ(screen->title(), QStringLiteral("机构二维码"));
        EXPECT_EQ(screen->url(), kHomePage);
        const ZQCoreTextQRView *card = screen->QRView();
        // At 375 the card is about 270.7 by 384.4 points, centred with about 52.1 on each side,
        // and starts at 23.4. At 320 it is 231 by 328, starting at 44.5.
        EXPECT_EQ(card->frame(), ui::Rect((width - 231 * s) / 2, 20 * s, 231 * s, 328 * s));
        EXPECT_EQ(card->avatarView()->frame().x(), 37) << "the avatar's x does not scale";
        EXPECT_DOUBLE_EQ(card->avatarView()->frame().width(), 44 * s);
        EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("晓林艺术"));
        EXPECT_EQ(card->captionLabel()->text(),
            QStringLiteral("长按或扫描二维码\n 浏览我的【Orbilo机构主页】"));
        EXPECT_EQ(screen->simpleQRView()->frame(),
            ui::Rect((width - 215 * s) / 2, 50 * s, 215 * s, 215 * s));
        EXPECT_FALSE(card->isHidden());
        EXPECT_TRUE(screen->simpleQRView()->isHidden());
        // The gap of 20 does not scale, and the notice follows the variant shown. At 320 it starts
        // at 348 + 20 = 368 under the card and at 265 + 20 = 285 under the plain square.
        EXPECT_EQ(screen->noticeLabel()->frame().top(), card->frame().bottom() + 20);
        EXPECT_EQ(decoded(card->QRView()->image().pixels()), kHomePage);
        EXPECT_EQ(decoded(screen->QRImageView()->image().pixels()), kHomePage);
        screenshot(QStringLiteral("institution_qr_card_%1").arg(int(width)));

        auto *plainTab = qobject_cast<ui::Button *>(screen->headerView()->viewWithTag(101));
        // The cast gives null when the tag is missing or belongs to something other than a button,
        // and the test stops here before the tap.
        ASSERT_TRUE(plainTab);
        ASSERT_TRUE(ui::test::tap(plainTab));
        settle();
        EXPECT_TRUE(screen->isSample());
        EXPECT_TRUE(card->isHidden());
        EXPECT_FALSE(screen->headerView()->viewWithTag(201)->isHidden());
        EXPECT_TRUE(screen->headerView()->viewWithTag(200)->isHidden());
        EXPECT_EQ(
            screen->noticeLabel()->frame().top(), screen->simpleQRView()->frame().bottom() + 20);
        screenshot(QStringLiteral("institution_qr_plain_%1").arg(int(width)));
        ASSERT_TRUE(ui::test::tap(plainTab));
        settle();
        EXPECT_TRUE(screen->isSample()) << "tapping the selected tab changes nothing";
        // Takes the finished screen off the window, so the next profile starts without it.
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(QRCardTest, AnAvatarAddressGetsTheSizeSuffixUnlessItHasOne)
{
    open(QStringLiteral("iPhone 6s"));
    // The side is cut to a whole number, not rounded: 22 * 375 / 320 = 25.78 becomes 25.
    const qint64 side = qint64(22 * 375 / 320.0);
    const qint64 scale = qint64(ui::Screen::scale());
    EXPECT_EQ(ZQCoreTextQRView::avatarAddress(QStringLiteral("https://img.orbilo.test/a.png")),
        QStringLiteral("https://img.orbilo.test/a.png@1e_%1w_%1h_1c_0i_1o_90Q_%2x.png")
            .arg(side)
            .arg(scale));
    // An address that already carries a size after the @ comes back unchanged; a second suffix
    // would spoil it.
    EXPECT_EQ(
        ZQCoreTextQRView::avatarAddress(QStringLiteral("https://img.orbilo.test/a.png@90w.png")),
        QStringLiteral("https://img.orbilo.test/a.png@90w.png"));
}

TEST_F(QRCardTest, SavesTheVariantShownAtScreenScale)
{
    open(QStringLiteral("iPhone 6s"));
    ASSERT_TRUE(screen);
    const double s = 375.0 / 320;
    const double scale = ui::Screen::scale();
    for (bool sample : {false, true}) {
        if (sample) {
            ASSERT_TRUE(ui::test::tap(screen->headerView()->viewWithTag(101)));
            settle();
        }
        // Counted before the tap, as the second pass starts with the first pass's picture already
        // in the folder.
        const qsizetype before = savedPhotos().size();
        ASSERT_TRUE(ui::test::tap(screen->saveButton()));
        ASSERT_TRUE(testsupport::waitUntil([&] { return savedPhotos().size() > before; }));
        // Both passes show the same toast, so in the second one it could be left from the first.
        // The file count above is what proves the new save.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return toastOn(screen->view()) == QStringLiteral("图片已保存到相册"); }));
        QStringList photos = savedPhotos();
        QImage saved;
        for (const QString &name : photos) {
            const QImage candidate(vendor::PhotoLibrary::folder() + "/" + name);
            const double side = (sample ? 215 : 231) * s * scale;
            // Picks the variant by its width. At a scale of 2 the card is about 541 pixels wide
            // and the plain square about 504, so one pixel of tolerance for rounding can't confuse
            // them.
            if (std::abs(candidate.width() - side) <= 1)
                saved = candidate;
        }
        ASSERT_FALSE(saved.isNull()) << (sample ? "plain" : "card");
        const double height = (sample ? 215 : 328) * s * scale;
        EXPECT_LE(std::abs(saved.height() - height), 1);
        EXPECT_EQ(decoded(saved), kHomePage);
        // The card's top is its coloured background, the plain square's is white.
        const QColor corner = saved.pixelColor(2, 2);
        // White has a saturation of 0. The limit of 30 leaves room for the small colour shifts of
        // JPEG, and the comparison must be true for the plain square and false for the card.
        EXPECT_EQ(corner.saturation() < 30, sample) << (sample ? "plain" : "card");
    }
}

TEST_F(QRCardTest, ARefusedAlbumShowsTheReason)
{
    open(QStringLiteral("iPhone 6s"));
    ASSERT_TRUE(screen);
    // Refused only after the screen is open, so the permission that counts is the one in force at
    // the tap.
    permissions->setStatus(vendor::PermissionKind::Photos, vendor::PermissionStatus::Denied);
    ASSERT_TRUE(ui::test::tap(screen->saveButton()));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("没有访问照片的权限"); }));
    EXPECT_TRUE(savedPhotos().isEmpty());
}

}  // namespace
