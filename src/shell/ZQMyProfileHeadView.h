// The banner at the top of the me page: the institution's avatar, short name and mobile number
// over the banner picture, with an arrow; the whole banner is one control.
#pragma once

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

class ZQMyProfileHeadView final : public ui::Control {
    Q_OBJECT
public:
    static inline const QString kBannerImage = QStringLiteral("bg_my_banner.png");
    static inline const QString kDefaultAvatarImage = QStringLiteral("ic_sm_user_default");
    static inline const QString kArrowImage = QStringLiteral("ic_list_arrow_white.png");
    static constexpr double kAvatarSize = 60;
    static constexpr double kAvatarLeft = 22;
    static constexpr double kAvatarCentreDrop = 5;
    static constexpr double kTextLeft = 18;
    static constexpr double kTextGap = 5;
    static constexpr double kArrowRight = 18;

    // A banner of that width, width × 150 / 375 high.
    explicit ZQMyProfileHeadView(double width, ui::View *superview = nullptr);

    QString name() const { return _name; }
    QString avatar() const { return _avatar; }
    QString mobileNumber() const { return _mobileNumber; }
    // Each shows the value only when it differs from the stored one.
    void setName(const QString &name);
    void setMobileNumber(const QString &mobileNumber);
    // A non-empty URL loads at 60 × 60 without placeholder; an empty one shows the default.
    void setAvatar(const QString &avatar);

    ui::ImageView *bgView();
    ui::ImageView *avatarView();
    ui::Label *nameLabel();
    ui::Label *phoneNumberLabel();
    ui::ImageView *arrowImgView();

    void layoutSubviews() override;

private:
    QString _name;
    QString _avatar;
    QString _mobileNumber;
    bool _hasAvatar = false;
    QPointer<ui::ImageView> _bgView;
    QPointer<ui::ImageView> _avatarView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _phoneNumberLabel;
    QPointer<ui::ImageView> _arrowImgView;
};
