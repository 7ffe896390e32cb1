// The invitation picture a web page made for the institution: shown as large as the screen
// allows, shared as an image to Moments, WeChat, Weibo or QQ, saved to the album on a long press.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Error.h"

#include <QPointer>
#include <QString>
#include <QUrl>

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class View;
}  // namespace ui

class QMInviteViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("分享图片");
    static inline const QString kTipText = QStringLiteral("直接分享，也可以长按图片保存哦");
    // The image server's resize suffix, appended straight after the picture's address.
    static inline const QString kResizeFormat = QStringLiteral("%@@0e_%dw_%dh_1c_0i_1o_90Q_1x.png");
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kSavedText = QStringLiteral("已保存到系统相册");
    static inline const QString kAlertTitle = QStringLiteral("无法保存");
    static inline const QString kAlertMessage
        = QStringLiteral("请去隐私设置打开应用的\"照片\"访问权限");
    static inline const QString kAlertOkTitle = QStringLiteral("知道了");
    static inline const QString kAlertSettingsTitle = QStringLiteral("去设置");
    // A save error without a reason of its own.
    static inline const QString kSaveFailedText = QStringLiteral("保存失败");
    // Room the picture leaves: the bar and status bar, the margin above it, the tip and the
    // button strip below it.
    static constexpr double kCardMargin = 10;
    static constexpr double kCardBottom = 103;
    static constexpr double kBarHeight = 64;
    static constexpr double kTipGap = 17;
    static constexpr double kTipHeight = 18;
    static constexpr double kStripHeight = 65;
    static constexpr double kButtonSize = 32;
    static constexpr double kButtonEdge = 45;

    explicit QMInviteViewController(QObject *parent = nullptr);
    ~QMInviteViewController() override;

    QString imgId() const { return _imgId; }
    void setImgId(const QString &imgId) { _imgId = imgId; }
    QString imgUrl() const { return _imgUrl; }
    void setImgUrl(const QString &imgUrl) { _imgUrl = imgUrl; }

    ui::ImageView *cardView();
    ui::View *tipContentView();
    ui::View *shareContentView();
    ui::Button *wxFriendBtn();
    ui::Button *wxSessionBtn();
    ui::Button *weiboBtn();
    ui::Button *qqBtn();

    // The address the picture was asked at (empty before a load or without an address).
    QUrl requestedUrl() const { return _requestedUrl; }

    void downloadImage();
    void shareBtnPressed(ui::Button *button);
    void longGest(ui::GestureRecognizer *recognizer);
    void image(const QImage &image, const sys::Error &error);
    void showAuthorizationAlert();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    ui::Button *makeShareButton(int tag, const QString &imageName);
    void saveCardImage();

    QString _imgId;
    QString _imgUrl;
    QUrl _requestedUrl;
    QPointer<ui::ImageView> _cardView;
    QPointer<ui::View> _tipContentView;
    QPointer<ui::Label> _tipLabel;
    QPointer<ui::View> _tipLeftLine;
    QPointer<ui::View> _tipRightLine;
    QPointer<ui::View> _shareContentView;
    QPointer<ui::Button> _wxFriendBtn;
    QPointer<ui::Button> _wxSessionBtn;
    QPointer<ui::Button> _weiboBtn;
    QPointer<ui::Button> _qqBtn;
};
