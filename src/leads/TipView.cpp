/*
 * Builds the banner's label and close button as soon as the view is constructed, then places them
 * on every layout pass. A tap on the button runs closeAction(), which detaches the banner; the
 * owner gets no notice of it.
 */
#include "leads/TipView.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
// Shared by the banner, the label and the button, so that the three read as one surface.
const ui::Color tipViewBackground()
{
    return ui::Color::hex(0xFFF3DF);
}
}  // namespace

TipView::TipView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    initBase();
}

void TipView::initBase()
{
    // Both getters are called for their side effect: layoutSubviews() uses the two fields without
    // a null check, so the children must exist before the first layout.
    setBackgroundColor(tipViewBackground());
    textLbl();
    closeBtn();
    setNeedsLayout();
}

ui::Label *TipView::textLbl()
{
    if (!_textLbl) {
        _textLbl = new ui::Label(ui::Rect(0, 0, 20, 20), this);
        _textLbl->setFont(ui::Font::system(12));
        _textLbl->setTextColor(ui::Color::rgb(252, 126, 35));
        _textLbl->setTextAlignment(ui::TextAlignment::Center);
        _textLbl->setBackgroundColor(tipViewBackground());
    }
    return _textLbl;
}

ui::Button *TipView::closeBtn()
{
    if (!_closeBtn) {
        _closeBtn = new ui::Button(ui::Button::Type::Custom, this);
        _closeBtn->setFrame(ui::Rect(0, 0, 20, 20));
        _closeBtn->setImage(ui::Image::named(kCloseImage));
        _closeBtn->setBackgroundColor(tipViewBackground());
        _closeBtn->addTarget(
            this, [this](ui::Control *) { closeAction(); }, ui::Control::kTouchUpInside);
    }
    return _closeBtn;
}

void TipView::closeAction()
{
    removeFromSuperview();
}

void TipView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double h = bounds().height();
    _closeBtn->setFrame(ui::Rect(bounds().width() - kCloseWidth, 0, kCloseWidth, h));
    // The text width comes from the screen, not from the banner. On a screen 375 wide the text
    // ends at 337, which is where the button starts if the banner is 375 wide too.
    _textLbl->setFrame(ui::Rect(0, 0, std::max(0.0, ui::Screen::size().width() - kCloseWidth), h));
}
