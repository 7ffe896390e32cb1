/*
 * Lays out an icon, a wrapping text and a fixed share caption in one row. The setters store their
 * value, hand it to the view concerned and ask for a layout. layoutSubviews() works from both ends
 * inwards: icon at the left, caption at the right with its measured width, then the text in the
 * space between, centred by its measured height.
 */
#include "home/ZQIPAnalysisShareTableViewCell.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kShareIconSide = 27;
constexpr double kShareInset = 15;
constexpr double kShareGap = 10;
constexpr double kShareWrapLess = 129;
// Lower bound for the text's frame, whatever height the measurement returns.
constexpr double kShareMinTitleHeight = 14;

}  // namespace

ZQIPAnalysisShareTableViewCell::ZQIPAnalysisShareTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    _iconImgView = new ui::ImageView(ui::Image(), contentView());
    _titleLabel = new ui::Label(ui::Rect(), contentView());
    _titleLabel->setFont(ui::Font::system(13));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    // Zero means no limit, so the text wraps within the width that layoutSubviews() gives it.
    _titleLabel->setNumberOfLines(0);
    _subTitleLabel = new ui::Label(ui::Rect(), contentView());
    _subTitleLabel->setFont(ui::Font::system(13));
    _subTitleLabel->setTextColor(UIColorQMConstant::zq_blue());
    _subTitleLabel->setText(QStringLiteral("立即分享"));
}

void ZQIPAnalysisShareTableViewCell::setTitle(const QString &title)
{
    _title = title;
    _titleLabel->setText(title);
    setNeedsLayout();
}

void ZQIPAnalysisShareTableViewCell::setIconImageName(const QString &name)
{
    _iconImageName = name;
    _iconImgView->setImage(ui::Image::named(name));
    setNeedsLayout();
}

void ZQIPAnalysisShareTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    _iconImgView->setFrame(ui::Rect(
        kShareInset, (bounds.height() - kShareIconSide) / 2, kShareIconSide, kShareIconSide));
    const double shareWidth
        = NSStringutils::stringLengthWithFont(_subTitleLabel->text(), _subTitleLabel->font());
    const double shareX = bounds.width() - kShareInset - shareWidth;
    _subTitleLabel->setFrame(ui::Rect(shareX, (bounds.height() - 16) / 2, shareWidth, 16));
    const double left = kShareInset + kShareIconSide + kShareGap;
    // At 375 wide with a caption of 52, shareX is 308 and left is 52, so both limits give 246. A
    // wider caption makes the first one smaller, a narrower one is capped by the second, and a
    // very narrow cell ends at 0 instead of a negative width.
    const double width
        = std::max(0.0, std::min(shareX - kShareGap - left, bounds.width() - kShareWrapLess));
    // Depends on the width just found, as the number of wrapped lines follows from it.
    const double height = std::max(kShareMinTitleHeight,
        NSStringutils::stringHeightWithFont(_title, _titleLabel->font(), width));
    _titleLabel->setFrame(ui::Rect(left, (bounds.height() - height) / 2, width, height));
}
