/*
 * Fills and lays out a table row with a title and a time on the left and a points figure on the
 * right. The constructor makes the labels without frames; setCellInfo writes their texts from a
 * dictionary and asks for layout, and layoutSubviews places them by the current content width. The
 * bottom line starts hidden and is switched from outside the cell.
 */
#include "wallet/IntegralCell.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"

#include "api/TimeUtils.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {
constexpr double kIntegralCellSide = 15;
constexpr double kIntegralCellTop = 9;
constexpr double kIntegralCellLine = 18;
constexpr double kIntegralCellPointsWidth = 100;
}  // namespace

IntegralCell::IntegralCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    _titleLabel = new ui::Label(ui::Rect(), content);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _timeLabel = new ui::Label(ui::Rect(), content);
    _timeLabel->setFont(ui::Font::system(12));
    _timeLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _integralLabel = new ui::Label(ui::Rect(), content);
    _integralLabel->setFont(ui::Font::system(17));
    _integralLabel->setTextAlignment(ui::TextAlignment::Right);
    _integralLabel->setTextColor(ui::Color::rgb(252, 126, 35));
    _bottomLine = UIViewBorders::addBottomBorderWithHeight(
        content, 0.5, ui::Color::rgb(221, 221, 221), kIntegralCellSide, kIntegralCellSide, 0);
    _bottomLine->setHidden(true);
}

void IntegralCell::setBottomLineShown(bool shown)
{
    _bottomLine->setHidden(!shown);
}

bool IntegralCell::bottomLineShown() const
{
    return !_bottomLine->isHidden();
}

QString IntegralCell::timeText(qint64 milliseconds)
{
    // The integer division drops the milliseconds before the conversion to double, so 1999 becomes
    // 1 and not 1.999.
    return TimeUtils::getTimeString(double(milliseconds / 1000));
}

void IntegralCell::setCellInfo(const sys::Value &info)
{
    _titleLabel->setText(info["opType"].toString(QString("")));
    _timeLabel->setText(timeText(info["opTime"].toInt(0)));
    _integralLabel->setText(info["opIntegral"].toString(QString("")));
    setNeedsLayout();
}

void IntegralCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // Three margins are taken off: left, right and the gap between the texts and the points. At a
    // width of 320 this gives 320 - 45 - 100 = 175; below 145 the maximum keeps the width from
    // turning negative.
    const double textWidth
        = std::max(0.0, width - 3 * kIntegralCellSide - kIntegralCellPointsWidth);
    _titleLabel->setFrame(
        ui::Rect(kIntegralCellSide, kIntegralCellTop, textWidth, kIntegralCellLine));
    // Measured up from the row's bottom: 55 - 9 - 18 = 28, one unit below the title, which ends at
    // 27.
    _timeLabel->setFrame(ui::Rect(kIntegralCellSide, kHeight - kIntegralCellTop - kIntegralCellLine,
        textWidth, kIntegralCellLine));
    _integralLabel->setFrame(ui::Rect(width - kIntegralCellSide - kIntegralCellPointsWidth, 0,
        kIntegralCellPointsWidth, kHeight));
}
