#include "framework/TextPopTipView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/DataDetector.h"
#include "ui/TextView.h"

namespace {

ui::View *textPopTipContent(const ui::Size &size, ui::TextView **textView)
{
    auto *content = new ui::View(ui::Rect(ui::Point(0, 0), size));
    content->setBackgroundColor(ui::Color::clear());
    auto *text = new ui::TextView(ui::Rect(TextPopTipView::kTextInset, 0,
                                      size.width() - 2 * TextPopTipView::kTextInset, size.height()),
        content);
    text->setBackgroundColor(ui::Color::clear());
    text->setTextColor(UIColorQMConstant::zq_gray_400());
    text->setFont(ui::Font::system(12));
    text->setDataDetectorTypes(ui::DataDetector::kLink | ui::DataDetector::kPhoneNumber);
    text->setScrollEnabled(false);
    text->setEditable(false);
    text->setTintColor(ui::Color::rgb(252, 126, 35));
    *textView = text;
    return content;
}

PopTipView::PointDirection textPopTipDirection(int direction)
{
    switch (direction) {
    case 1:
        return PopTipView::PointDirection::Up;
    case 2:
        return PopTipView::PointDirection::Down;
    default:
        return PopTipView::PointDirection::Any;
    }
}

}  // namespace

TextPopTipView::TextPopTipView(const ui::Size &size, int direction, ui::View *superview)
    : PopTipView(nullptr, superview)
{
    ui::View *content = textPopTipContent(size, &_textView);
    addSubview(content);
    // The base class keeps the content it lays out; hand it over now that it exists.
    setContent(content);
    setPreferredPointDirection(textPopTipDirection(direction));
    setBubbleColor(ui::Color::hex(0x3D3D3D));
    setHas3DStyle(false);
    setHasShadow(false);
}
