/*
 * Lays one wrapping label over a toolbar whose own background has been emptied. The photo browser
 * asks sizeThatFits for a height at its page's width and then sets the frame. The label follows
 * that change through its autoresizing mask.
 */
#include "kit/ZQCaptionView.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <cmath>

ZQCaptionView::ZQCaptionView(const ZQPicturePtr &photo)
    : ui::Toolbar(ui::Rect(0, 0, kCaptionWidth, kCaptionHeight)), _photo(photo)
{
    // The bar lies over a photo page, so it takes no touches itself.
    setUserInteractionEnabled(false);
    setBarStyle(BarStyle::Black);
    setTranslucent(true);
    setTintColor(std::nullopt);
    setBarTintColor(ui::Color::clear());
    setBackgroundImage(ui::Image(), BarPosition::Any);
    setAutoresizingMask(
        kFlexibleWidth | kFlexibleLeftMargin | kFlexibleRightMargin | kFlexibleTopMargin);
    setupCaption();
}

ZQCaptionView::~ZQCaptionView() = default;

void ZQCaptionView::setupCaption()
{
    const ui::Rect b = bounds();
    // With the starting width of 320 the label runs from 10 to 310, 300 wide.
    const double left = std::floor(b.x() + kLabelPadding);
    const double right = std::ceil(b.right() - kLabelPadding);
    _label = new ui::Label(
        ui::Rect(left, std::floor(b.y()), right - left, std::ceil(b.bottom()) - std::floor(b.y())),
        this);
    _label->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    _label->setBackgroundColor(ui::Color::clear());
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setLineBreakMode(ui::LineBreak::WordWrap);
    _label->setNumberOfLines(0);
    _label->setTextColor(ui::Color::whiteColor());
    _label->setFont(ui::Font::system(kFontSize));
    const QString caption = _photo ? _photo->caption() : QString();
    // Only a null caption becomes a single space; an empty one stays empty.
    _label->setText(caption.isNull() ? QStringLiteral(" ") : caption);
}

ui::Size ZQCaptionView::sizeThatFits(const ui::Size &size) const
{
    const ui::Font font = _label->font();
    // setupCaption leaves the line count at 0, so kMaxTextHeight is the limit. At width 320 the
    // text wraps within 300, and text 40 high gives a bar 60 high.
    const double maxHeight
        = _label->numberOfLines() > 0 ? font.leading() * _label->numberOfLines() : kMaxTextHeight;
    const ui::Size text = ui::boundingSize(_label->text(), font,
        ui::Size(size.width() - kLabelPadding * 2, maxHeight), ui::kUsesLineFragmentOrigin,
        _label->lineBreakMode());
    return ui::Size(size.width(), text.height() + kLabelPadding * 2);
}
