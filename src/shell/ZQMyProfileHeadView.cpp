/*
 * Draws a profile banner with a background, a round avatar, a name above a phone number, and an
 * arrow at the right. The child views are created on first use by their getters, and the
 * constructor calls all of them so that the banner is complete from the start. Setters skip values
 * already shown; those for the texts also request a layout pass, where the frames are worked out
 * from the current bounds and text sizes.
 */
#include "shell/ZQMyProfileHeadView.h"

#include "framework/UIImageViewAliyun.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

// The height follows the width at 150 to 375, so a width of 320 gives 128.
ZQMyProfileHeadView::ZQMyProfileHeadView(double width, ui::View *superview)
    : ui::Control(ui::Rect(0, 0, width, width * 150 / 375), superview)
{
    bgView();
    avatarView();
    nameLabel();
    phoneNumberLabel();
    arrowImgView();
}

ui::ImageView *ZQMyProfileHeadView::bgView()
{
    if (!_bgView) {
        _bgView = new ui::ImageView(ui::Image::named(kBannerImage));
        _bgView->setContentMode(ui::View::ContentMode::ScaleToFill);
        // Index 0 keeps the background beneath the other children, whatever order the getters are
        // called in.
        insertSubview(_bgView, 0);
    }
    return _bgView;
}

ui::ImageView *ZQMyProfileHeadView::avatarView()
{
    if (!_avatarView) {
        _avatarView = new ui::ImageView(ui::Image());
        _avatarView->setCornerRadius(kAvatarSize / 2);
        _avatarView->setClipsToBounds(true);
        _avatarView->setContentMode(ui::View::ContentMode::AspectFill);
        addSubview(_avatarView);
    }
    return _avatarView;
}

ui::Label *ZQMyProfileHeadView::nameLabel()
{
    if (!_nameLabel) {
        _nameLabel = new ui::Label(ui::Rect(), this);
        _nameLabel->setTextColor(ui::Color::whiteColor());
        _nameLabel->setFont(ui::Font::system(20));
        _nameLabel->setShadow(ui::Color::black().withAlpha(0.2), ui::Point(0, 2));
    }
    return _nameLabel;
}

ui::Label *ZQMyProfileHeadView::phoneNumberLabel()
{
    if (!_phoneNumberLabel) {
        _phoneNumberLabel = new ui::Label(ui::Rect(), this);
        _phoneNumberLabel->setTextColor(ui::Color::whiteColor());
        _phoneNumberLabel->setFont(ui::Font::system(15));
    }
    return _phoneNumberLabel;
}

ui::ImageView *ZQMyProfileHeadView::arrowImgView()
{
    if (!_arrowImgView) {
        _arrowImgView = new ui::ImageView(ui::Image::named(kArrowImage));
        addSubview(_arrowImgView);
    }
    return _arrowImgView;
}

void ZQMyProfileHeadView::setName(const QString &name)
{
    if (name == _name)
        return;
    _name = name;
    nameLabel()->setText(name);
    setNeedsLayout();
}

// The number is displayed exactly as passed in, with no grouping or masking.
void ZQMyProfileHeadView::setMobileNumber(const QString &mobileNumber)
{
    if (mobileNumber == _mobileNumber)
        return;
    _mobileNumber = mobileNumber;
    phoneNumberLabel()->setText(mobileNumber);
    setNeedsLayout();
}

void ZQMyProfileHeadView::setAvatar(const QString &avatar)
{
    // The first call always shows something, so an empty URL still draws the default picture.
    if (_hasAvatar && avatar == _avatar)
        return;
    _hasAvatar = true;
    _avatar = avatar;
    // No layout pass is requested, because the avatar's frame has a fixed size that does not
    // depend on the picture.
    if (avatar.isEmpty())
        avatarView()->setImage(ui::Image::named(kDefaultAvatarImage));
    else
        UIImageViewAliyun::setAliyunImageWithURL(
            avatarView(), avatar, ui::Image(), ui::Size(kAvatarSize, kAvatarSize));
}

void ZQMyProfileHeadView::layoutSubviews()
{
    ui::Control::layoutSubviews();
    const ui::Rect b = bounds();
    bgView()->setFrame(b);
    // The avatar, the arrow and the text pair share this centre line, so moving it moves them
    // together.
    const double avatarCentreY = b.height() / 2 + kAvatarCentreDrop;
    avatarView()->setFrame(
        ui::Rect(kAvatarLeft, avatarCentreY - kAvatarSize / 2, kAvatarSize, kAvatarSize));
    // The arrow keeps its picture's natural size, and its right edge stays kArrowRight away from
    // the banner's edge.
    const ui::Size arrow = arrowImgView()->image().size();
    arrowImgView()->setFrame(ui::Rect(b.width() - kArrowRight - arrow.width(),
        avatarCentreY - arrow.height() / 2, arrow.width(), arrow.height()));
    // The name above the number, the pair centred on the avatar, reaching the banner's edge.
    const double textLeft = kAvatarLeft + kAvatarSize + kTextLeft;
    // A banner narrower than the avatar and its margins would give a negative width, so it stops
    // at zero.
    const double textWidth = std::max(0.0, b.width() - textLeft);
    const double nameHeight = nameLabel()->sizeThatFits(ui::Size(textWidth, 0)).height();
    const double phoneHeight = phoneNumberLabel()->sizeThatFits(ui::Size(textWidth, 0)).height();
    // Half the pair's total height goes above the centre line. With a centre at 85, heights of 24
    // and 18 and a gap of 8, the pair is 50 high: the name starts at 60, the number at 92, and the
    // pair ends at 110.
    const double top = avatarCentreY - (nameHeight + kTextGap + phoneHeight) / 2;
    nameLabel()->setFrame(ui::Rect(textLeft, top, textWidth, nameHeight));
    phoneNumberLabel()->setFrame(
        ui::Rect(textLeft, top + nameHeight + kTextGap, textWidth, phoneHeight));
}
