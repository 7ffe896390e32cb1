// The photo-library picker and the library's albums: an empty and a refused library, a photo
// in two albums, videos left out, a tap while the grid still fills, and a screenshot.
#include "contacts/MyImagePickerViewController.h"

#include "support/TestSupport.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

// Fixture with an authorised photo permission and an empty library folder at the start. A test
// fills the folder through photo(), then calls open() and waits for the picker itself. To open a
// second picker in the same test, it must first detach the window's root and delete nav.
class PhotoPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Screen::setSize(ui::Size(375, 667));
        permissions = vendor::testing::installFakePermissions();
        permissions->setStatus(
            vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
        // Pictures left in the folder would add entries to the lists compared below, and the album
        // test needs its first reading to find nothing.
        QDir(vendor::PhotoLibrary::folder()).removeRecursively();
    }
    void TearDown() override
    {
        // The window is null when a test never called open(), as in the album test. The root is
        // detached before nav is deleted, so the window is not left pointing at a dead controller.
        if (window) {
            window->setRootViewController(nullptr);
            delete nav;
            window.reset();
        }
        ui::test::advance(0);
        vendor::testing::uninstallFakes();
        QDir(vendor::PhotoLibrary::folder()).removeRecursively();
    }
    // Returns without waiting for the library to be read. Callers wait on isFilled() or on the
    // size of modeArray(), which is what lets one test act halfway through the filling.
    void open()
    {
        window = std::make_unique<ui::Window>();
        picker = new MyImagePickerViewController;
        nav = new ui::NavigationController(picker);
        nav->installAsRootOf(window.get());
        window->makeKeyAndVisible();
        ui::test::advance(0);
    }
    // The directory part of the path becomes the album: "旅行/b.png" lands in "旅行", while "a.jpg"
    // lies in the root. The format must be passed to match a suffix other than JPG, since save()
    // goes by the format given. A failed assertion leaves only this helper, not the calling test.
    static void photo(const QString &relative, const QColor &colour, const char *format = "JPG")
    {
        const QString path = QDir(vendor::PhotoLibrary::folder()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, format));
    }
    QStringList names() const
    {
        QStringList out;
        for (const CollectionItemCellModePtr &mode : picker->modeArray())
            out << mode->asset().fileName();
        return out;
    }

    vendor::testing::FakePermissions *permissions = nullptr;
    std::unique_ptr<ui::Window> window;
    MyImagePickerViewController *picker = nullptr;
    // Deleted by hand, after the window has let go of it. A test that deletes it midway must call
    // open() again, or TearDown would delete the same pointer twice.
    ui::NavigationController *nav = nullptr;
};

// Keeps what the picker hands over, in order, so that a test can check both the photo and that one
// tap gave exactly one.
struct Chosen final : MyImagePickerViewControllerDelegate {
    void MyimagePickerController(
        MyImagePickerViewController *, const CollectionItemCellModePtr &mode) override
    {
        modes.append(mode);
    }
    QList<CollectionItemCellModePtr> modes;
};

}  // namespace

TEST_F(PhotoPickerTest, AlbumsOfTheFolderLibrary)
{
    vendor::FolderPhotoLibrary library;
    QStringList visited;
    // A null result means success: a folder that does not exist is an empty library and not an
    // error.
    EXPECT_TRUE(library
                    .enumerateAlbumAssets([&](const QString &album, const vendor::PhotoAsset &a) {
                        visited << album + '/' + a.fileName();
                    })
                    .isNull());
    EXPECT_TRUE(visited.isEmpty());

    photo(QStringLiteral("a.jpg"), Qt::red);
    photo(QStringLiteral("旅行/b.png"), Qt::green, "PNG");
    // Opening a file does not create directories, so this relies on the photo above having made
    // "旅行". The content is plain text, so the video flag cannot come from real video data.
    QFile video(QDir(vendor::PhotoLibrary::folder()).filePath(QStringLiteral("旅行/c.mov")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("not a picture");
    video.close();
    QList<vendor::PhotoAsset> assets;
    EXPECT_TRUE(library
                    .enumerateAlbumAssets([&](const QString &album, const vendor::PhotoAsset &a) {
                        visited << album + '/' + a.fileName() + (a.isVideo ? "*" : "");
                        assets << a;
                    })
                    .isNull());
    // Three files give five visits: the album of all photos lists the three, subfolders included,
    // then "旅行" lists its own two again.
    EXPECT_EQ(visited,
        QStringList(
            {"所有照片/a.jpg", "所有照片/b.png", "所有照片/c.mov*", "旅行/b.png", "旅行/c.mov*"}));
    // Entries 1 and 3 are both b.png, reached through different albums, and must carry the same
    // address.
    EXPECT_EQ(assets[1].url, assets[3].url);
    EXPECT_FALSE(vendor::PhotoLibrary::assetIdOf(assets[0].url).isEmpty());
    // The 300 x 200 picture keeps its proportions inside 60 x 60: the factor is 60 / 300 = 0.2,
    // which gives 60 x 40.
    EXPECT_EQ(assets[0].thumbnail(QSize(60, 60)).size(), QSize(60, 40));
    EXPECT_TRUE(assets[2].thumbnail(QSize(60, 60)).isNull());
}

TEST_F(PhotoPickerTest, AnEmptyOrRefusedLibraryShowsAnEmptyGrid)
{
    open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isFilled(); }));
    EXPECT_TRUE(picker->modeArray().isEmpty());
    window->setRootViewController(nullptr);
    delete nav;

    // With a photo in the folder, an empty grid can now only come from the refused permission.
    photo(QStringLiteral("a.jpg"), Qt::red);
    permissions->setStatus(vendor::PermissionKind::Photos, vendor::PermissionStatus::Denied);
    open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isFilled(); }));
    EXPECT_TRUE(picker->modeArray().isEmpty());
    window->setRootViewController(nullptr);
    delete nav;

    // The permission is granted again so that the refusal comes from the library's own reading.
    // The fake has to be in place before open() starts that reading.
    permissions->setStatus(vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
    vendor::testing::FakePhotoLibrary *library = vendor::testing::installFakePhotoLibrary();
    library->setEnumerationError(vendor::PhotoLibrary::AccessDenied);
    open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isFilled(); }));
    EXPECT_TRUE(picker->modeArray().isEmpty());
    // One reading and no more: a refusal is not retried.
    EXPECT_EQ(library->enumerationCount(), 1);
}

TEST_F(PhotoPickerTest, EveryPhotoOfEveryAlbumAndATapWhileFilling)
{
    photo(QStringLiteral("a.jpg"), QColor(QStringLiteral("#e85d75")));
    photo(QStringLiteral("b.jpg"), QColor(QStringLiteral("#f6b352")));
    photo(QStringLiteral("班级/c.jpg"), QColor(QStringLiteral("#5cab7d")));
    photo(QStringLiteral("班级/d.png"), QColor(QStringLiteral("#4a90d9")), "PNG");
    open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isFilled(); }));
    // The photos of the album "班级" come twice: in all photos and in their own album.
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.png", "c.jpg", "d.png"}));
    ui::test::advance(0);
    ui::test::finishAnimations();
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("photo_picker_grid.png")));
    const ui::Rect first
        = picker->collectionView()->frameForItemAtIndexPath(ui::IndexPath::forItem(0, 0));
    // This frame depends on the 375-point screen width set in SetUp.
    EXPECT_EQ(first, ui::Rect(5, 5, 83.75, 83.75));
    window->setRootViewController(nullptr);
    delete nav;

    // A tap while the library is still being read hands that photo over at once.
    vendor::testing::FakePhotoLibrary *library = vendor::testing::installFakePhotoLibrary();
    const QString folder = vendor::PhotoLibrary::folder();
    library->setAlbumAssets({
        {QStringLiteral("所有照片"),
            vendor::PhotoAsset{QUrl("assets-library://asset/asset.JPG?id=A"), folder + "/a.jpg"}},
        {QStringLiteral("所有照片"),
            vendor::PhotoAsset{
                QUrl("assets-library://asset/asset.MOV?id=V"), folder + "/v.mov", true}},
        {QStringLiteral("所有照片"),
            vendor::PhotoAsset{QUrl("assets-library://asset/asset.JPG?id=B"), folder + "/b.jpg"}},
    });
    // The reading stops after a.jpg, with the video and b.jpg still to come. It must be set before
    // open().
    library->holdEnumerationAfter(1);
    open();
    Chosen chosen;
    picker->setDelegate(&chosen);
    // Waiting for isFilled() would time out here, because the reading is held until
    // releaseEnumeration().
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->modeArray().size() == 1; }));
    EXPECT_FALSE(picker->isFilled());
    picker->didSelectItemAtIndexPath(picker->collectionView(), ui::IndexPath::forItem(0, 0));
    ASSERT_EQ(chosen.modes.size(), 1);
    EXPECT_EQ(chosen.modes[0]->asset().fileName(), QStringLiteral("a.jpg"));
    library->releaseEnumeration();
    ASSERT_TRUE(testsupport::waitUntil([&] { return picker->isFilled(); }));
    // The video is left out.
    EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg"}));
}
