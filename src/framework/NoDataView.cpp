/*
 * A panel whose three subviews are placed by their distance from the bottom edge. The constructor
 * calls setupView, which runs each accessor once to create and add its subview; later calls return
 * the same object. That is why layoutSubviews can use the fields directly, without null checks.
 */
#include "framework/NoDataView.h"

#include "framework/UIViewBorders.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
constexpr double kNoDataViewPictureWidth = 33;
constexpr double kNoDataViewPictureHeight = 52;
}  // namespace

NoDataView::NoDataView(const ui::Rect &frame) : ui::View(frame)
{
    setupView();
}

void NoDataView::setupView()
{
    setBackgroundColor(ui::Color::rgb(168, 168, 168));
    // Called for their side effect of creating the subviews; the order here is also the order in
    // which they are added.
    bottomButton();
    textLbl();
    imageView();
    setNeedsLayout();
}

ui::Label *NoDataView::textLbl()
{
    if (!_textLbl) {
        _textLbl = new ui::Label();
        _textLbl->setBackgroundColor(ui::Color::clear());
        _textLbl->setTextAlignment(ui::TextAlignment::Center);
        _textLbl->setNumberOfLines(0);
        _textLbl->setTextColor(ui::Color::whiteColor());
        _textLbl->setFont(ui::Font::system(15));
        addSubview(_textLbl);
    }
    return _textLbl;
}

ui::ImageView *NoDataView::imageView()
{
    if (!_imageView) {
        _imageView = new ui::ImageView(ui::Image::named(QStringLiteral("ic_guide_gesture")));
        addSubview(_imageView);
    }
    return _imageView;
}

ui::Button *NoDataView::bottomButton()
{
    if (!_bottomButton) {
        _bottomButton = new ui::Button(ui::Button::Type::Custom);
        _bottomButton->setBackgroundColor(ui::Color::whiteColor());
        _bottomButton->setTitleColor(ui::Color::rgb(252, 126, 35));
        _bottomButton->titleLabel()->setFont(ui::Font::system(15));
        addSubview(_bottomButton);
        // Inside the creation branch, so repeated calls to the accessor add no second border.
        UIViewBorders::addTopBorderWithHeight(_bottomButton, 0.5, ui::Color::rgb(221, 221, 221));
    }
    return _bottomButton;
}

void NoDataView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double h = height();
    // Everything hangs from the bottom edge: at a height of 400 the button spans 350 to 400, the
    // picture 288 to 340 and the message 230 to 280.
    _bottomButton->setFrame(ui::Rect(0, h - kButtonHeight, w, kButtonHeight));
    _imageView->setFrame(
        ui::Rect((w - kNoDataViewPictureWidth) / 2, h - kPictureBottom - kNoDataViewPictureHeight,
            kNoDataViewPictureWidth, kNoDataViewPictureHeight));
    _textLbl->setFrame(ui::Rect(
        kMessageInset, h - kMessageBottom - kMessageHeight, w - 2 * kMessageInset, kMessageHeight));
}
