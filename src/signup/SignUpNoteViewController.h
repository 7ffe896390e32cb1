// The receipts "相关票据" of one sign-up: up to six photos of paper receipts on a four-column
// grid (added from the album or the camera and uploaded at once, viewed full screen, deleted)
// and a remark of at most 100 characters, saved with "保存".
#pragma once

#include "framework/BaseViewController.h"
#include "framework/ZQObjectTextView.h"
#include "kit/ZQPictueBrowser.h"
#include "sys/Value.h"
#include "ui/Image.h"
#include "ui/TextView.h"

#include <QPointer>
#include <QStringList>

namespace ui {
class Button;
struct KeyboardInfo;
class ProgressHud;
}  // namespace ui
class ImageItemView;
class SelectImageTools;

class SignUpNoteViewController final : public BaseViewController,
                                       public ui::TextViewDelegate,
                                       public ZQPictureBrowserDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpNoteViewController");
    static inline const QString kTitle = QStringLiteral("相关票据");
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kRemarkPlaceholder = QStringLiteral("备注");
    static inline const QString kUploadingText = QStringLiteral("正在上传照片");
    static inline const QString kListFailed = QStringLiteral("获取票据照片失败：%@");
    static inline const QString kUploadFailed = QStringLiteral("上传图片失败");
    static inline const QString kSavePhotosFailed = QStringLiteral("保存照片失败：%@");
    static inline const QString kDeleteFailed = QStringLiteral("删除失败");
    static inline const QString kSaved = QStringLiteral("保存成功");
    static inline const QString kSaveFailed = QStringLiteral("保存失败：%@");
    static inline const QString kAlertTitle = QStringLiteral("提示");
    static inline const QString kDeleteQuestion = QStringLiteral("确定删除？");
    static inline const QString kAddPhotoImageName = QStringLiteral("ic_add_photo");
    static inline const QString kJpegMimeType = QStringLiteral("image/jpg");
    static inline const QString kNoStorageIds = QStringLiteral("0");
    static constexpr int kTileTagBase = 2000;
    static constexpr int kAddPhotoTag = 3003;
    static constexpr qint64 kMaxPhotos = 6;
    static constexpr qint64 kMaxRemark = 100;
    static constexpr qint64 kJpegLimitMB = 2;
    static constexpr double kGap = 12;
    static constexpr double kSmallScreenHeight = 480;

    explicit SignUpNoteViewController(QObject *parent = nullptr);
    ~SignUpNoteViewController() override;

    QString signupPurchaseId() const { return _signupPurchaseId; }
    void setSignupPurchaseId(const QString &id) { _signupPurchaseId = id; }
    ui::View *photoParentView() const { return _photoParentView; }
    double photoParentViewHeight() const { return _photoParentViewHeight; }
    ZQObjectTextView *remarkTextView() const { return _remarkTextView; }
    sys::ArrayPtr photoList() const { return _photoList; }
    const QStringList &storageIdsList() const { return _storageIdsList; }
    SelectImageTools *selectImagetools();
    ZQPictueBrowser *imageBrowser() const { return _imageBrowser; }
    ui::Button *addPhotoButton();
    bool isRaised() const { return _raised; }
    // The tile of photo i, null when none is laid out.
    ImageItemView *tileAt(qint64 index) const;

    // The grid: the side S = (V - 60) / 4 cut to a whole number, the area's height for `count`
    // photos, and the frame of grid place i.
    [[nodiscard]] static double tileSide(double viewWidth);
    [[nodiscard]] static double photoAreaHeight(double side, qint64 count);
    [[nodiscard]] static ui::Rect placeFrame(qint64 index, double side);
    // "storageIds" of the save: the ids joined by ",", or "0" for none.
    [[nodiscard]] static QString storageIdsText(const QStringList &ids);
    // The new storage id of an upload answer; empty when the upload failed (an envelope code
    // other than 0, or no "data"."storageId").
    [[nodiscard]] static QString uploadedStorageId(const sys::Value &answer);
    // The upload's file name: the documents folder, then the UUID and the picture's place in
    // the pick.
    [[nodiscard]] static QString uploadFileName(const QString &uuid, qint64 index);
    // The JPEG sent for a picked picture: quality 1.0, or again at 2 MiB / its length when
    // that is above 2 MB.
    [[nodiscard]] static QByteArray uploadJpegData(const ui::Image &image);

    void refreshNote();
    void refreshAllItems();
    void setImageLayoutWithWidth(double width, double height, qint64 maxNum, qint64 count);
    void imageItemClick(ImageItemView *tile);
    void deleteAction(ui::Button *button);
    void addPhotoAction();
    // The pick's pictures (the picker's result), uploaded side by side.
    void uploadPickedImages(const QList<ui::Image> &images);
    void savePhotos();
    void saveAction();
    void changeContentViewPosition(const QString &name, const ui::KeyboardInfo &info);

    void textViewDidChange(ui::TextView *textView) override;

    quint64 numberOfPhotosInPhotoBrowser(ZQPictueBrowser *browser) override;
    ZQPicturePtr photoBrowserPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;
    ZQPicturePtr photoBrowserThumbPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;
    ui::View *photoBrowserThumbImageViewAtIndex(ZQPictueBrowser *browser, quint64 index) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    struct UploadBatch {
        qint64 pending = 0;
        qint64 succeeded = 0;
        bool failed = false;
        QPointer<ui::ProgressHud> overlay;
    };
    void uploadOne(const ui::Image &image, qint64 index, const std::shared_ptr<UploadBatch> &batch);
    void uploadEnded(const std::shared_ptr<UploadBatch> &batch, const QString &storageId);
    void layoutRemark();

    QString _signupPurchaseId;
    QPointer<ui::View> _photoParentView;
    double _photoParentViewHeight = 0;
    QPointer<ZQObjectTextView> _remarkTextView;
    sys::ArrayPtr _photoList;
    QStringList _storageIdsList;
    QPointer<SelectImageTools> _selectImagetools;
    QPointer<ZQPictueBrowser> _imageBrowser;
    QPointer<ui::Button> _addPhotoButton;
    QList<QPointer<ImageItemView>> _tiles;
    // The window overlays of picks still uploading: a screen that goes leaves none behind.
    QList<QPointer<ui::ProgressHud>> _uploadOverlays;
    // Raised for the keyboard on a small screen; each screen keeps its own.
    bool _raised = false;
};
