// The group's name and avatar screen against the fake IM server: the owner's and a member's
// screen, when "保存" may be tapped, the avatar's way from the picker through the upload folder
// to the server, and what a save sends.
#include "contacts/GroupMembersNoticesFixture.h"

#include "contacts/GroupNameViewController.h"
#include "contacts/IMActionSheet.h"

#include "chat/core/IMLinshiTool.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "im/core/GroupDetail.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "vendor/testing/Fakes.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QFile>

namespace {

using namespace groupscreens;

// Adds a fake photo picker and one ordinary member to the base fixture. Tests choose the viewer
// with signInAs before openName, or stay with the owner signed in by the base SetUp.
class GroupNameTest : public GroupScreenFixture {
protected:
    void SetUp() override
    {
        GroupScreenFixture::SetUp();
        auto picker = std::make_unique<vendor::testing::FakePhotoPicker>();
        // The plain pointer is taken before ownership moves to the shared slot. It may be used
        // only until TearDown empties that slot.
        photos = picker.get();
        vendor::PhotoPicker::setShared(std::move(picker));
        addMember(kPlain, QStringLiteral("Bella"));
    }
    void TearDown() override
    {
        vendor::PhotoPicker::setShared(nullptr);
        GroupScreenFixture::TearDown();
    }
    GroupNameViewController *openName()
    {
        // The detail always records kOwner in kOwnerRole, so whether the screen is the owner's
        // depends only on who is signed in when it opens.
        auto detail = std::make_shared<GroupDetail>();
        detail->group_id = kGroup;
        detail->group_name = QStringLiteral("钢琴启蒙班家长群");
        detail->user_number = kOwner;
        detail->user_role = kOwnerRole;
        auto *screen = new GroupNameViewController(kGroupText, detail);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The screen is returned even if the wait failed.
        EXPECT_TRUE(open(screen, [screen] { return screen->isViewLoaded(); }));
        return screen;
    }
    static void typeName(GroupNameViewController *screen, const QString &name)
    {
        screen->nameTextField()->setText(name);
        // The change handler is called explicitly after the text is set, so the state of the save
        // button can be checked straight after this helper.
        screen->textFieldChanged();
    }
    static QImage photo(const QColor &colour)
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // Picks a photo from the album through the action sheet and waits for its upload.
    bool pickFromAlbum(GroupNameViewController *screen, const QColor &colour)
    {
        vendor::MediaInfo media;
        media.originalImage = ui::Image(photo(colour));
        // The picker's answer has to be in place before the sheet item is tapped in the action
        // below.
        photos->setMedia(media);
        return afterRequests(
            QStringLiteral("/storage/uploadImage"),
            [&] {
                screen->faceImagePressed();
                IMActionSheet *sheet = screen->actionSheet();
                // A failure here leaves only the lambda. No upload follows, so afterRequests runs
                // into its time limit and returns false, which the caller asserts on.
                ASSERT_TRUE(sheet);
                EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("请选择上传方式"));
                // Item 0 is the album and item 1 the camera, as the camera test uses it.
                sheet->actionSheetHitItem(sheet->selectItemArray().at(0));
            },
            [&] { return !screen->isUploading(); });
    }

    vendor::testing::FakePhotoPicker *photos = nullptr;
};

TEST_F(GroupNameTest, OnlyTheRecordedOwnerEdits)
{
    // A null shot means no screenshot is saved for that case.
    struct Case {
        qint64 viewer;
        qint64 role;
        bool owner;
        const char *shot;
    };
    const Case cases[] = {
        {kOwner, kOwnerRole, true, "group_name_owner.png"},
        {kPlain, kTeacherRole, false, "group_name_member.png"},
        // The owner's number in another role is somebody else.
        {kOwner, kTeacherRole, false, nullptr},
    };
    for (const Case &c : cases) {
        // Signing in comes before opening, and each pass opens a new screen in a new navigation
        // stack on the same window.
        signInAs(c.viewer, c.role);
        GroupNameViewController *screen = openName();
        EXPECT_EQ(screen->isOwner(), c.owner);
        EXPECT_EQ(screen->saveBtn() != nullptr, c.owner);
        EXPECT_EQ(screen->tipLable()->isHidden(), !c.owner);
        EXPECT_EQ(screen->nameTextField()->isUserInteractionEnabled(), c.owner);
        EXPECT_EQ(screen->faceImageView()->isUserInteractionEnabled(), c.owner);
        EXPECT_EQ(screen->nameTextField()->text(), QStringLiteral("钢琴启蒙班家长群"));
        // Only the owner has a save button, so this branch also keeps a null pointer from being
        // used. The button starts disabled because nothing has changed yet.
        if (c.owner) {
            EXPECT_FALSE(screen->saveBtn()->isEnabled());
            EXPECT_EQ(screen->tipLable()->text(), QStringLiteral("点击换头像"));
        }
        if (c.shot) {
            ASSERT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath(c.shot)));
        }
        nav->popViewController(false);
        settle();
    }
}

TEST_F(GroupNameTest, SaveNeedsANameAndNoRunningUpload)
{
    // The cases go from the unchanged name (off) to a new one (on), an empty one (off) and a
    // single space (on): the text is not trimmed, so one space counts as a name.
    GroupNameViewController *screen = openName();
    struct Case {
        QString name;
        bool enabled;
    };
    // Before any upload.
    for (const Case &c : {Case{"钢琴启蒙班家长群", false}, Case{"钢琴二班", true}, Case{"", false},
             Case{" ", true}}) {
        typeName(screen, c.name);
        EXPECT_EQ(screen->saveBtn()->isEnabled(), c.enabled) << c.name.toStdString();
    }
    // While an upload runs nothing may be saved; after it, a name is still required.
    typeName(screen, QStringLiteral("钢琴二班"));
    // Calling the upload directly skips the picker. The state is checked before the loop runs
    // again, while the upload cannot yet have been reported finished.
    screen->uploadFile(ui::Image(photo(Qt::red)).jpegData(0.75), QStringLiteral("jpg"));
    EXPECT_TRUE(screen->isUploading());
    EXPECT_FALSE(screen->saveBtn()->isEnabled());
    // Called in spite of the disabled button, to show that the action itself refuses during an
    // upload. The count of 0 is read after the upload ends, so a save merely put off until then
    // would show up too.
    screen->saveAction();
    ASSERT_TRUE(waitPaced([&] { return !screen->isUploading(); }, kWaitMs));
    EXPECT_EQ(requestsTo(QStringLiteral("/group/setNameAvatar")), 0);
    // The unchanged name, refused before the upload, can now be saved because the new avatar is a
    // change in itself. An empty name is still refused.
    for (const Case &c : {Case{"钢琴启蒙班家长群", true}, Case{"", false}}) {
        typeName(screen, c.name);
        EXPECT_EQ(screen->saveBtn()->isEnabled(), c.enabled) << c.name.toStdString();
    }
}

TEST_F(GroupNameTest, AvatarUploadsFromThePickerAndTheLastSuccessIsSaved)
{
    GroupNameViewController *screen = openName();
    // The JPEG is written into the chat upload folder under the MD5 of the made name before
    // it goes up.
    const double now = sys::Clock::now();
    // The file name contains the time. Virtual time does not move between reading the clock and
    // this call, so the path worked out below matches the one the screen used.
    screen->uploadFile(ui::Image(photo(Qt::yellow)).jpegData(0.75), QStringLiteral("jpg"));
    const QString file = ZQChatFileCacheManager::uploadFileCachePathwithName(
        IMLinshiTool::getStringWithStringByMD5(
            sys::format(GroupNameViewController::kFaceImageNameFormat, kGroupText, now))
        + QStringLiteral(".jpg"));
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    ASSERT_TRUE(waitPaced([&] { return !screen->isUploading(); }, kWaitMs));
    // Drops the yellow upload from the records, so the size of 1 below counts only the picked
    // photo.
    server->clearRecords();
    ASSERT_TRUE(pickFromAlbum(screen, Qt::red));
    const auto uploads = server->requestsTo(QStringLiteral("/storage/uploadImage"));
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_NE(uploads[0].part(QStringLiteral("attachment")), nullptr);
    // The file goes up under this fixed name, not under the MD5 name it has on disk.
    EXPECT_EQ(uploads[0].part(QStringLiteral("attachment"))->fileName, "faceimage.jpg");
    // This id belongs to the red photo, the second upload of the test, and is the one the failed
    // upload must leave alone.
    const qint64 first = screen->storage_id();
    EXPECT_NE(first, 0);
    EXPECT_TRUE(screen->saveBtn()->isEnabled());
    EXPECT_FALSE(screen->faceImageView()->image().isNull());
    EXPECT_EQ(photos->mediaRequests().last().source, vendor::PhotoPicker::SourceType::PhotoLibrary);
    EXPECT_FALSE(photos->mediaRequests().last().allowEditing);

    // A failed upload keeps the avatar shown and the id.
    const qint64 shownKey = screen->faceImageView()->image().pixels().cacheKey();
    // The refusal applies to one request: the blue photo fails and the green one after it
    // succeeds.
    server->scriptFault(QStringLiteral("/storage/uploadImage"),
        testsupport::FakeIMFault::refuse(50001, "服务器说不行"));
    // Still true for a refused upload, since the request was recorded and the screen is no longer
    // uploading.
    ASSERT_TRUE(pickFromAlbum(screen, Qt::blue));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("图片上传失败"));
    EXPECT_EQ(screen->storage_id(), first);
    EXPECT_EQ(screen->faceImageView()->image().pixels().cacheKey(), shownKey);
    // Moves virtual time on so that the failure toast is over before the next pick.
    ui::test::advance(3);

    // A second success replaces the id; the save carries it and the name.
    ASSERT_TRUE(pickFromAlbum(screen, Qt::green));
    const qint64 second = screen->storage_id();
    EXPECT_NE(second, first);
    typeName(screen, QStringLiteral("钢琴二班"));
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/group/setNameAvatar"), [&] { screen->saveAction(); },
        [&] { return nav->topViewController() != screen; }));
    const auto saves = server->requestsTo(QStringLiteral("/group/setNameAvatar"));
    EXPECT_EQ(paramOf(saves.back(), QStringLiteral("avatar")), QString::number(second));
    EXPECT_EQ(paramOf(saves.back(), QStringLiteral("group_name")), QStringLiteral("钢琴二班"));
    EXPECT_EQ(server->store().group(kGroup)->name, QStringLiteral("钢琴二班"));
    EXPECT_FALSE(server->store().group(kGroup)->avatar.isEmpty());
}

TEST_F(GroupNameTest, NameOnlySaveSendsAvatarZeroAndFailureStays)
{
    GroupNameViewController *screen = openName();
    typeName(screen, QStringLiteral("钢琴二班"));
    server->scriptFault(QStringLiteral("/group/setNameAvatar"),
        testsupport::FakeIMFault::refuse(50001, "服务器说不行"));
    // A refused save leaves the screen in place, so this wait ends on the toast; the successful
    // one below ends on the pop. The second call starts from one recorded save and waits for two.
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/group/setNameAvatar"), [&] { screen->saveAction(); },
        [&] { return !toastOn(screen->view()).isEmpty(); }));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("保存失败"));
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->nameTextField()->text(), QStringLiteral("钢琴二班"));
    ASSERT_TRUE(afterRequests(
        QStringLiteral("/group/setNameAvatar"), [&] { screen->saveAction(); },
        [&] { return nav->topViewController() != screen; }));
    // With no upload the storage id is still 0, and the save sends it as "0" instead of leaving
    // the parameter out.
    EXPECT_EQ(paramOf(server->requestsTo(QStringLiteral("/group/setNameAvatar")).back(),
                  QStringLiteral("avatar")),
        "0");
    EXPECT_EQ(server->store().group(kGroup)->name, QStringLiteral("钢琴二班"));
}

TEST_F(GroupNameTest, CameraWithoutACameraOpensNothing)
{
    GroupNameViewController *screen = openName();
    // Both passes use the same screen. Without a camera the request count stays at 0 and a toast
    // appears; with one it goes from 0 to 1.
    for (bool camera : {false, true}) {
        photos->setCameraAvailable(camera);
        // The picker answers with a cancel, so even the pass that opens the camera yields no
        // photo.
        photos->setCancels();
        const qsizetype before = photos->mediaRequests().size();
        screen->faceImagePressed();
        IMActionSheet *sheet = screen->actionSheet();
        ASSERT_TRUE(sheet);
        sheet->actionSheetHitItem(sheet->selectItemArray().at(1));
        settle();
        EXPECT_EQ(photos->mediaRequests().size(), before + (camera ? 1 : 0));
        if (!camera) {
            EXPECT_EQ(toastOn(screen->view()), QStringLiteral("您的设备不支持摄像头"));
        } else {
            EXPECT_EQ(
                photos->mediaRequests().last().source, vendor::PhotoPicker::SourceType::Camera);
        }
        // Lets the toast of the first pass run out, so that it does not reach into the second.
        ui::test::advance(3);
    }
    // A cancelled pick uploads nothing.
    EXPECT_EQ(requestsTo(QStringLiteral("/storage/uploadImage")), 0);
    EXPECT_EQ(screen->storage_id(), 0);
}

}  // namespace
