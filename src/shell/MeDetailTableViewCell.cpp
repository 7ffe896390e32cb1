/*
 * Lays out a row with a round logo, a name and a sign-in button, and paints the button from the
 * state that MeProfileViewController::isSignIn() reports. A tap goes through signInButtonAction(),
 * which filters it and hands it to the stored callback. The cell itself neither sends a request
 * nor records a sign-in, so its look changes only when refreshSignInButton() or setLoadingEnable()
 * is called.
 */
#include "shell/MeDetailTableViewCell.h"

#include "framework/NSObjectzqlabel.h"
#include "shell/MeProfileViewController.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

constexpr double kMeDetailLogoSize = 60;
constexpr double kMeDetailInset = 15;
constexpr double kMeDetailButtonWidth = 90;
constexpr double kMeDetailButtonHeight = 30;

}  // namespace

MeDetailTableViewCell::MeDetailTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    _logoImgView = new ui::ImageView(ui::Image());
    contentView()->addSubview(_logoImgView);
    _myNameLbl = new ui::Label(ui::Rect(), contentView());
    _signInButton = new ui::Button(ui::Button::Type::Custom, contentView());
    _signInButton->addTarget(
        this, [this](ui::Control *) { signInButtonAction(_signInButton); },
        ui::Control::kTouchUpInside);
    // Must come after the three subviews are created, because it uses each of them without a null
    // check.
    awakeFromNib();
}

void MeDetailTableViewCell::awakeFromNib()
{
    _myNameLbl->setTextColor(ui::Color::whiteColor());
    _myNameLbl->setFont(ui::Font::system(15));
    _logoImgView->setCornerRadius(kMeDetailLogoSize / 2);
    _logoImgView->setClipsToBounds(true);
    _logoImgView->setUserInteractionEnabled(true);
    setSelectionStyle(SelectionStyle::Gray);
    _signInButton->setCornerRadius(3);
    _signInButton->setBorderWidth(1);
    _signInButton->setClipsToBounds(true);
    NSObjectzqlabel::setZqlabel(_signInButton, kSignInLabel);
    refreshSignInButton();
}

ui::ActivityIndicatorView *MeDetailTableViewCell::loadIndicatorView()
{
    // The spinner is built on first use, or again if it was destroyed, since the QPointer is then
    // null. Only layoutSubviews() gives it a frame, hence the layout request.
    if (!_loadIndicatorView) {
        _loadIndicatorView
            = new ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::White, _signInButton);
        _loadIndicatorView->setHidesWhenStopped(true);
        setNeedsLayout();
    }
    return _loadIndicatorView;
}

void MeDetailTableViewCell::refreshSignInButton()
{
    // The state is read once per call: the button doesn't follow a new sign-in or a change of date
    // until this method runs again.
    const bool signedIn = MeProfileViewController::isSignIn();
    const ui::Image image = ui::Image::named(signedIn ? kSignedInImage : kSignInImage);
    _signInButton->setImage(image, ui::Control::kNormal);
    _signInButton->setImage(image, ui::Control::kHighlighted);
    _signInButton->setTitle(signedIn ? kSignedInTitle : kSignInTitle, ui::Control::kNormal);
    const ui::Color color = signedIn ? ui::Color::rgba(221.0 / 255, 221.0 / 255, 221.0 / 255, 1)
                                     : ui::Color::whiteColor();
    _signInButton->setTitleColor(color, ui::Control::kNormal);
    _signInButton->setBorderColor(color);
}

void MeDetailTableViewCell::signInButtonAction(ui::Button *button)
{
    // A turning spinner is the only mark of a request under way, so setLoadingEnable(true) has to
    // be called when the work starts, or a second tap would reach the callback too.
    if (MeProfileViewController::isSignIn() || loadIndicatorView()->isAnimating()
        || !_signInCallback)
        return;
    _signInCallback(button);
}

void MeDetailTableViewCell::setLoadingEnable(bool loading)
{
    if (loading)
        loadIndicatorView()->startAnimating();
    else
        loadIndicatorView()->stopAnimating();
}

void MeDetailTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    _logoImgView->setFrame(ui::Rect(kMeDetailInset, (b.height() - kMeDetailLogoSize) / 2,
        kMeDetailLogoSize, kMeDetailLogoSize));
    const double buttonLeft = b.width() - kMeDetailInset - kMeDetailButtonWidth;
    _signInButton->setFrame(ui::Rect(buttonLeft, (b.height() - kMeDetailButtonHeight) / 2,
        kMeDetailButtonWidth, kMeDetailButtonHeight));
    // In a row 320 wide the button starts at 215 and the name at 90, which leaves 215 - 90 - 15 =
    // 110 for the name. Below a width of 210 the result would be negative, so it is held at zero.
    const double nameLeft = kMeDetailInset * 2 + kMeDetailLogoSize;
    _myNameLbl->setFrame(
        ui::Rect(nameLeft, 0, std::max(0.0, buttonLeft - nameLeft - kMeDetailInset), b.height()));
    if (_loadIndicatorView) {
        const ui::Rect button = _signInButton->bounds();
        _loadIndicatorView->setFrame(ui::Rect((button.width() - kSpinnerSize) / 2,
            (button.height() - kSpinnerSize) / 2, kSpinnerSize, kSpinnerSize));
    }
}
