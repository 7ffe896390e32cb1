/*
 * Fills the charge form's table and reports taps on it. initBase prepares the titles and the
 * footer with its button; the rows then take their captions from _titles and their values from the
 * callback set through setGetValueCallback. The helper stores no form values itself, so the table
 * must be reloaded for a changed value to show.
 */
#include "signup/FacePayTableViewHelper.h"

#include "kit/ZQBGButton.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

FacePayTableViewHelper::FacePayTableViewHelper(ui::TableView *tableView, QObject *parent)
    : TableViewBaseHelper(tableView, parent)
{ }

void FacePayTableViewHelper::initBase()
{
    TableViewBaseHelper::initBase();
    // One list per section, in row order. The sizes must match numberOfRowsInSection: kChoiceRows
    // titles in the first section and one in the second.
    _titles = {{QStringLiteral("老师"), QStringLiteral("科目"), QStringLiteral("上课方式"),
                   QStringLiteral("课时数")},
        {QStringLiteral("学费")}};
    const double width = ui::Screen::size().width();
    _footerView = new ui::View(ui::Rect(0, 0, width, kFooterHeight));
    _footerView->setBackgroundColor(ui::Color::clear());
    // The button is 110 − 40 − 25 = 45 high, with 40 free above it and 25 below.
    _codeButton = new ZQBGButton(ui::Rect(15, 40, width - 30, kFooterHeight - 40 - 25),
        ui::Color::rgb(252, 126, 35), _footerView);
    _codeButton->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _codeButton->setTitle(kCodeButtonTitle);
    _codeButton->setTitleColor(ui::Color::whiteColor());
    _codeButton->titleLabel()->setFont(ui::Font::system(15));
    if (tableView())
        tableView()->setTableFooterView(_footerView);
}

int FacePayTableViewHelper::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? kChoiceRows : section == 1 ? 1 : 0;
}

ui::TableViewCell *FacePayTableViewHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    static const QString identifier = QStringLiteral("FacePayTableViewCell");
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Value1, identifier);
    // Choice rows and the fee row share one reuse identifier, so everything that differs between
    // them, the detail color included, is set again on each pass.
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::system(15));
    cell->textLabel()->setTextColor(ui::Color::rgb(61, 61, 61));
    cell->detailTextLabel()->setFont(ui::Font::system(14));
    const bool feeRow = ip.section == 1;
    // A row beyond the prepared titles gets an empty caption instead of an out-of-range read.
    cell->textLabel()->setText(ip.section < _titles.size() && ip.row < _titles.at(ip.section).size()
            ? _titles.at(ip.section).at(ip.row)
            : QString());
    const QString value = _getValueCallback ? _getValueCallback(ip) : QString();
    // With no callback or an empty value, the fee row falls back to "￥0.00" and a choice row to
    // "未填写".
    cell->detailTextLabel()->setText(!value.isEmpty() ? value : feeRow ? kEmptyFee : kEmptyChoice);
    cell->detailTextLabel()->setTextColor(
        feeRow ? ui::Color::rgb(252, 126, 35) : ui::Color::rgb(157, 157, 157));
    return cell;
}

void FacePayTableViewHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The index path travels as a dictionary: the fee row arrives as section 1, row 0. Without a
    // callback, a tap just deselects.
    if (selectCallback())
        selectCallback()(
            sys::Value(sys::Dictionary::create({{"section", ip.section}, {"row", ip.row}})));
}
