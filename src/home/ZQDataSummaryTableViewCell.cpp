/*
 * Draws a menu row with an icon, a title over a subtitle, an arrow and a thin line at the bottom.
 * The setters store their value and pass it to the view, and the two text setters also ask for a
 * layout. layoutSubviews() works inwards from both sides: icon and arrow fix the width left for
 * the texts, that width gives the subtitle's height, and this in turn gives the block that is
 * centred.
 */
#include "home/ZQDataSummaryTableViewCell.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr double kMenuIconSide = 32;
constexpr double kMenuIconLeft = 15;
// A fixed distance from the top, so the icon is centred only in a row of 22 + 32 + 22 = 76.
constexpr double kMenuIconTop = 22;
constexpr double kMenuLabelGap = 10;
constexpr double kMenuArrowGap = 30;
constexpr double kMenuArrowRight = 15;
constexpr double kMenuTitleHeight = 16;
constexpr double kMenuSubTitleGap = 5;

}  // namespace

ZQDataSummaryTableViewCell::ZQDataSummaryTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    ui::View *content = contentView();
    _iconImgView = new ui::ImageView(ui::Image(), content);
    // Holds title and subtitle, so that both can be centred as one block and have frames relative
    // to it.
    _labelContentView = new ui::View(ui::Rect(), content);
    _titleLabel = new ui::Label(ui::Rect(), _labelContentView);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _subTitleLabel = new ui::Label(ui::Rect(), _labelContentView);
    _subTitleLabel->setFont(ui::Font::system(13));
    _subTitleLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    // 0 means no limit on the lines; the measured height in layoutSubviews() makes room for them.
    _subTitleLabel->setNumberOfLines(0);
    _arrowImgView
        = new ui::ImageView(ui::Image::named(QStringLiteral("ic_list_arrow.png")), content);
    _lineView = new ui::View(ui::Rect(), content);
    _lineView->setBackgroundColor(UIColorQMConstant::zq_gray_200());
}

// Needs no new layout, since the icon's frame is made of constants and does not follow the image's
// size.
void ZQDataSummaryTableViewCell::setIconName(const QString &iconName)
{
    _iconName = iconName;
    _iconImgView->setImage(ui::Image::named(iconName));
}

void ZQDataSummaryTableViewCell::setTitle(const QString &title)
{
    _title = title;
    _titleLabel->setText(title);
    setNeedsLayout();
}

void ZQDataSummaryTableViewCell::setSubTitle(const QString &subTitle)
{
    _subTitle = subTitle;
    _subTitleLabel->setText(subTitle);
    setNeedsLayout();
}

void ZQDataSummaryTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    _iconImgView->setFrame(ui::Rect(kMenuIconLeft, kMenuIconTop, kMenuIconSide, kMenuIconSide));
    const ui::Size arrow = _arrowImgView->image().size();
    const double arrowX = bounds.width() - kMenuArrowRight - arrow.width();
    _arrowImgView->setFrame(
        ui::Rect(arrowX, (bounds.height() - arrow.height()) / 2, arrow.width(), arrow.height()));
    const double left = kMenuIconLeft + kMenuIconSide + kMenuLabelGap;
    // With a width of 375 and an arrow 10 wide, arrowX is 350 and left is 57, so the texts get 350
    // - 30 - 57 = 263. A row too narrow for that gets 0 and not a negative width.
    const double width = std::max(0.0, arrowX - kMenuArrowGap - left);
    // Measured with the label's own font and final width, so the frame fits the wrapped lines. An
    // empty subtitle counts as 0 without measuring.
    const double subHeight = _subTitle.isEmpty()
        ? 0
        : NSStringutils::stringHeightWithFont(_subTitle, _subTitleLabel->font(), width);
    // A subtitle 16 high gives 16 + 5 + 16 = 37. Without one the gap still counts, giving 21, so
    // the title sits 2.5 above the middle.
    const double blockHeight = kMenuTitleHeight + kMenuSubTitleGap + subHeight;
    _labelContentView->setFrame(
        ui::Rect(left, (bounds.height() - blockHeight) / 2, width, blockHeight));
    _titleLabel->setFrame(ui::Rect(0, 0, width, kMenuTitleHeight));
    _subTitleLabel->setFrame(ui::Rect(0, kMenuTitleHeight + kMenuSubTitleGap, width, subHeight));
    // One device pixel: at a scale of 2 the line is 0.5 high and starts 0.75 above the bottom
    // edge.
    const double hairline = 1 / ui::Screen::scale();
    _lineView->setFrame(
        ui::Rect(0, bounds.height() - hairline / 2 - hairline, bounds.width(), hairline));
}
