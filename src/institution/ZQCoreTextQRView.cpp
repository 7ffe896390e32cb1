/*
 * Builds a card with the main account's avatar, short name and a QR code of its home page, above a
 * caption strip. The constructor creates all of it in one pass from the person data as it stands
 * then, so later changes to the account do not reach an existing card. Most sizes are given for a
 * screen 320 wide and multiplied by scaleFactor, while the fonts, the code's inset and some
 * offsets stay fixed.
 */
#include "institution/ZQCoreTextQRView.h"

#include "api/Common.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "sys/Format.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/QRCode.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

constexpr double kCoreTextAvatarSide = 44;  // scaled
constexpr double kCoreTextAvatarY = 25;  // scaled
constexpr double kCoreTextCodeSide = 159;  // scaled
constexpr double kCoreTextCodeInset = 10;

}  // namespace

ZQCoreTextQRView::ZQCoreTextQRView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setUpSubView();
}

// Follows the screen and not the view's own frame: 1 at width 320, about 1.17 at 375.
double ZQCoreTextQRView::scaleFactor()
{
    return ui::Screen::size().width() / 320;
}

// An address that already holds an "@" is returned unchanged, so it never gets a second suffix.
// Otherwise half the scaled avatar side, rounded down, is sent as width and height, followed by
// the whole part of the screen scale. At width 375 the side is 22 x 1.17 = 25.78, so 25.
QString ZQCoreTextQRView::avatarAddress(const QString &avatar)
{
    if (avatar.contains(QLatin1Char('@')))
        return avatar;
    const qint64 side = qint64(std::floor(kCoreTextAvatarSide / 2 * scaleFactor()));
    return avatar
        + sys::format(kAvatarSuffixFormat, side, side, qint64(std::floor(ui::Screen::scale())));
}

void ZQCoreTextQRView::setUpSubView()
{
    const double s = scaleFactor();
    const ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // With no main account the person is looked up under id 0.
    ZQPerson person(account ? account->personId() : 0);
    const sys::DictionaryPtr data = person.data();

    _backgroundView = new ui::ImageView(ui::Image::named(kBackgroundImageName), this);
    _backgroundView->setFrame(ui::Rect(0, 0, kWidth * s, kBackgroundHeight * s));

    const double avatarSide = kCoreTextAvatarSide * s;
    _avatarView = new ui::ImageView(ui::Image(), _backgroundView);
    _avatarView->setFrame(ui::Rect(kAvatarX, kCoreTextAvatarY * s, avatarSide, avatarSide));
    // Half the side as radius turns the square into a circle, and clipping cuts the picture to it.
    _avatarView->setCornerRadius(avatarSide / 2);
    _avatarView->setClipsToBounds(true);
    const QString avatar = data->value("avatar").toString(QStringLiteral(""));
    // An empty address must stop here, as avatarAddress would turn it into a bare suffix that
    // looks like something to load.
    if (!avatar.isEmpty()) {
        UIImageViewcache::loadImageIntoView(
            _avatarView, QUrl(avatarAddress(avatar)), ui::Image(), 0, nullptr);
    }

    const ui::Rect avatarFrame = _avatarView->frame();
    // The label is 18 high, so taking off 9 centres it on the avatar.
    _nameLabel = new ui::Label(
        ui::Rect(avatarFrame.right() + 10, avatarFrame.y() + avatarFrame.height() / 2 - 9, 130, 18),
        _backgroundView);
    _nameLabel->setFont(ui::Font::bold(15));
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _nameLabel->setBackgroundColor(ui::Color::clear());
    _nameLabel->setText(data->value("short_name").toString(QStringLiteral("")));

    const double codeSide = kCoreTextCodeSide * s;
    _codeFrame = new ui::View(
        ui::Rect(37 * s, avatarFrame.bottom() + 10 * s, codeSide, codeSide), _backgroundView);
    _codeFrame->setBackgroundColor(ui::Color::whiteColor());
    const QString homePage = data->value("home_page").toString(QStringLiteral(""));
    // The inset leaves a white margin around the code, which scanners need to find its edges. At
    // width 320 the code is requested at 159 and shown at 139.
    _QRView = new ui::ImageView(ui::QRCode::image(homePage, int(std::floor(codeSide))), _codeFrame);
    _QRView->setFrame(ui::Rect(kCoreTextCodeInset, kCoreTextCodeInset,
        codeSide - 2 * kCoreTextCodeInset, codeSide - 2 * kCoreTextCodeInset));
    _QRView->setBackgroundColor(ui::Color::whiteColor());

    // Added to the card itself and not to the background, starting where the background ends;
    // together they cover kWidth by kHeight, scaled.
    auto *captionArea = new ui::View(ui::Rect(0, _backgroundView->frame().bottom(), kWidth * s,
                                         (kHeight - kBackgroundHeight) * s),
        this);
    captionArea->setBackgroundColor(ui::Color::whiteColor());
    _captionLabel = new ui::Label(
        ui::Rect(0, captionArea->frame().height() / 2 - 18, captionArea->frame().width(), 36),
        captionArea);
    _captionLabel->setNumberOfLines(2);
    _captionLabel->setFont(ui::Font::system(13));
    _captionLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _captionLabel->setTextAlignment(ui::TextAlignment::Center);
    _captionLabel->setText(kCaption);
}
