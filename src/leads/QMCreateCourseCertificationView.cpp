/*
 * Draws a tip strip and passes its taps on to callbacks set by the owner. Each subview is made by
 * its getter on first use, and the constructor calls all four getters. Layout relies on this, as
 * it uses the pointers without null checks. The strip doesn't remove itself when closed; that is
 * up to the close callback.
 */
#include "leads/QMCreateCourseCertificationView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

QMCreateCourseCertificationView::QMCreateCourseCertificationView(
    const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(UIColorQMConstant::zq_orange_50());
    label();
    closeButton();
    certificateButton();
    bottomLine();
    setNeedsLayout();
}

ui::Label *QMCreateCourseCertificationView::label()
{
    if (!_label) {
        _label = new ui::Label(ui::Rect(), this);
        _label->setFont(ui::Font::system(13));
        _label->setTextColor(UIColorQMConstant::zq_orange());
        _label->setTextAlignment(ui::TextAlignment::Center);
        _label->setNumberOfLines(1);
        // Only a starting text; the owner replaces it through label().
        _label->setText(kDefaultText);
    }
    return _label;
}

ui::Button *QMCreateCourseCertificationView::closeButton()
{
    if (!_closeButton) {
        _closeButton = new ui::Button(ui::Button::Type::Custom, this);
        _closeButton->setImage(ui::Image::named(kCloseImageName));
        _closeButton->addTarget(
            this, [this](ui::Control *) { closeAction(); }, ui::Control::kTouchUpInside);
    }
    return _closeButton;
}

ui::Button *QMCreateCourseCertificationView::certificateButton()
{
    if (!_certificateButton) {
        _certificateButton = new ui::Button(ui::Button::Type::Custom, this);
        _certificateButton->setBackgroundColor(UIColorQMConstant::zq_orange());
        _certificateButton->setTitle(kCertificateTitle);
        _certificateButton->setTitleColor(ui::Color::whiteColor());
        _certificateButton->titleLabel()->setFont(ui::Font::system(13));
        _certificateButton->addTarget(
            this, [this](ui::Control *) { certificateAction(); }, ui::Control::kTouchUpInside);
        _certificateButton->setHidden(true);
    }
    return _certificateButton;
}

ui::View *QMCreateCourseCertificationView::bottomLine()
{
    if (!_bottomLine) {
        _bottomLine = new ui::View(ui::Rect(), this);
        _bottomLine->setBackgroundColor(UIColorQMConstant::zq_orange());
    }
    return _bottomLine;
}

void QMCreateCourseCertificationView::closeAction()
{
    // Calling an empty std::function throws, so a tap with no callback set is ignored.
    if (_closeCallback)
        _closeCallback();
}

void QMCreateCourseCertificationView::certificateAction()
{
    if (_certificationCallback)
        _certificationCallback();
}

void QMCreateCourseCertificationView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double h = height();
    _closeButton->setFrame(ui::Rect(w - kCloseButtonWidth, 0, kCloseButtonWidth, h));
    // At a width of 375 the close button starts at 335 and the label runs from 10 to 325, leaving
    // 10 points on either side. Below 60 the width would turn negative, so it stops at 0.
    _label->setFrame(ui::Rect(10, 0, std::max(0.0, w - kCloseButtonWidth - 20), h));
    // One physical pixel in points: at scale 2 the line is 0.5 high and starts at 39.5 in a
    // 40-point strip.
    const double pixel = 1 / ui::Screen::scale();
    _bottomLine->setFrame(ui::Rect(0, h - pixel, w, pixel));
}
