// The group file preview: fitting a picture, the exact picture types, the server's page only
// over https, the open-in menu made once and shown twice, and screenshots.
#include "contacts/GroupFileTestSupport.h"

#include "contacts/IMFilePreviewViewController.h"

#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "ui/web/WebView.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

using namespace groupfiletest;

namespace {

// Drives the preview screen in a window while a scripted service stands in for the server. A test
// prepares a file, opens the screen, answers the request the service recorded and reads the
// resulting views; a picture with a kept copy needs no answer. The service belongs to
// GroupFileService, so the raw pointer here is good only between SetUp and TearDown. Opening again
// within a test needs a close first, because the window, navigation and preview pointers are
// overwritten.
class FilePreviewTest : public ::testing::Test {
protected:
    void SetUp() override { service = installScriptedGroupFileService(); }
    void TearDown() override
    {
        // The screen goes first, while the fakes and the shared service it may still use are
        // installed. After a test that has already closed it, this does nothing.
        close();
        vendor::testing::uninstallFakes();
        GroupFileService::setShared(nullptr);
        ui::Screen::setSize(ui::Size(375, 667));
    }
    void open(const std::shared_ptr<GroupFile> &file, const ui::Size &size = ui::Size(375, 667))
    {
        // The size is set before the window and the controllers exist, so they are laid out for it
        // from the start.
        ui::Screen::setSize(size);
        window = std::make_unique<ui::Window>();
        preview = new IMFilePreviewViewController;
        preview->initWithGroupFile(QStringLiteral("4001"), file);
        nav = new ui::NavigationController(preview);
        nav->installAsRootOf(window.get());
        window->makeKeyAndVisible();
        ui::test::advance(0);
    }
    void close()
    {
        if (!window)
            return;
        // The window lets go of the controller before it is deleted, so it is not left holding a
        // dead root. The preview pointer should not be read again until the next open.
        window->setRootViewController(nullptr);
        delete nav;
        window.reset();
        ui::test::advance(0);
    }
    std::shared_ptr<GroupFile> picture(const QString &type, int w, int h)
    {
        // The width makes the id, so two pictures need different widths to be different files:
        // 2000 gives 2800 and 40 gives 840.
        auto file = serverFile(800 + w, type);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(QStringLiteral("#3a7bd5")));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The bytes are PNG whatever type was asked for; a "jpg" made here is one only in its
        // record.
        image.save(&buffer, "PNG");
        keep(*file, bytes);
        return file;
    }

    ScriptedGroupFileService *service = nullptr;
    std::unique_ptr<ui::Window> window;
    IMFilePreviewViewController *preview = nullptr;
    ui::NavigationController *nav = nullptr;
};

}  // namespace

TEST_F(FilePreviewTest, PicturesAreFittedWholeIntoTheAreaAboveTheBar)
{
    const struct {
        ui::Size image;
        ui::Rect drawn;
    } cases[] = {
        {ui::Size(2000, 1000), ui::Rect(0, 147, 320, 160)},
        {ui::Size(500, 1000), ui::Rect(46.5, 0, 227, 454)},
        {ui::Size(32, 10), ui::Rect(0, 177, 320, 100)},
    };
    for (const auto &c : cases) {
        // The smaller scale wins and the space left over is split evenly. 2000 × 1000 into 320 ×
        // 454 takes 0.16, giving 320 × 160 with (454 - 160) / 2 = 147 above; 500 × 1000 takes
        // 0.454, leaving 46.5 at each side. The 32 × 10 picture shows that small ones are
        // enlarged, here tenfold.
        const ui::Rect r = IMFilePreviewViewController::fitRect(c.image, ui::Size(320, 454));
        EXPECT_NEAR(r.x(), c.drawn.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.drawn.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.drawn.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.drawn.height(), 1e-9);
    }
    for (const char *type : {"jpg", "jpeg", "png"})
        EXPECT_TRUE(IMFilePreviewViewController::isPictureType(QString::fromLatin1(type)));
    for (const char *type : {"JPG", "Png", "gif", ""})
        EXPECT_FALSE(IMFilePreviewViewController::isPictureType(QString::fromLatin1(type)));

    // On a 320 × 568 screen the content area is 454 high.
    open(picture(QStringLiteral("png"), 2000, 1000), ui::Size(320, 568));
    EXPECT_EQ(preview->imageView()->frame(), ui::Rect(0, 147, 320, 160));
    // The kept copy is enough for a picture, so no page was asked for.
    EXPECT_TRUE(service->previews.isEmpty());
    EXPECT_EQ(preview->operationView()->frame(), ui::Rect(0, 454, 320, 50));
    ui::test::finishAnimations();
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("group_file_picture.png")));
}

TEST_F(FilePreviewTest, OtherTypesAskForTheServersPageOnlyWhenItMayBePreviewed)
{
    // A picture type in capitals is no picture: it goes to the page.
    auto upper = serverFile(61, QStringLiteral("JPG"));
    upper->support_preview = true;
    open(upper);
    ASSERT_EQ(service->previews.size(), 1);
    EXPECT_EQ(service->previews[0].groupId, 4001);
    EXPECT_EQ(service->previews[0].id, 61);
    // Anything but https is not loaded; an error shows nothing.
    service->previews[0].answer(sys::Error(), QStringLiteral("http://im.example/preview/61"));
    EXPECT_FALSE(preview->webView());
    close();

    auto locked = serverFile(62, QStringLiteral("docx"));
    locked->support_preview = false;
    open(locked);
    // The service outlives the screens and its list keeps growing: the one call is still that of
    // file 61.
    EXPECT_TRUE(service->previews.size() == 1);
    close();

    auto failing = serverFile(63, QStringLiteral("pdf"));
    failing->support_preview = true;
    open(failing);
    service->previews.last().answer(failure(), QString());
    EXPECT_FALSE(preview->webView());
    close();

    // The page fills the area between the bars.
    auto pdf = serverFile(64, QStringLiteral("pdf"));
    pdf->support_preview = true;
    open(pdf);
    // Only the view and the URL it was given are checked, so the page itself need not arrive.
    service->previews.last().answer(sys::Error(), QStringLiteral("https://127.0.0.1:9/preview/64"));
    ASSERT_TRUE(preview->webView());
    // 667 less 64 for the bars at the top and 50 for the operation bar leaves 553.
    EXPECT_EQ(preview->webView()->frame(), ui::Rect(0, 0, 375, 553));
    // Made after the screen showed, the page's view shows too (it stayed blank).
    ASSERT_TRUE(preview->webView()->engineView());
    EXPECT_TRUE(preview->webView()->engineView()->isVisible());
    EXPECT_EQ(
        preview->requestedPreviewUrl(), QUrl(QStringLiteral("https://127.0.0.1:9/preview/64")));
}

TEST_F(FilePreviewTest, OpenInIsMadeOnceAndShownEachTime)
{
    vendor::testing::FakeOpenInMenu *menu = vendor::testing::installFakeOpenInMenu();
    auto file = picture(QStringLiteral("jpg"), 40, 40);
    open(file);
    ASSERT_TRUE(ui::test::tap(preview->operationBtn()));
    IMFileDocumentInteraction *first = preview->docInteractionController();
    ASSERT_TRUE(first);
    ASSERT_TRUE(ui::test::tap(preview->operationBtn()));
    EXPECT_EQ(preview->docInteractionController(), first);
    // The kept name is not the one the user sees: "文件840.jpg" has 9 characters, the kept one 36.
    const QString kept = GroupFileLocalCache::keptCopyPath(*file);
    EXPECT_EQ(menu->presentedFiles(), QStringList({kept, kept}));
    // The menu is anchored to the whole content area, operation bar included: 667 - 64 = 603.
    EXPECT_EQ(menu->presentedRects().first(), QRect(0, 0, 375, 603));
    // The other application gets the file under its cache name.
    EXPECT_EQ(QFileInfo(kept).fileName().size(), 32 + 4);
}
