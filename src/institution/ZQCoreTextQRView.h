// The picture card of the institution's QR code: a background picture with the round logo,
// the short name and the code of the public home page, over a white caption strip. Built from
// the signed-in account's cached data when it is made.
#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

class ZQCoreTextQRView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kBackgroundImageName = QStringLiteral("img_ba.png");
    static inline const QString kCaption
        = QStringLiteral("长按或扫描二维码\n 浏览我的【Orbilo机构主页】");
    static inline const QString kAvatarSuffixFormat
        = QStringLiteral("@1e_%ldw_%ldh_1c_0i_1o_90Q_%ldx.png");
    // Measures at a screen 320 points wide; those marked scaled grow with the screen width.
    static constexpr double kWidth = 231;  // scaled
    static constexpr double kHeight = 328;  // scaled
    static constexpr double kBackgroundHeight = 262;  // scaled
    static constexpr double kAvatarX = 37;  // fixed

    explicit ZQCoreTextQRView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The screen width over 320.
    static double scaleFactor();
    // The avatar's address at the avatar's size, unless it already names a size ("@").
    static QString avatarAddress(const QString &avatar);

    ui::ImageView *backgroundView() const { return _backgroundView; }
    ui::ImageView *avatarView() const { return _avatarView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::View *codeFrame() const { return _codeFrame; }
    // The image view of the code.
    ui::ImageView *QRView() const { return _QRView; }
    ui::Label *captionLabel() const { return _captionLabel; }

private:
    void setUpSubView();

    QPointer<ui::ImageView> _backgroundView;
    QPointer<ui::ImageView> _avatarView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::View> _codeFrame;
    QPointer<ui::ImageView> _QRView;
    QPointer<ui::Label> _captionLabel;
};
