/*
 * Shows one bordered text view in a table row: the constructor creates it without a size, setInfo
 * fills in its placeholder and layoutSubviews gives it its frame.
 */
#include "institution/InitTaskEditTextCell.h"

#include "api/NSDictionaryJsonObject.h"
#include "framework/ZQObjectTextView.h"
#include "ui/Font.h"

InitTaskEditTextCell::InitTaskEditTextCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    _textView = new ZQObjectTextView(ui::Rect(), contentView());
    _textView->setBorderWidth(0.5);
    _textView->setBorderColor(ui::Color::rgb(221, 221, 221));
    _textView->setFont(ui::Font::system(14));
}

void InitTaskEditTextCell::setInfo(const sys::Value &info)
{
    _textView->setPlaceholder(
        NSDictionaryJsonObject::stringValueForKey(info, kPlaceHoldTextKey, QString("")));
}

void InitTaskEditTextCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The clamp to 0 keeps the size from going negative while the row is narrower than 30 or lower
    // than 20.
    _textView->setFrame(
        ui::Rect(15, 10, std::max(0.0, width() - 30), std::max(0.0, height() - 20)));
}
