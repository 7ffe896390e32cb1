/*
 * Lays out four title-over-value items in two columns and two rows, with two short separators on
 * the middle line. The constructor sets the titles with a bare currency sign, and setData later
 * fills in the values. The index is the only link between a title and its value, so both arrays
 * must keep the same order.
 */
#include "wallet/WalletManageDataView.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "wallet/WalletOverviewModels.h"

WalletDataItemView::WalletDataItemView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    _titleLabel = new ui::Label(ui::Rect(), this);
    _titleLabel->setFont(ui::Font::system(18));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _detailLabel = new ui::Label(ui::Rect(), this);
    _detailLabel->setFont(ui::Font::system(16));
    _detailLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _detailLabel->setTextAlignment(ui::TextAlignment::Center);
}

void WalletDataItemView::setTitle(const QString &title, const QString &detail)
{
    _titleLabel->setText(title);
    _detailLabel->setText(detail);
}

void WalletDataItemView::layoutSubviews()
{
    const double width = bounds().width();
    // Both labels hang on the middle: at height 95 it is 47.5, so the title spans 23.5 to 45.5 and
    // the value 51.5 to 71.5.
    const double middle = bounds().height() / 2;
    _titleLabel->setFrame(ui::Rect(0, middle - 24, width, 22));
    _detailLabel->setFrame(ui::Rect(0, middle + 4, width, 20));
}

WalletManageDataView::WalletManageDataView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    UIViewBorders::addTopBorderWithHeight(this, 0.5, UIColorQMConstant::zq_gray_100());
    UIViewBorders::addBottomBorderWithHeight(this, 0.5, UIColorQMConstant::zq_gray_100());
    const QString titles[4] = {kExpectedTitle, kIncomeTitle, kWeekTitle, kMonthTitle};
    for (int i = 0; i < 4; ++i) {
        _items[i] = new WalletDataItemView(this);
        _items[i]->setTitle(titles[i], sys::format(kValueFormat, QString()));
    }
    for (auto &separator : _separators) {
        separator = new ui::View(ui::Rect(), this);
        separator->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    }
}

void WalletManageDataView::setData(const std::shared_ptr<AccountInfo> &info)
{
    // A null object leaves the figures shown before.
    if (!info)
        return;
    const QString values[4]
        = {info->expected_earning, info->income, info->week_income, info->month_income};
    // setTitle writes both labels, so the present title is passed back in to change the value
    // alone.
    for (int i = 0; i < 4; ++i)
        _items[i]->setTitle(_items[i]->titleLabel()->text(), sys::format(kValueFormat, values[i]));
}

void WalletManageDataView::layoutSubviews()
{
    const double half = bounds().width() / 2;
    // The remainder picks the column and the whole quotient the row: item 2 lands left in the
    // second row.
    for (int i = 0; i < 4; ++i)
        _items[i]->setFrame(ui::Rect((i % 2) * half, (i / 2) * kItemHeight, half, kItemHeight));
    // In the middle, one 25 points below the top and one 25 points above the bottom.
    _separators[0]->setFrame(ui::Rect(half - 0.25, 25, 0.5, 53));
    // At a height of 190 this one runs from 112 to 165, while the first ends at 78.
    _separators[1]->setFrame(ui::Rect(half - 0.25, bounds().height() - 25 - 53, 0.5, 53));
}
