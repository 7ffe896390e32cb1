/*
 * Draws one visitor row from a picture and three labels. The constructor makes the views under
 * contentView() and sets what stays the same, setRow() replaces the content for each visitor, and
 * layoutSubviews() places everything from the current cell size. The frames depend on the size
 * alone and not on the texts, so new content needs no new layout.
 */
#include "home/VisitorListCell.h"

#include "api/TimeUtils.h"
#include "framework/UIImageViewAliyun.h"
#include "home/NSDictionaryshowUserName.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kVisitorCellInset = 15;
constexpr double kVisitorCellGap = 10;
constexpr double kVisitorTimeWidth = 110;

ui::Color visitorGrey()
{
    return ui::Color::rgb(157, 157, 157);
}

}  // namespace

VisitorListCell::VisitorListCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    _photoImageView = new ui::ImageView(ui::Image(), contentView());
    _photoImageView->setCornerRadius(2);
    _photoImageView->setClipsToBounds(true);
    // AspectFill lets a picture that is not square spill over the frame; clipping cuts that off
    // and lets the corner radius show on the picture.
    _photoImageView->setContentMode(ui::View::ContentMode::AspectFill);
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(15));
    _nameLabel->setTextColor(ui::Color::rgb(51, 51, 51));
    _visitAddrLbl = new ui::Label(ui::Rect(), contentView());
    _visitAddrLbl->setFont(ui::Font::system(12));
    _visitAddrLbl->setTextColor(visitorGrey());
    _visitTimeLbl = new ui::Label(ui::Rect(), contentView());
    _visitTimeLbl->setFont(ui::Font::system(12));
    _visitTimeLbl->setTextColor(visitorGrey());
    _visitTimeLbl->setTextAlignment(ui::TextAlignment::Right);
}

// Each view is written on every call, with an empty text or a zero time for a missing key, so
// nothing of the previous visitor stays in a reused cell.
void VisitorListCell::setRow(const sys::Value &row)
{
    // No address shows the placeholder alone.
    const QString avatar = row["avatar"].toString(QString(""));
    UIImageViewAliyun::setAliyunImageWithURL(_photoImageView, avatar.isEmpty() ? QString() : avatar,
        ui::Image::named(kPlaceholderImage), ui::Size(kPhotoSide, kPhotoSide));
    _nameLabel->setText(NSDictionaryshowUserName::showUserName(row));
    _visitAddrLbl->setText(row["dest"].toString(QString("")));
    _visitAddrLbl->setTextColor(visitorGrey());
    _visitTimeLbl->setText(TimeUtils::getTimeString(double(row["visitTime"].toInt(0))));
    _visitTimeLbl->setTextColor(visitorGrey());
}

void VisitorListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    _photoImageView->setFrame(
        ui::Rect(kVisitorCellInset, (h - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    const double textX = kVisitorCellInset + kPhotoSide + kVisitorCellGap;
    // With a width of 320 the text starts at 15 + 40 + 10 = 65 and is 320 - 65 - 15 = 240 wide.
    // The limit at 0 keeps a very narrow cell from giving a negative width.
    const double textWidth = std::max(0.0, w - textX - kVisitorCellInset);
    _visitTimeLbl->setFrame(
        ui::Rect(w - kVisitorCellInset - kVisitorTimeWidth, 9, kVisitorTimeWidth, 18));
    // The name shares its line with the time: at a width of 320 it gets 240 - 110 - 10 = 120 and
    // ends at 185, 10 before the time at 195. The address below has the full 240.
    _nameLabel->setFrame(
        ui::Rect(textX, 9, std::max(0.0, textWidth - kVisitorTimeWidth - kVisitorCellGap), 18));
    _visitAddrLbl->setFrame(ui::Rect(textX, 29, textWidth, 16));
}
