// Photo selection: the source sheet, the access checks and their hints, the pickers' counts and
// texts, delivery to each selection's own callback, and pictures turned upright.
#include "framework/SelectImageTools.h"

#include "sys/Device.h"
#include "sys/UrlOpener.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/testing/Fakes.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using vendor::PermissionKind;
using vendor::PermissionStatus;

namespace {

// What one selection's callback received. The counter lets a test tell no delivery from a repeated
// one, while the images and params are those of the latest call only.
struct Delivery {
    int calls = 0;
    QList<ui::Image> images;
    sys::Value params;
};

// The lambda holds a reference, so the Delivery has to outlive every call the tool may still make
// to it.
SelectImageTools::FinishCallback into(Delivery &delivery)
{
    return [&delivery](const QList<ui::Image> &images, const sys::Value &params) {
        ++delivery.calls;
        delivery.images = images;
        delivery.params = params;
    };
}

// Taps the alert's or sheet's button titled `title`.
template <class Popup> bool tapTitled(Popup *popup, const QString &title)
{
    // Titles must match exactly, and the first match wins. The tap's result is stored before the
    // clock is advanced, and the popup is not touched afterwards, because the tap may have closed
    // it.
    for (int i = 0; i < popup->numberOfButtons(); ++i) {
        if (popup->buttonTitleAtIndex(i) == title) {
            const bool tapped = ui::test::tap(popup->buttonAtIndex(i));
            ui::test::advance(0);
            ui::test::advance(0);
            return tapped;
        }
    }
    return false;
}

// Works on the last sheet in the visible list. A missing sheet and a missing title both return
// false, so tests wrap the call in ASSERT_TRUE to stop there instead of waiting for a delivery
// that cannot come.
bool tapSheet(const QString &title)
{
    ui::test::advance(0);
    const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
    return !sheets.isEmpty() && tapTitled(sheets.last(), title);
}

// Returns null when no alert is up, which tests use both ways: to demand a hint and to prove that
// none was shown.
ui::AlertView *frontAlert()
{
    ui::test::advance(0);
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

QStringList alertButtons(const ui::AlertView *alert)
{
    QStringList titles;
    for (int i = 0; i < alert->numberOfButtons(); ++i)
        titles << alert->buttonTitleAtIndex(i);
    return titles;
}

bool tapAlert(const QString &title)
{
    ui::AlertView *alert = frontAlert();
    return alert && tapTitled(alert, title);
}

// Each popup is closed through its cancel button and without animation. The explicit
// DeferredDelete pass is needed because Qt otherwise destroys deleteLater objects only when
// control returns to an event loop, which a test body does not run.
void closeEverything()
{
    for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    for (ui::ActionSheet *sheet : ui::ActionSheet::visibleSheets())
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    ui::test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Four quadrants of their own colours, so a turn or a mirror shows.
QImage quadrants(int width, int height)
{
    // Clockwise from the top left the colours are red, green, yellow and blue. The split uses
    // integer halves: a 6 by 2 picture changes colour at x = 3 and y = 1.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixel(x, y,
                bottom ? (right ? qRgb(250, 250, 0) : qRgb(0, 0, 250))
                       : (right ? qRgb(0, 250, 0) : qRgb(250, 0, 0)));
        }
    }
    return image;
}

// Puts a bare screen in a window and replaces permissions and the photo picker with fakes, so a
// test scripts what the user and the system answer and then reads what the tool asked for.
class SelectImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.installAsRootOf(&window);
        window.setBackgroundColor(ui::Color::white(1));
        window.makeKeyAndVisible();
        ui::test::activate();
        permissions = vendor::testing::installFakePermissions();
        picker = vendor::testing::installFakePhotoPicker();
        // Both kinds start out granted, so a test about refusal changes just the one it examines
        // and no hint turns up elsewhere.
        permissions->setStatus(PermissionKind::Photos, PermissionStatus::Authorized);
        permissions->setStatus(PermissionKind::Camera, PermissionStatus::Authorized);
        sys::UrlOpener::shared().reset();
    }
    void TearDown() override
    {
        // Popups are closed while the fakes are still installed. The device and the URL opener are
        // shared objects, so a system version or an opened URL left behind would leak into the
        // next test.
        closeEverything();
        vendor::testing::uninstallFakes();
        sys::Device::current().reset();
        sys::UrlOpener::shared().reset();
    }

    // Only brings up the source sheet; the test must still tap a source. Mind the order: the count
    // comes before the editing flag here, but after it in the tool's own call.
    void select(SelectImageTools &tools, Delivery &delivery, qint32 picNum = 9,
        bool allowEditing = false, bool frontCamera = false, sys::Value params = sys::Value())
    {
        tools.selectImagesBeginWith(
            &screen, allowEditing, picNum, nullptr, frontCamera, into(delivery), params);
    }

    // Members are destroyed in reverse order, so the virtual clock outlasts the window and the
    // screen declared below it.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ui::ViewController screen;
    vendor::testing::FakePermissions *permissions = nullptr;
    vendor::testing::FakePhotoPicker *picker = nullptr;
};

}  // namespace

TEST_F(SelectImages, AlbumGetsTheScreensMaximumAndTheToolsTexts)
{
    // Three pictures against maximums of 2, 3 and 9 give deliveries of 2, 3 and 3, so both the cap
    // and a library smaller than the cap are covered.
    picker->setFixtures({quadrants(4, 4), quadrants(6, 2), quadrants(2, 2)});
    SelectImageTools tools;
    // The receipt screen with 4 photos asks 6 - 4; the album 50 - 45 listed - 2 uploading, and
    // at most 9 with 10 listed.
    for (const int maximum : {6 - 4, std::min(9, 50 - 45 - 2), std::min(9, 50 - 10 - 0)}) {
        // Each pass needs a fresh record: with a shared one, the wait for calls > 0 would end at
        // once on the second pass.
        Delivery delivery;
        select(tools, delivery, maximum);
        ui::test::advance(0);
        const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.last()->title(), QStringLiteral("选择图片来源"));
        ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
        // The pictures need not have arrived when the tap returns, so the condition is polled, and
        // each poll advances the virtual clock to let pending work run.
        ASSERT_TRUE(testsupport::waitUntil([&delivery] {
            ui::test::advance(0);
            return delivery.calls > 0;
        }));
        EXPECT_EQ(picker->maximums().last(), maximum);
        EXPECT_EQ(delivery.images.size(), std::min(3, maximum));
        EXPECT_TRUE(delivery.params.isNil());
        // A completed delivery releases the callback, in contrast to a cancel, which keeps it.
        EXPECT_FALSE(tools.hasCallback());
    }
    EXPECT_EQ(picker->maximums(), (QList<int>{2, 3, 9}));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty()) << "authorized: no hint";

    const vendor::PickerTexts texts = picker->lastTexts();
    // Both members are callables, so they are checked for being set before the lines below call
    // them.
    ASSERT_TRUE(texts.done && texts.albumSummary);
    EXPECT_EQ(texts.done(0, 2), QStringLiteral("0/2完成"));
    EXPECT_EQ(texts.done(1, 2), QStringLiteral("1/2完成"));
    // A zero count is left out of the summary: 12 and 0 name photos only, 0 and 3 videos only, and
    // the photo unit 张 is dropped once both are listed.
    EXPECT_EQ(texts.albumSummary(12, 0), QStringLiteral("图片12张"));
    EXPECT_EQ(texts.albumSummary(0, 3), QStringLiteral("视频3"));
    EXPECT_EQ(texts.albumSummary(12, 3), QStringLiteral("图片12 视频3"));
    EXPECT_TRUE(texts.selectAll.isEmpty() && texts.deselectAll.isEmpty());
}

TEST_F(SelectImages, CancelsKeepTheCallbackAndEachSelectionDeliversToItsOwn)
{
    picker->setFixtures({quadrants(4, 4)});
    SelectImageTools tools;
    Delivery first;
    select(tools, first);
    ASSERT_TRUE(tapSheet(QStringLiteral("取消")));
    EXPECT_TRUE(picker->maximums().isEmpty()) << "the sheet's cancel opens nothing";
    EXPECT_TRUE(tools.hasCallback());

    // A cancelled picker delivers nothing and keeps the callback.
    picker->setCancels();
    select(tools, first);
    ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
    ui::test::advance(0);
    // The recorded maximum proves that the picker did open this time, so the zero deliveries below
    // come from its cancel and not from the sheet.
    EXPECT_EQ(picker->maximums().size(), 1);
    EXPECT_EQ(first.calls, 0);
    EXPECT_TRUE(tools.hasCallback());

    // Setting fixtures again ends the scripted cancel, so the same tool now goes through to a
    // delivery.
    picker->setFixtures({quadrants(4, 4)});
    select(tools, first);
    ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
    ASSERT_TRUE(testsupport::waitUntil([&first] {
        ui::test::advance(0);
        return first.calls > 0;
    }));

    Delivery second;
    // Two pictures here against one before, so an answer sent to the wrong callback shows in the
    // image counts as well as in the calls.
    picker->setFixtures({quadrants(2, 2), quadrants(2, 2)});
    select(tools, second);
    ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
    ASSERT_TRUE(testsupport::waitUntil([&second] {
        ui::test::advance(0);
        return second.calls > 0;
    }));
    // One more turn gives a stray second delivery the chance to arrive before the counts are
    // compared.
    ui::test::advance(0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.images.size(), 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.images.size(), 2);
}

TEST_F(SelectImages, EditedAlbumPhotoArrivesUnchangedWithItsParams)
{
    // Editing goes straight to the system picker: no access check.
    permissions->setStatus(PermissionKind::Photos, PermissionStatus::Denied);
    // The two differ in size, 40 by 30 against 30 by 30, so the comparison below can tell which
    // one was delivered.
    const ui::Image original(quadrants(40, 30));
    const ui::Image edited(quadrants(30, 30));
    picker->setMedia({original, edited});
    SelectImageTools tools;
    Delivery delivery;
    select(tools, delivery, 1, true, false, sys::Value(QStringLiteral("receipt-7")));
    ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
    ASSERT_TRUE(testsupport::waitUntil([&delivery] {
        ui::test::advance(0);
        return delivery.calls > 0;
    }));
    // Photos access is denied in this test, so a missing alert shows that the editing path skipped
    // the check.
    EXPECT_EQ(frontAlert(), nullptr);
    ASSERT_EQ(delivery.images.size(), 1);
    EXPECT_TRUE(delivery.images.first() == edited);
    EXPECT_EQ(delivery.params.toString(), QStringLiteral("receipt-7"));
    ASSERT_EQ(picker->mediaRequests().size(), 1);
    EXPECT_TRUE(picker->mediaRequests().first().allowEditing);
    EXPECT_FALSE(tools.hasCallback());
}

TEST_F(SelectImages, FixOrientationTurnsPicturesUpright)
{
    using O = ui::Image::Orientation;
    // Even sides halve exactly: Down and UpMirrored end at 40 by 30, Left and Right at 30 by 40.
    // Up is expected back at the full 80 by 60.
    const QImage shot = quadrants(80, 60);
    for (const O orientation : {O::Up, O::Right, O::Left, O::Down, O::UpMirrored}) {
        SCOPED_TRACE(int(orientation));
        const ui::Image source = ui::Image(shot).withOrientation(orientation);
        // The image class's own upright rendering serves as the reference, so the test need not
        // spell out which way each orientation turns.
        const QImage upright = source.orientedPixels();
        const ui::Image fixed = SelectImageTools::fixOrientation(source);
        EXPECT_EQ(fixed.orientation(), O::Up);
        EXPECT_EQ(fixed.scale(), 1.0);
        const bool up = orientation == O::Up;
        const QSize expected = up ? upright.size() : upright.size() / 2;
        ASSERT_EQ(fixed.pixels().size(), expected);
        // The same picture as the upright one: compare the middle of each quadrant.
        for (const auto &[fx, fy] :
            {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
            // Both pictures are sampled at the same fractions, since their sizes differ. For
            // Right, (0.25, 0.75) reads (15, 60) of the 60 by 80 reference and (7, 30) of the 30
            // by 40 result, well away from the colour edges.
            const QRgb want = upright.pixel(int(fx * upright.width()), int(fy * upright.height()));
            const QRgb got
                = fixed.pixels().pixel(int(fx * expected.width()), int(fy * expected.height()));
            // The small tolerance per channel allows for scaling, yet the quadrant colours differ
            // by 250 in at least one channel, so a wrong turn still fails.
            EXPECT_NEAR(qRed(got), qRed(want), 8);
            EXPECT_NEAR(qGreen(got), qGreen(want), 8);
            EXPECT_NEAR(qBlue(got), qBlue(want), 8);
        }
    }
}

TEST_F(SelectImages, PortraitCameraShotArrivesUprightAtHalfSize)
{
    picker->setCameraAvailable(true);
    // The pixels are left uninitialised because only the size is checked. The edited picture is
    // empty, so the delivery has to come from the original.
    picker->setMedia({ui::Image(QImage(3264, 2448, QImage::Format_RGB32))
                          .withOrientation(ui::Image::Orientation::Right),
        ui::Image()});
    SelectImageTools tools;
    Delivery delivery;
    select(tools, delivery, 1, false, false, sys::Value(qint64(17)));
    ASSERT_TRUE(tapSheet(QStringLiteral("拍照")));
    ASSERT_TRUE(testsupport::waitUntil([&delivery] {
        ui::test::advance(0);
        return delivery.calls > 0;
    }));
    ASSERT_EQ(delivery.images.size(), 1);
    // The turn swaps 3264 by 2448 into 2448 by 3264, and halving gives 1224 by 1632.
    EXPECT_EQ(delivery.images.first().pixels().size(), QSize(1224, 1632));
    EXPECT_EQ(delivery.params.toInt(), 17);
    EXPECT_EQ(picker->mediaRequests().first().source, vendor::PhotoPicker::SourceType::Camera);
}

TEST_F(SelectImages, RefusedAccessShowsTheHintAndStillOpensThePicker)
{
    permissions->setStatus(PermissionKind::Photos, PermissionStatus::Denied);
    SelectImageTools tools;
    Delivery delivery;
    // The same refusal runs on both versions, and 确定 is tapped each time; the URL count after the
    // loop tells them apart.
    for (const QString &version : {QStringLiteral("7.1"), QStringLiteral("8.0")}) {
        sys::Device::current().setSystemVersion(version);
        // The picker opens in spite of the refusal, so it is told to cancel and nothing is
        // delivered while the hint is up.
        picker->setCancels();
        select(tools, delivery, 2);
        ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
        ui::AlertView *hint = frontAlert();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->title(), QStringLiteral("提示"));
        EXPECT_EQ(hint->message(), QStringLiteral("请去隐私设置打开应用的\"照片\"访问权限"));
        EXPECT_EQ(
            alertButtons(hint), (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        EXPECT_FALSE(picker->maximums().isEmpty()) << "the picker opens under the hint";
        ASSERT_TRUE(tapAlert(QStringLiteral("确定")));
    }
    // Only on 8.0 does "确定" open the app's settings page.
    ASSERT_EQ(sys::UrlOpener::shared().opened().size(), 1);
    EXPECT_EQ(
        sys::UrlOpener::shared().opened().first().url.toString(), QStringLiteral("app-settings:"));

    // The camera's own hint, then the camera flow goes on.
    permissions->setStatus(PermissionKind::Camera, PermissionStatus::Restricted);
    // With a camera present, the alert that follows can only be about access, not about missing
    // hardware.
    picker->setCameraAvailable(true);
    select(tools, delivery);
    ASSERT_TRUE(tapSheet(QStringLiteral("拍照")));
    ui::AlertView *camera = frontAlert();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->message(), QStringLiteral("请去隐私设置打开应用的\"相机\"访问权限"));
    ASSERT_TRUE(tapAlert(QStringLiteral("取消")));
    // This is the first media request, as the album passes above went to the multi-image picker.
    // The version is still 8.0, so the unchanged URL count is due to 取消.
    EXPECT_EQ(picker->mediaRequests().size(), 1);
    EXPECT_EQ(sys::UrlOpener::shared().opened().size(), 1);
}

TEST_F(SelectImages, MissingCamerasAreSaid)
{
    SelectImageTools tools;
    Delivery delivery;
    picker->setCameraAvailable(false);
    select(tools, delivery);
    ASSERT_TRUE(tapSheet(QStringLiteral("拍照")));
    ui::AlertView *none = frontAlert();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->title(), QStringLiteral("提示"));
    EXPECT_EQ(none->message(), QStringLiteral("您的设备不支持摄像头"));
    // With no camera there is nothing to go on to, so the alert offers only a cancel and no
    // request reaches the picker.
    EXPECT_EQ(alertButtons(none), QStringList{QStringLiteral("取消")});
    EXPECT_TRUE(picker->mediaRequests().isEmpty());
    ASSERT_TRUE(tapAlert(QStringLiteral("取消")));

    // No front camera: said, and the default camera opens.
    picker->setCameraAvailable(true);
    picker->setFrontCameraAvailable(false);
    picker->setCancels();
    select(tools, delivery, 1, false, true);
    ASSERT_TRUE(tapSheet(QStringLiteral("拍照")));
    ui::AlertView *front = frontAlert();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->message(), QStringLiteral("您的设备不支持前置摄像头"));
    ASSERT_EQ(picker->mediaRequests().size(), 1);
    // The front camera was asked for, but the recorded request has the flag cleared, which is how
    // the fallback shows.
    EXPECT_FALSE(picker->mediaRequests().first().frontCamera);
    EXPECT_EQ(delivery.calls, 0);
}

TEST_F(SelectImages, ScreenshotsOfTheSheetAndTheMultiImagePicker)
{
    SelectImageTools tools;
    Delivery delivery;
    select(tools, delivery, 2);
    ui::test::advance(0);
    // The sheet must have reached its resting place, or the screenshot would catch it halfway.
    ui::test::finishAnimations();
    ASSERT_TRUE(ui::test::grab().savePng(testsupport::screenshotPath("select-image-sheet@2x.png")));

    // The desktop picker itself, over a library of one photo: the library is the test home's,
    // which other tests of this binary save photos into (the QR card's 保存).
    vendor::testing::uninstallFakes();
    // Removing the fakes took away the permissions too, so these are put back alone and the picker
    // stays the real one. The fixture's two pointers belong to the removed fakes and must not be
    // used from here on.
    vendor::testing::installFakePermissions()->setStatus(
        PermissionKind::Photos, PermissionStatus::Authorized);
    QDir(vendor::PhotoLibrary::folder()).removeRecursively();
    ASSERT_TRUE(quadrants(300, 200).save(vendor::PhotoLibrary::folder() + "/ABC-1.JPG"));
    // This is the sheet opened before the fakes were swapped; it is still up, and its selection
    // still has a maximum of 2.
    ASSERT_TRUE(tapSheet(QStringLiteral("相册")));
    vendor::PhotoFileDialog *dialog = nullptr;
    // The dialog is created by the picker, so it has to be looked up among the application's
    // top-level widgets, and it counts only once visible.
    ASSERT_TRUE(testsupport::waitUntil([&dialog] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<vendor::PhotoFileDialog *>(widget))
                dialog = found->isVisible() ? found : nullptr;
        }
        return dialog != nullptr;
    }));
    // Nothing is chosen yet out of 2, and the emptied folder holds exactly the one saved photo.
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("0/2完成"));
    EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("图片1张"));
    dialog->resize(375, 500);
    // Twice the size with a pixel ratio of 2 gives 750 by 1000 pixels for a 375 by 500 dialog. A
    // new QImage holds undefined pixels, hence the white fill before rendering.
    QImage image(dialog->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    dialog->render(&image);
    ASSERT_TRUE(image.save(testsupport::screenshotPath("multi-image-picker@2x.png")));
    // Rejecting the real dialog must act like the fake's cancel and deliver nothing.
    dialog->reject();
    ui::test::advance(0);
    EXPECT_EQ(delivery.calls, 0);
    QDir(vendor::PhotoLibrary::folder()).removeRecursively();
}
