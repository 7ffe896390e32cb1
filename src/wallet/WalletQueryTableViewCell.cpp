/*
 * Shows one wallet record in two lines: title, status and amount above, time and detail below.
 * setData stores the record and fills the labels, amountOf works out the amount's text and colour,
 * and layoutSubviews places the labels by the measured width of their texts. Cells are reused, so
 * colours set for one record have to be undone before the next.
 */
#include "wallet/WalletQueryTableViewCell.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UILabelutils.h"
#include "framework/UIViewBorders.h"

#include "api/UIColorQuillet.h"
#include "common/UIColorUtil.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>

namespace {
constexpr double kRecordRowSide = 15;
// Serves as the margin above the first line and below the second, which is placed from the bottom
// edge.
constexpr double kRecordRowTop = 14;
constexpr double kRecordRowLine = 18;
constexpr double kRecordRowStatusGap = 20;
constexpr double kRecordRowTimeGap = 10;
const ui::Color kWalletCellSeparator = ui::Color::rgb(0xE6, 0xE6, 0xE6);

// Gives all five labels the same look; only the amount and the status are recoloured later, and
// prepareForReuse returns them to this grey.
ui::Label *walletCellLabel(ui::View *content, ui::TextAlignment alignment)
{
    auto *label = new ui::Label(ui::Rect(), content);
    label->setFont(ui::Font::system(14));
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}
}  // namespace

WalletQueryTableViewCell::WalletQueryTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    _titleLabel = walletCellLabel(content, ui::TextAlignment::Left);
    _moneyLabel = walletCellLabel(content, ui::TextAlignment::Right);
    _moneyStatusLabel = walletCellLabel(content, ui::TextAlignment::Right);
    _timeLabel = walletCellLabel(content, ui::TextAlignment::Left);
    _detailLabel = walletCellLabel(content, ui::TextAlignment::Right);
    UIViewBorders::addBottomBorderWithHeight(content, 0.5, kWalletCellSeparator, 10, 0, 1);
}

// Only a balance record gets a sign and a colour; other kinds show their amount as sent, in grey.
// A null amount becomes an empty text in both cases.
WalletQueryTableViewCell::Amount WalletQueryTableViewCell::amountOf(const WalletRecord &record)
{
    if (record.model != WalletRecord::kBalanceRecord)
        return {record.op_money.isNull() ? QString("") : record.op_money,
            UIColorQMConstant::zq_gray_500()};
    const QString desc = record.op_desc.isNull() ? QString("") : record.op_desc;
    ui::Color color = UIColorQMConstant::zq_gray_500();
    // The colour follows the sign that opens op_desc, even where the amount brings a sign of its
    // own.
    if (desc.startsWith(u'+'))
        color = UIColorQuillet::zq_colorWithARGB(0x1BC61B);
    else if (desc.startsWith(u'-'))
        color = ui::Color::rgb(252, 126, 35);
    QString text;
    // The description goes in front only when the amount has no sign, which avoids a double one: +
    // and 50.00 give +50.00, while -50.00 stays as it is.
    if (record.op_money.isNull())
        text = QString("");
    else if (record.op_money.startsWith(u'+') || record.op_money.startsWith(u'-'))
        text = record.op_money;
    else
        text = desc + record.op_money;
    return {text, color};
}

// A null record is ignored, so the cell goes on showing the one before.
void WalletQueryTableViewCell::setData(const WalletRecordPtr &data)
{
    if (!data)
        return;
    _data = data;
    loadViewData();
}

void WalletQueryTableViewCell::loadViewData()
{
    const WalletRecord &record = *_data;
    _titleLabel->setText(record.op_type_name);
    _timeLabel->setText(record.create_time);
    _detailLabel->setText(record.op_info_original);
    const Amount amount = amountOf(record);
    _moneyLabel->setText(amount.text);
    _moneyLabel->setTextColor(amount.color);
    _moneyStatusLabel->setText(record.settlement);
    // A colour that is not six hex digits reads as clear: the status then does not show.
    if (!record.op_status_color.isEmpty())
        _moneyStatusLabel->setTextColor(UIColorUtil::colorWithHexString(record.op_status_color));
    // The label widths come from the texts just set, so the frames have to be worked out again.
    setNeedsLayout();
}

void WalletQueryTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    _moneyLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    // loadViewData sets this colour only when the record names one; without the reset a reused
    // cell would show the previous record's.
    _moneyStatusLabel->setTextColor(UIColorQMConstant::zq_gray_500());
}

// Upper line: the amount takes its full width at the right, the title comes next and the status
// gets what is left. At width 320 with an amount of 60 and a title of 70, the amount starts at 320
// - 15 - 60 = 245 and the status runs from 105 to 225.
void WalletQueryTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double width = area.width();
    // In a content view 78 high the lower line starts at 78 - 14 - 18 = 46.
    const double bottomY = area.height() - kRecordRowTop - kRecordRowLine;
    const double valueWidth = UILabelutils::labelLength(_moneyLabel);
    const double valueX = width - kRecordRowSide - valueWidth;
    _moneyLabel->setFrame(ui::Rect(valueX, kRecordRowTop, valueWidth, kRecordRowLine));
    // The title leaves room for a gap on both sides of the status. With the amount at 245 it may
    // take 245 - 15 - 40 = 190; a longer title is held to that and the status shrinks to nothing.
    // The inner maximum prevents a negative width when the amount is very wide.
    const double titleWidth = std::min(UILabelutils::labelLength(_titleLabel),
        std::max(0.0, valueX - kRecordRowSide - 2 * kRecordRowStatusGap));
    _titleLabel->setFrame(ui::Rect(kRecordRowSide, kRecordRowTop, titleWidth, kRecordRowLine));
    const double statusRight = valueX - kRecordRowStatusGap;
    const double statusLeft = kRecordRowSide + titleWidth + kRecordRowStatusGap;
    _moneyStatusLabel->setFrame(ui::Rect(
        statusLeft, kRecordRowTop, std::max(0.0, statusRight - statusLeft), kRecordRowLine));
    const double timeWidth = UILabelutils::labelLength(_timeLabel);
    _timeLabel->setFrame(ui::Rect(kRecordRowSide, bottomY, timeWidth, kRecordRowLine));
    // The time keeps its full width and the detail takes the rest: at width 320 a time of 130 puts
    // the detail at 155 with 150 to fill. If nothing remains its width is 0.
    const double detailLeft = kRecordRowSide + timeWidth + kRecordRowTimeGap;
    _detailLabel->setFrame(ui::Rect(
        detailLeft, bottomY, std::max(0.0, width - kRecordRowSide - detailLeft), kRecordRowLine));
}
