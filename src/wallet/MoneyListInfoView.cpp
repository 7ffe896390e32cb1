/*
 * Fills and lays out a row of two text lines, each split into a left and a right half. The
 * constructor makes the labels through one helper and adds a separator; setCellInfo sets the texts
 * and the amount's colour and asks for layout, and layoutSubviews gives the labels their frames.
 * Two static helpers turn operation numbers and times into text.
 */
#include "wallet/MoneyListInfoView.h"

#include "framework/UIColorQMConstant.h"

#include "api/TimeUtils.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>
#include <utility>

namespace {
const ui::Color kMoneyListTitle = ui::Color::rgb(71, 71, 71);
const ui::Color kMoneyListIncome = ui::Color::rgb(27, 198, 27);
const ui::Color kMoneyListOutgo = ui::Color::rgb(252, 126, 35);
const ui::Color kMoneyListSeparator = ui::Color::rgb(230, 230, 230);
constexpr double kEntrySide = 15;
constexpr double kEntryTop = 12;
constexpr double kEntryLine = 18;

// The label starts with an empty frame, since layoutSubviews places it later; the content view
// becomes its parent.
ui::Label *moneyListLabel(ui::View *content, double size, const ui::Color &color,
    ui::TextAlignment alignment = ui::TextAlignment::Left)
{
    auto *label = new ui::Label(ui::Rect(), content);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}
}  // namespace

MoneyListInfoView::MoneyListInfoView(const QString &)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kNibName)
{
    ui::View *content = contentView();
    _titleLabel = moneyListLabel(content, 15, kMoneyListTitle);
    _moneyLabel = moneyListLabel(content, 15, kMoneyListOutgo, ui::TextAlignment::Right);
    _timeLabel = moneyListLabel(content, 12, UIColorQMConstant::zq_gray_500());
    _detailLabel
        = moneyListLabel(content, 12, UIColorQMConstant::zq_gray_500(), ui::TextAlignment::Right);
    setAutoresizingMask(ui::View::kFlexibleWidth);
    // Lies at 62 in a row of 63 and belongs to the cell itself, not to the content view. The
    // flexible width keeps the inset of 10 on both sides when the cell is resized.
    auto *line = new ui::View(ui::Rect(10, kHeight - 1, width() - 20, 0.5), this);
    line->setBackgroundColor(kMoneyListSeparator);
    line->setAutoresizingMask(ui::View::kFlexibleWidth);
}

QString MoneyListInfoView::getOpTypeStrBy(qint64 opType)
{
    static const std::pair<qint64, const char *> kTexts[] = {
        {1, "确认支付"},
        {61, "确认支付"},
        {2, "邀请奖励"},
        {3, "提现"},
        {4, "提现成功"},
        {5, "提现失败"},
        {7, "老师入驻平台奖励"},
        {8, "红包支付"},
        {12, "首单奖励"},
        {24, "排行榜活动奖励"},
        {25, "首单返现活动奖励"},
        {26, "双十二活动补贴"},
        {27, "一元班课补贴"},
        {101, "支付成功"},
        {102, "交易完成"},
        {103, "部分退款"},
        {104, "全额退款"},
    };
    // Looks through the table in order. Types 1 and 61 share a text, and a number that is not
    // listed, such as 6, falls through to the empty string.
    for (const auto &[type, text] : kTexts) {
        if (type == opType)
            return QString::fromUtf8(text);
    }
    return QString();
}

QString MoneyListInfoView::changeTimeFormatter(qint64 milliseconds)
{
    // Whole seconds only: the integer division turns 1500 into 1 before the conversion.
    return TimeUtils::getTimeString(double(milliseconds / 1000));
}

void MoneyListInfoView::setCellInfo(const sys::Value &info)
{
    // The colour follows "opDesc" and not the amount's own text: only an exact "+" gives green. It
    // is set on every fill, because a reused row keeps its last colour.
    _moneyLabel->setTextColor(
        info["opDesc"].toString() == QLatin1String("+") ? kMoneyListIncome : kMoneyListOutgo);
    _titleLabel->setText(info["opTypeName"].toString(QString("")));
    _moneyLabel->setText(info["opMoney"].toString(QString("")));
    _detailLabel->setText(info["opInfo"].toString(QString("")));
    _timeLabel->setText(changeTimeFormatter(info["createTime"].toInt(0)));
    setNeedsLayout();
}

void MoneyListInfoView::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // Both halves share what the side margins leave: at a width of 320 each is 145, so the left
    // one runs from 15 to 160 and the right one from 160 to 305.
    const double half = (width - 2 * kEntrySide) / 2;
    // 63 - 12 - 18 = 33, which leaves a gap of 3 below the upper line, as that ends at 30.
    const double bottom = kHeight - kEntryTop - kEntryLine;
    _titleLabel->setFrame(ui::Rect(kEntrySide, kEntryTop, half, kEntryLine));
    _moneyLabel->setFrame(ui::Rect(kEntrySide + half, kEntryTop, half, kEntryLine));
    _timeLabel->setFrame(ui::Rect(kEntrySide, bottom, half, kEntryLine));
    _detailLabel->setFrame(ui::Rect(kEntrySide + half, bottom, half, kEntryLine));
}
