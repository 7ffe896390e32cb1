/*
 * Asks through an action sheet whether pictures come from the album or the camera, and hands the
 * outcome to a callback. selectImagesBeginWith stores the request in members and raises
 * _selection. sheetTapped then opens the album, as a one-picture picker with editing or a
 * multi-picture picker without, or starts the camera after a permission check. Each picker result
 * carries the selection number it was started under and is dropped if a newer request has begun.
 * Both endings take the callback out of its member before calling it, so a request is answered at
 * most once.
 */
#include "framework/SelectImageTools.h"

#include "common/UIAlertViewBlock.h"
#include "framework/SystemAlertView.h"
#include "sys/Device.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/ActionSheet.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "vendor/Permissions.h"
#include "vendor/PhotoPicker.h"
#include "vendor/SystemUrls.h"

#include <QPainter>

#include <cmath>
#include <memory>

namespace {

const char *const kSelectImageLog = "SelectImageTools";
const QString kSelectImageHint = QStringLiteral("提示");

// The photo library's own status values.
enum SelectImageLibraryStatus {
    kSelectImageLibraryNotDetermined,
    kSelectImageLibraryRestricted,
    kSelectImageLibraryDenied,
    kSelectImageLibraryAuthorized
};

int selectImageLibraryStatus(vendor::PermissionStatus status)
{
    switch (status) {
    case vendor::PermissionStatus::NotDetermined:
        return kSelectImageLibraryNotDetermined;
    case vendor::PermissionStatus::Restricted:
        return kSelectImageLibraryRestricted;
    case vendor::PermissionStatus::Denied:
        return kSelectImageLibraryDenied;
    case vendor::PermissionStatus::Authorized:
        return kSelectImageLibraryAuthorized;
    // A status outside these four gives -1, which equals none of the enum's values.
    default:
        return -1;
    }
}

void selectImageShowAlert(const QString &message, const QString &cancel, const QStringList &others,
    const UIAlertViewBlock::CompleteBlock &block)
{
    auto alert = std::make_shared<SystemAlertView>(kSelectImageHint, message, cancel, others);
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, block);
}

}  // namespace

SelectImageTools::SelectImageTools(QObject *parent) : QObject(parent) { }

SelectImageTools::~SelectImageTools() = default;

// Each call overwrites the state of the one before, so one object serves one selection at a time,
// and an earlier callback still waiting is dropped without being called.
void SelectImageTools::selectImagesBeginWith(ui::ViewController *controller, bool allowEditing,
    qint32 picNum, const sys::DictionaryPtr &options, bool frontCamera, FinishCallback callback,
    const sys::Value &params)
{
    _picNum = picNum;
    _allowEditing = allowEditing;
    _title = QStringLiteral("选择图片来源");
    _album = QStringLiteral("相册");
    _takePicture = QStringLiteral("拍照");
    if (options) {
        // The default set above is passed as the fallback, so options may hold just some of the
        // three texts.
        _title = options->value(kTitleOption).toString(_title);
        _album = options->value(kAlbumOption).toString(_album);
        _takePicture = options->value(kTakePictureOption).toString(_takePicture);
    }
    _frontCamera = frontCamera;
    _callback = std::move(callback);
    _params = params;
    _viewController = controller;
    // Raised before the sheet shows, so that a picker still open for an earlier request no longer
    // matches when it reports.
    ++_selection;

    // The order of the last two titles fixes the indexes that sheetTapped tests: 0 for the album,
    // 1 for the camera.
    auto *sheet = new ui::ActionSheet(
        _title, nullptr, QStringLiteral("取消"), QString(), {_album, _takePicture});
    sheet->setTapHandler(this, [this](ui::ActionSheet *, int index) { sheetTapped(index); });
    sheet->showInView(controller ? controller->view() : nullptr);
}

QWidget *SelectImageTools::presenterWidget() const
{
    return _viewController ? _viewController->view() : nullptr;
}

void SelectImageTools::sheetTapped(int index)
{
    if (index == 0)
        openAlbum();
    else if (index == 1)
        runCameraFlow();
}

void SelectImageTools::openAlbum()
{
    // Editing works on a single picture, so this path uses pickMedia and ignores _picNum.
    if (_allowEditing) {
        // Copied into the block by value; the member may have moved on by the time the picker
        // answers.
        const quint64 selection = _selection;
        vendor::PhotoPicker::shared().pickMedia(presenterWidget(),
            vendor::PhotoPicker::SourceType::PhotoLibrary, true, false, this,
            [this, selection](
                const vendor::MediaResult &result) { pickedMedia(selection, result); });
        return;
    }
    // The album opens whatever the check answers: on a refusal the picker shows the system's
    // own refusal under the hint.
    checkPhotoLibraryAccess([this](bool) { presentMultiImagePicker(); });
}

void SelectImageTools::presentMultiImagePicker()
{
    const quint64 selection = _selection;
    vendor::PhotoPicker::shared().pickImages(
        presenterWidget(), _picNum, this,
        [this, selection](const vendor::PickResult &result) { pickedImages(selection, result); },
        pickerTexts());
}

QString SelectImageTools::accessRefusedMessage(const QString &resource)
{
    return sys::format("请去隐私设置打开应用的\"%@\"访问权限", resource);
}

void SelectImageTools::showAccessRefusedAlert(const QString &resource)
{
    selectImageShowAlert(accessRefusedMessage(resource), QStringLiteral("取消"),
        {QStringLiteral("确定")}, [](qint64 index) {
            // Only the confirming button leads to the settings; any other index just closes the
            // alert.
            if (index != 1)
                return;
            if (sys::Device::current().systemVersion().toDouble() >= 8.0
                && vendor::SystemUrls::canOpenSettings())
                vendor::SystemUrls::openSettings();
        });
}

void SelectImageTools::checkPhotoLibraryAccess(const std::function<void(bool)> &done)
{
    switch (selectImageLibraryStatus(
        vendor::Permissions::shared().status(vendor::PermissionKind::Photos))) {
    case kSelectImageLibraryRestricted:
    case kSelectImageLibraryDenied:
        showAccessRefusedAlert(QStringLiteral("照片"));
        done(false);
        break;
    case kSelectImageLibraryNotDetermined:
        // Not yet asked counts as no access, but without the hint, since the user has refused
        // nothing so far.
        done(false);
        break;
    case kSelectImageLibraryAuthorized:
        done(true);
        break;
    default:
        break;
    }
}

void SelectImageTools::checkCameraAccess(const std::function<void(bool)> &done)
{
    // The per-media status exists from system 7 on; before it a capture device is the test.
    if (sys::Device::current().systemVersion().toDouble() < 7.0) {
        // This branch and the settled statuses below call done before returning; only the
        // permission request answers later. Callers must cope with both.
        done(vendor::PhotoPicker::shared().isCameraAvailable());
        return;
    }
    vendor::Permissions &permissions = vendor::Permissions::shared();
    switch (permissions.status(vendor::PermissionKind::Camera)) {
    case vendor::PermissionStatus::Restricted:
    case vendor::PermissionStatus::Denied:
        showAccessRefusedAlert(QStringLiteral("相机"));
        done(false);
        break;
    case vendor::PermissionStatus::Authorized:
        done(true);
        break;
    default:
        // The answer arrives on the main thread.
        permissions.request(vendor::PermissionKind::Camera, this, done);
        break;
    }
}

void SelectImageTools::runCameraFlow()
{
    // Taken before the check, since the user may answer the permission question much later. If a
    // new selection has begun by then, pickedMedia drops this one's picture.
    const quint64 selection = _selection;
    // The answer is ignored: after a refusal the hint shows and the flow still goes on to the
    // picker. Only a missing camera stops it.
    checkCameraAccess([this, selection](bool) {
        vendor::PhotoPicker &picker = vendor::PhotoPicker::shared();
        if (!picker.isCameraAvailable()) {
            selectImageShowAlert(QStringLiteral("您的设备不支持摄像头"), QStringLiteral("取消"), {},
                UIAlertViewBlock::CompleteBlock());
            return;
        }
        bool front = false;
        // If a front camera is wanted but absent, the user is told and the picker still opens,
        // with front left false.
        if (_frontCamera) {
            if (picker.isFrontCameraAvailable())
                front = true;
            else
                selectImageShowAlert(QStringLiteral("您的设备不支持前置摄像头"),
                    QStringLiteral("取消"), {}, UIAlertViewBlock::CompleteBlock());
        }
        picker.pickMedia(presenterWidget(), vendor::PhotoPicker::SourceType::Camera, _allowEditing,
            front, this, [this, selection](const vendor::MediaResult &result) {
                pickedMedia(selection, result);
            });
    });
}

void SelectImageTools::pickedMedia(quint64 selection, const vendor::MediaResult &result)
{
    // For example, a result started under selection 3 is ignored once _selection is 4, so it
    // cannot use up the newer request's callback.
    if (selection != _selection)
        return;
    if (result.cancelled) {
        imagePickerControllerDidCancel();
        return;
    }
    // There is no return here: the normal ending runs after the alert, and with no picture in the
    // result it clears the callback without calling it.
    if (result.error) {
        // The camera failed to take the shot: say so rather than close silently.
        selectImageShowAlert(result.error.failureReason.isEmpty() ? result.error.message
                                                                  : result.error.failureReason,
            QStringLiteral("确定"), {}, UIAlertViewBlock::CompleteBlock());
    }
    imagePickerControllerDidFinishPickingMediaWithInfo(result);
}

void SelectImageTools::imagePickerControllerDidFinishPickingMediaWithInfo(
    const vendor::MediaResult &info)
{
    // Only what it holds: the pictures themselves stay out of the log.
    sys::logDebug(kSelectImageLog, "info: original %@, edited %@",
        QString::number(info.info.originalImage.isNull() ? 0 : 1),
        QString::number(info.info.editedImage.isNull() ? 0 : 1));
    const ui::Image image
        = (_allowEditing || _frontCamera) ? info.info.editedImage : info.info.originalImage;
    // Emptied before the call, so the callback may itself start a new selection without having
    // that one's callback cleared afterwards. It is emptied even when there is no picture.
    FinishCallback callback = std::exchange(_callback, nullptr);
    if (!image.isNull() && callback)
        callback({fixOrientation(image)}, _params);
}

// Shared by both pickers. The callback is not told of a cancel and stays stored until the next
// request replaces it.
void SelectImageTools::imagePickerControllerDidCancel()
{
    sys::logDebug(kSelectImageLog, "取消选择");
}

void SelectImageTools::pickedImages(quint64 selection, const vendor::PickResult &result)
{
    if (selection != _selection)
        return;
    if (result.cancelled) {
        imagePickerControllerDidCancel();
        return;
    }
    QList<ui::Image> images;
    images.reserve(result.images.size());
    for (const QImage &picture : result.images)
        images.append(ui::Image(picture));
    didFinishPickingMedia(images);
}

void SelectImageTools::didFinishPickingMedia(const QList<ui::Image> &images)
{
    sys::logDebug(kSelectImageLog, "Selected %lu photos", qint64(images.size()));
    // An empty pick is treated like a cancel: nothing is called and the callback stays in place.
    if (images.isEmpty())
        return;
    FinishCallback callback = std::exchange(_callback, nullptr);
    if (callback)
        callback(images, sys::Value());
}

QString SelectImageTools::doneButtonTitle(qint64 chosen, qint64 maximum)
{
    // Zero and below both show as 0, which keeps a negative number away from the unsigned format.
    // With 3 of 9 chosen the title is "3/9完成".
    if (chosen <= 0)
        return sys::format("0/%lu完成", maximum);
    return sys::format("%lu/%lu完成", chosen, maximum);
}

QString SelectImageTools::albumSummary(qint64 photos, qint64 videos)
{
    // 12 photos and 3 videos give "图片12 视频3", and 3 videos alone "视频3". An album with neither
    // falls to the last line and reads "图片0张".
    if (videos > 0 && photos > 0)
        return sys::format("图片%lu 视频%lu", photos, videos);
    if (videos > 0)
        return sys::format("视频%lu", videos);
    return sys::format("图片%lu张", photos);
}

vendor::PickerTexts SelectImageTools::pickerTexts()
{
    vendor::PickerTexts texts;
    // The blocks capture nothing, so the picker may keep them longer than this object lives.
    texts.done = [](int chosen, int maximum) { return doneButtonTitle(chosen, maximum); };
    texts.albumSummary = [](int photos, int videos) { return albumSummary(photos, videos); };
    texts.selectAll = textForSelectAll();
    texts.deselectAll = textForDeselectAll();
    return texts;
}

ui::Image SelectImageTools::fixOrientation(const ui::Image &image)
{
    // An upright picture comes back untouched at full size; only a turned one is redrawn and
    // halved below.
    if (image.isNull() || image.orientation() == ui::Image::Orientation::Up)
        return image;
    // Re-made at scale 2, its point size (half the upright pixels, truncated) is the size of
    // the result in pixels.
    const QImage upright = image.orientedPixels();
    // An upright size of 3024 by 4032 pixels gives 1512 by 2016; an odd width of 3025 also gives
    // 1512.
    const int w = int(std::trunc(upright.width() / 2.0));
    const int h = int(std::trunc(upright.height() / 2.0));
    // A side of one pixel halves to 0, which no painter can draw on, so the result is a null
    // image.
    if (w <= 0 || h <= 0)
        return ui::Image();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before transparent parts of the
    // picture are drawn over it.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, w, h), upright, QRectF(upright.rect()));
    // Ends the painting before the image is handed on, so the painter no longer holds it when it
    // is copied.
    painter.end();
    return ui::Image(out, 1.0);
}
