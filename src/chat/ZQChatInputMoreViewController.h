// The more panel under the chat input bar: a grid of actions read from the app's
// "ChatInputMore" list (a picture from the album, a photo from the camera, a coupon).
#pragma once

#include "chat/ZQChatInputBaseViewController.h"
#include "sys/Value.h"
#include "ui/CollectionView.h"

#include <QPointer>

namespace vendor {
struct MediaResult;
}

class ZQChatInputMoreViewController final : public ZQChatInputBaseViewController,
                                            private ui::CollectionViewDataSource,
                                            private ui::CollectionViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 220;
    static inline const QString kListName = QStringLiteral("ChatInputMore");
    static inline const QString kIconKey = QStringLiteral("icon");
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kKeyKey = QStringLiteral("key");
    static inline const QString kPictureKey = QStringLiteral("picture");
    static inline const QString kCameraKey = QStringLiteral("camera");
    static inline const QString kCouponKey = QStringLiteral("coupon");
    // The permission that lets an account send coupons.
    static constexpr qint64 kCouponPermission = 26;
    static constexpr double kJpegLimitMB = 2;
    // What a failed write of a picked picture says, before the system's reason.
    static inline const QString kWriteFailedFormat = QStringLiteral("图片保存失败：%@");

    explicit ZQChatInputMoreViewController(
        const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);

    const sys::ArrayPtr &editList() const { return _editList; }
    ui::CollectionView *collectionView();

    void didSelectWithKey(const QString &key);
    void showPictureView();
    void showCameraView();
    void showCouponView();
    void sendImageMessage(const ui::Image &image);

    // The page address of the coupon list for this chat.
    static QString couponPageUrl();
    // Lets the coupon page's "sendCouponToIm" send the chosen coupon's short link into the chat
    // with the page's contact; the chat setup installs it once.
    static void installCouponSender();

    int numberOfItemsInSection(ui::CollectionView *view, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *view, const ui::IndexPath &indexPath) override;
    void didSelectItemAtIndexPath(
        ui::CollectionView *view, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void showPicker(bool camera);
    void pickedMedia(const vendor::MediaResult &result);
    // Where the panel's toasts show: the chat screen, since the panel itself may be closed.
    ui::View *toastView();
    void closeInput();

    sys::ArrayPtr _editList = sys::Array::create(true);
    ui::CollectionView *_collectionView = nullptr;
};
