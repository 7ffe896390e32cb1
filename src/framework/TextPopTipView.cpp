#include "framework/TextPopTipView.h"

#include "framework/CallAction.h"
#include "framework/UIColorQMConstant.h"
#include "sys/UrlOpener.h"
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
    // The text is someone else's (a student's message, an order remark): a web address goes to
    // the browser, a number is dialled only after the confirmation, anything else does nothing.
    _textView->setLinkHandler(this, [](const QUrl &url) { openLink(url); });
}

void TextPopTipView::openLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        sys::UrlOpener::shared().openURL(url);
    } else if (scheme == QLatin1String("tel")) {
        QString number = url.toString(QUrl::FullyDecoded).mid(scheme.size() + 1);
        while (number.startsWith(u'/'))
            number.remove(0, 1);
        CallAction::call(number);
    }
}
