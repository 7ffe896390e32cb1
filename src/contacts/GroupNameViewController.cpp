/*
 * Shows a group's avatar and name and lets the owner change both. A picked picture is turned into
 * JPEG, written to the upload cache and uploaded at once; the storage id that comes back waits in
 * _storageId until the save button sends it together with the name. The text field, the upload
 * count and the storage id together decide whether saving is possible, so a change to one of them
 * is followed by updateSaveButton(). For other members no save button is made and the views take
 * no input.
 */
#include "contacts/GroupNameViewController.h"

#include "contacts/GroupScreenLook.h"
#include "contacts/IMActionSheet.h"
#include "contacts/IMBoxPresenter.h"

#include "chat/core/IMLinshiTool.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "framework/ProgressHUDIM.h"
#include "im/core/GroupDetail.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "kit/UIImageViewAliyun.h"
#include "sys/AtomicWrite.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "vendor/PhotoPicker.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"

namespace {

// Title colour of the save button while there is nothing to save or an upload is running.
const ui::Color kSaveOffColor = ui::Color::hex(QStringLiteral("#9d9e9e"));

}  // namespace

// A null detail is replaced by an empty one, so the rest of the class can read _groupDetail
// without checking it.
GroupNameViewController::GroupNameViewController(
    const QString &groupId, std::shared_ptr<GroupDetail> groupDetail, QObject *parent)
    : ui::ViewController(parent),
      _imGroupId(groupId),
      _groupDetail(groupDetail ? std::move(groupDetail) : std::make_shared<GroupDetail>())
{ }

GroupNameViewController::~GroupNameViewController() = default;

// Number and role must both match: user 7 with role 1 is not the owner if the detail records user
// 7 with role 2. With nobody signed in the answer is false.
bool GroupNameViewController::isOwner() const
{
    const std::shared_ptr<const User> me = IMEnvironment::shareInstance()->owner();
    return me && me->userId == _groupDetail->user_number && me->userRole == _groupDetail->user_role;
}

void GroupNameViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    GroupScreenLook::setUp(this, QStringLiteral("群名称"));
    const double w = view()->frame().width();

    // Centred by its own width: on a 320-point view the left edge is (320 - 70) / 2 = 125.
    _faceImageView = new ui::ImageView(ui::Image(), view());
    _faceImageView->setFrame(ui::Rect((w - 70) / 2, 40, 70, 70));
    _faceImageView->setCornerRadius(3);
    _faceImageView->setClipsToBounds(true);
    _faceImageView->setBackgroundColor(ui::Color::gray());
    UIImageViewAliyun::zqck_setAliyunImageWithURL(
        _faceImageView, _groupDetail->avatar, ui::Image());

    _tipLable = new ui::Label(ui::Rect((w - 100) / 2, 120, 100, 20), view());
    _tipLable->setFont(ui::Font::system(13));
    _tipLable->setTextColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
    _tipLable->setTextAlignment(ui::TextAlignment::Center);
    _tipLable->setBackgroundColor(ui::Color::clear());
    _tipLable->setText(QStringLiteral("点击换头像"));

    auto *bar = new ui::View(ui::Rect(0, 160, w, 44), view());
    bar->setBackgroundColor(ui::Color::whiteColor());
    _nameTextField = new ui::TextField(ui::Rect(15, 0, w - 30, 44), bar);
    _nameTextField->setBackgroundColor(ui::Color::clear());
    _nameTextField->setFont(ui::Font::system(13));
    _nameTextField->setText(_groupDetail->group_name);
    _nameTextField->addTarget(
        this, [this](ui::Control *) { textFieldChanged(); }, ui::Control::kEditingChanged);

    // Everything that can start a change is wired up in this branch alone, so _saveBtn stays null
    // for anyone who is not the owner.
    if (isOwner()) {
        _faceImageView->setUserInteractionEnabled(true);
        auto *tap = new ui::TapGesture(this);
        tap->addTarget(this, [this](ui::GestureRecognizer *) { faceImagePressed(); });
        _faceImageView->addGestureRecognizer(tap);
        _saveBtn = new ui::Button(ui::Button::Type::Custom);
        _saveBtn->setFrame(ui::Rect(0, 0, 50, 25));
        _saveBtn->setTitle(QStringLiteral("保存"));
        _saveBtn->addTarget(
            this, [this](ui::Control *) { saveAction(); }, ui::Control::kTouchUpInside);
        navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(_saveBtn, this));
        // The field still holds the stored name and no picture is uploaded, so the button starts
        // disabled.
        updateSaveButton();
    } else {
        _nameTextField->setUserInteractionEnabled(false);
        _tipLable->setHidden(true);
        _faceImageView->setUserInteractionEnabled(false);
    }
}

void GroupNameViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
}

bool GroupNameViewController::canSave() const
{
    // The field is a QPointer and may be null; an empty name then makes the result false.
    const QString name = _nameTextField ? _nameTextField->text() : QString();
    if (isUploading() || name.isEmpty())
        return false;
    // A non-zero storage id stands for a picture uploaded on this screen, so the owner can save a
    // new avatar under the old name.
    return _storageId != 0 || name != _groupDetail->group_name;
}

// Called after each change of the name, the picture or the upload count. It returns early where
// the screen has no save button.
void GroupNameViewController::updateSaveButton()
{
    if (!_saveBtn)
        return;
    const bool on = canSave();
    _saveBtn->setEnabled(on);
    _saveBtn->setTitleColor(on ? IMBoxPresenter::systemOrange() : kSaveOffColor);
}

void GroupNameViewController::textFieldChanged()
{
    updateSaveButton();
}

void GroupNameViewController::faceImagePressed()
{
    view()->endEditing(true);
    _actionSheet = new IMActionSheet(this);
    // The index follows the order of the titles: 0 is the album, 1 the camera.
    _actionSheet->showWithTitle(
        QStringLiteral("请选择上传方式"),
        {QStringLiteral("从相册选择"), QStringLiteral("打开相机拍照")}, -1,
        [this](qint64 index) { pickFrom(index == 1); }, [] {});
}

void GroupNameViewController::pickFrom(bool camera)
{
    vendor::PhotoPicker &picker = vendor::PhotoPicker::shared();
    // Checked before the picker opens, and for the camera alone; the album needs no such device.
    if (camera && !picker.isCameraAvailable()) {
        ProgressHUD::imShowMessageThenHide(QStringLiteral("您的设备不支持摄像头"), view());
        return;
    }
    picker.pickMedia(view(),
        camera ? vendor::PhotoPicker::SourceType::Camera
               : vendor::PhotoPicker::SourceType::PhotoLibrary,
        false, false, this,
        [this](const vendor::MediaResult &result) { didFinishPicking(result); });
}

void GroupNameViewController::didFinishPicking(const vendor::MediaResult &result)
{
    if (result.cancelled || !result.error.isNull() || result.info.originalImage.isNull())
        return;
    uploadFile(result.info.originalImage.jpegData(kJpegQuality), QStringLiteral("jpg"));
}

// Writes the picture to the upload cache and sends that file. The save button is off from here
// until the upload has answered.
void GroupNameViewController::uploadFile(const QByteArray &data, const QString &extension)
{
    // Group id and current time go into the name, so successive pictures of one group get
    // different names; the MD5 of it then serves as the file name.
    const QString name = sys::format(kFaceImageNameFormat, _imGroupId, sys::Clock::now());
    const QString folder = ZQChatFileCacheManager::chatUploadFilePath();
    // The folder has to exist before the write below.
    if (!IMLinshiTool::ifExistDircory(folder))
        IMLinshiTool::createDirectory(folder);
    const QString path = ZQChatFileCacheManager::uploadFileCachePathwithName(
        IMLinshiTool::getStringWithStringByMD5(name) + QLatin1Char('.') + extension);
    // A failed write shows as a failed upload.
    sys::writeFileAtomically(path, data);
    // A count, not a flag: with two uploads running, the first answer takes it from 2 to 1 and
    // saving stays blocked until the second brings it to 0. It is raised before the request so
    // that the button is already off when the request starts.
    ++_uploadsRunning;
    updateSaveButton();
    // The callback keeps its own copy of the bytes, so the new avatar is shown from memory without
    // being downloaded again.
    ZQIMManager::shareInstance()->uploadImageFile(
        sys::format(kUploadNameFormat, extension), path,
        [this, data](const sys::Error &error, qint64 storageId, const QString &) {
            // Lowered before the outcome is looked at; if a failure skipped this, saving would
            // stay blocked for good.
            --_uploadsRunning;
            if (!error.isNull()) {
                ProgressHUD::imShowError(QStringLiteral("图片上传失败"), view());
            } else {
                // Set before the picture is shown, because setGRoupFaceImageUrl() refreshes the
                // save button from it. A failed upload leaves the earlier id in place.
                _storageId = storageId;
                setGRoupFaceImageUrl(ui::Image::fromData(data));
            }
            updateSaveButton();
        },
        this);
}

void GroupNameViewController::setGRoupFaceImageUrl(const ui::Image &image)
{
    if (_faceImageView)
        _faceImageView->setImage(image);
    updateSaveButton();
}

void GroupNameViewController::saveAction()
{
    view()->endEditing(true);
    // Tested again here because saveAction() is public and can be called without the button.
    if (!canSave())
        return;
    // When just the name has changed, _storageId is still 0 and is sent as such.
    ZQIMManager::shareInstance()->setGroupNameAvatar(
        _imGroupId.toLongLong(), _nameTextField->text(), _storageId,
        [this](const sys::Error &error) {
            if (!error.isNull()) {
                ProgressHUD::imShowError(QStringLiteral("保存失败"), view());
                // The screen stays open with the typed name and the uploaded picture's id, so the
                // owner can try again.
                return;
            }
            backAction();
        },
        this);
}

void GroupNameViewController::backAction()
{
    // There is no navigation controller when the screen is not in a stack; the call then does
    // nothing.
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
