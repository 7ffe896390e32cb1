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
constexpr double kWalletCellSide = 15;
constexpr double kWalletCellTop = 14;
constexpr double kWalletCellLine = 18;
constexpr double kWalletCellStatusGap = 20;
constexpr double kWalletCellTimeGap = 10;
const ui::Color kWalletCellSeparator = ui::Color::rgb(0xE6, 0xE6, 0xE6);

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

WalletQueryTableViewCell::Amount WalletQueryTableViewCell::amountOf(const WalletRecord &record)
{
    if (record.model != WalletRecord::kBalanceRecord)
        return {record.op_money.isNull() ? QString("") : record.op_money,
            UIColorQMConstant::zq_gray_500()};
    const QString desc = record.op_desc.isNull() ? QString("") : record.op_desc;
    ui::Color color = UIColorQMConstant::zq_gray_500();
    if (desc.startsWith(u'+'))
        color = UIColorQuillet::zq_colorWithARGB(0x1BC61B);
    else if (desc.startsWith(u'-'))
        color = ui::Color::rgb(252, 126, 35);
    QString text;
    if (record.op_money.isNull())
        text = QString("");
    else if (record.op_money.startsWith(u'+') || record.op_money.startsWith(u'-'))
        text = record.op_money;
    else
        text = desc + record.op_money;
    return {text, color};
}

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
    setNeedsLayout();
}

void WalletQueryTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    _moneyLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _moneyStatusLabel->setTextColor(UIColorQMConstant::zq_gray_500());
}

void WalletQueryTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double width = area.width();
    const double bottomY = area.height() - kWalletCellTop - kWalletCellLine;
    const double moneyWidth = UILabelutils::labelLength(_moneyLabel);
    const double moneyX = width - kWalletCellSide - moneyWidth;
    _moneyLabel->setFrame(ui::Rect(moneyX, kWalletCellTop, moneyWidth, kWalletCellLine));
    const double titleWidth = std::min(UILabelutils::labelLength(_titleLabel),
        std::max(0.0, moneyX - kWalletCellSide - 2 * kWalletCellStatusGap));
    _titleLabel->setFrame(ui::Rect(kWalletCellSide, kWalletCellTop, titleWidth, kWalletCellLine));
    const double statusRight = moneyX - kWalletCellStatusGap;
    const double statusLeft = kWalletCellSide + titleWidth + kWalletCellStatusGap;
    _moneyStatusLabel->setFrame(ui::Rect(
        statusLeft, kWalletCellTop, std::max(0.0, statusRight - statusLeft), kWalletCellLine));
    const double timeWidth = UILabelutils::labelLength(_timeLabel);
    _timeLabel->setFrame(ui::Rect(kWalletCellSide, bottomY, timeWidth, kWalletCellLine));
    const double detailLeft = kWalletCellSide + timeWidth + kWalletCellTimeGap;
    _detailLabel->setFrame(ui::Rect(
        detailLeft, bottomY, std::max(0.0, width - kWalletCellSide - detailLeft), kWalletCellLine));
}
