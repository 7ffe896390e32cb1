/*
 * Shows one person as a round picture, two lines of text and a right-aligned state. The
 * constructor creates the subviews and their fixed styling, setInfo fills them from a dictionary,
 * and layoutSubviews places them around the row's vertical middle.
 */
#include "institution/InitTaskTeacherCell.h"

#include "api/NSDictionaryJsonObject.h"
#include "framework/UIImageViewAliyun.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kTeacherLogoSide = 40;

}  // namespace

InitTaskTeacherCell::InitTaskTeacherCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    _usrLogo = new ui::ImageView(ui::Image(), contentView());
    _usrLogo->setContentMode(ui::View::ContentMode::AspectFill);
    _usrLogo->setClipsToBounds(true);
    _usrName = new ui::Label(ui::Rect(), contentView());
    _usrName->setFont(ui::Font::system(15));
    _usrPhone = new ui::Label(ui::Rect(), contentView());
    _usrPhone->setFont(ui::Font::system(13));
    _usrState = new ui::Label(ui::Rect(), contentView());
    _usrState->setFont(ui::Font::system(13));
    _usrState->setTextAlignment(ui::TextAlignment::Right);
    for (ui::Label *label : {_usrName, _usrPhone})
        label->setTextColor(ui::Color::rgb(157, 157, 157));
    _usrState->setTextColor(ui::Color::rgb(204, 204, 204));
}

void InitTaskTeacherCell::setInfo(const sys::Value &info)
{
    UIImageViewAliyun::setAliyunImageWithURL(_usrLogo,
        NSDictionaryJsonObject::stringValueForKey(info, kImgUrlKey, QString()), ui::Image());
    _usrName->setText(NSDictionaryJsonObject::stringValueForKey(info, kNameKey, QString("")));
    _usrPhone->setText(NSDictionaryJsonObject::stringValueForKey(info, kMobileKey, QString("")));
    // An entry without a status counts as false and shows the inactive text.
    _usrState->setText(NSDictionaryJsonObject::boolValueForKey(info, kStatusKey, false)
            ? kActiveText
            : kInactiveText);
}

void InitTaskTeacherCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double h = height();
    const double w = width();
    // Half of the leftover height goes above the picture, so an 80-high row puts it at y 20.
    _usrLogo->setFrame(
        ui::Rect(15, (h - kTeacherLogoSide) / 2, kTeacherLogoSide, kTeacherLogoSide));
    // Drawn as a circle at whatever size it is given.
    _usrLogo->setCornerRadius(_usrLogo->width() / 2);
    const double textX = _usrLogo->frame().right() + 10;
    // The 90 keeps the texts clear of the state column. At a width of 320 textX is 65, the name
    // and phone are 165 wide and end at 230, and the state runs from 235 to 305, leaving a margin
    // of 15. The name ends one point above the middle and the phone starts three below it.
    _usrName->setFrame(ui::Rect(textX, h / 2 - 19, w - textX - 90, 18));
    _usrPhone->setFrame(ui::Rect(textX, h / 2 + 3, w - textX - 90, 16));
    _usrState->setFrame(ui::Rect(w - 85, h / 2 - 8, 70, 16));
}
