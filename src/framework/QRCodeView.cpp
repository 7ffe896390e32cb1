/*
 * Builds a card from texts set beforehand, then either closes or saves a picture of the card,
 * depending on the tap count of the touch that ends. Building waits for the first layout pass;
 * later passes only centre the card again. Saving runs from a snapshot through the asynchronous
 * album write to a toast on the card. Layout, capture and toast all reach the card through one
 * guarded pointer, which is null until the card is built.
 */
#include "framework/QRCodeView.h"

#include "api/NSErrorAPIResponse.h"
#include "api/UIColorQuillet.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/URLImageView.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/QRCode.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "vendor/PhotoLibrary.h"

#include <limits>

namespace {

const char *const kQRCodeSavedText = "图片已保存到相册";

}  // namespace

QRCodeView::QRCodeView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview) { }

void QRCodeView::layoutSubviews()
{
    if (!_built) {
        // Set before building, so a layout pass set off by adding the subviews cannot build a
        // second card.
        _built = true;
        buildContent();
    }
    if (_subView)
        _subView->setCenter(ui::Point(bounds().width() / 2, bounds().height() / 2));
    ui::View::layoutSubviews();
}

void QRCodeView::buildContent()
{
    setBackgroundColor(ui::Color::clear());

    // Sized to the screen rather than to this view, and added before the card so that it lies
    // beneath it.
    auto *dimming = new ui::View(ui::Screen::bounds(), this);
    dimming->setBackgroundColor(ui::Color(0, 0, 0, 0.7));
    // Only a layer behind the card: touches on it belong to the overlay.
    dimming->setUserInteractionEnabled(false);

    auto *card = new ui::View(ui::Rect(0, 0, kCardWidth, kCardHeight), this);
    card->setBackgroundColor(ui::Color::whiteColor());
    card->setCornerRadius(6);
    _subView = card;

    auto *titleLabel = new ui::Label(ui::Rect(), card);
    titleLabel->setFont(ui::Font::system(18));
    titleLabel->setTextColor(UIColorQuillet::zq_colorWithARGB(0x3D3D3D));
    titleLabel->setNumberOfLines(1);
    titleLabel->setText(_title);
    titleLabel->sizeToFit();
    // A long title is cut to the card's width; a shorter one is centred: 100 points wide starts at
    // (261 - 100) / 2 = 80.5.
    const double titleWidth = std::min(titleLabel->frame().width(), kCardWidth);
    titleLabel->setFrame(
        ui::Rect((kCardWidth - titleWidth) / 2, 30, titleWidth, titleLabel->frame().height()));

    // The code spans 70 to 238 down the card, with a margin of (261 - 168) / 2 = 46.5 on each
    // side.
    auto *code = new ui::ImageView(ui::QRCode::image(_url, int(kCodeSide)), card);
    code->setFrame(ui::Rect((kCardWidth - kCodeSide) / 2, 70, kCodeSide, kCodeSide));

    // A child of the code image, so its origin of (168 - 30) / 2 = 69 counts from the code's
    // corner, not the card's.
    auto *avatar = new URLImageView(ui::Rect((kCodeSide - kAvatarSide) / 2,
                                        (kCodeSide - kAvatarSide) / 2, kAvatarSide, kAvatarSide),
        code);
    avatar->setCornerRadius(2);
    avatar->setClipsToBounds(true);
    avatar->setUserInteractionEnabled(true);
    // Kept in a local so that the pointer from constData stays valid during the call below.
    const QByteArray avatarText = _avatarUrl.toUtf8();
    avatar->setUrl(_avatarUrl.isEmpty() ? nullptr : avatarText.constData(), 1);

    auto *tip = new ui::Label(ui::Rect(), card);
    tip->setNumberOfLines(0);
    tip->setTextAlignment(ui::TextAlignment::Center);
    tip->setLineBreakMode(ui::LineBreak::WordWrap);
    tip->setFont(ui::Font::system(14));
    tip->setTextColor(UIColorQuillet::zq_colorWithARGB(0x6D6D6D));
    tip->setText(_bottomTip + QStringLiteral("\n长按可将二维码保存到相册"));
    const ui::Size tipSize
        = tip->sizeThatFits(ui::Size(kCardWidth, std::numeric_limits<double>::max()));
    // The bottom edge is fixed 20 points above the card's, so extra lines push the top upwards: a
    // tip 40 high starts at 303 - 20 - 40 = 243, 5 points under the code.
    const double tipWidth = std::min(tipSize.width(), kCardWidth);
    tip->setFrame(ui::Rect((kCardWidth - tipWidth) / 2, kCardHeight - 20 - tipSize.height(),
        tipWidth, tipSize.height()));
}

void QRCodeView::touchesEnded(const ui::Touch &touch)
{
    if (touch.tapCount == 1) {
        removeFromSuperview();
        // Nobody else keeps the overlay once it is off the window.
        deleteLater();
        return;
    }
    // A double tap or more does nothing, and neither does a hold before the card exists.
    if (touch.tapCount != 0 || !_subView)
        return;
    const ui::Image card = captureView();
    // The write may finish after the overlay has been closed and deleted; the guarded pointer
    // turns that completion into a no-op.
    QPointer<QRCodeView> self(this);
    vendor::PhotoLibrary::shared().saveImage(
        card.pixels(), this, [self, card](const QUrl &, const sys::Error &error) {
            if (self)
                self->image(card, error, nullptr);
        });
}

// Gives an empty image before the first layout.
ui::Image QRCodeView::captureView()
{
    return _subView ? _subView->snapshot(1) : ui::Image();
}

void QRCodeView::image(const ui::Image &, const sys::Error &error, void *)
{
    if (error.isNull())
        ProgressHUDSimple::showMessageThenHide(QString::fromUtf8(kQRCodeSavedText), _subView);
    else
        ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), _subView);
}
