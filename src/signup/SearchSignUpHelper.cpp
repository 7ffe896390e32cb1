#include "signup/SearchSignUpHelper.h"

#include "signup/LessonsNodataCell.h"
#include "signup/SignUpTableViewCell.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

SearchSignUpHelper::SearchSignUpHelper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(nullptr, parent)
{
    if (tableView)
        bindTableView(tableView);
}

void SearchSignUpHelper::bindTableView(ui::TableView *tableView)
{
    setTableView(tableView);
    if (!tableView)
        return;
    tableView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView->registerCell(SignUpTableViewCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new SignUpTableViewCell()); });
    tableView->registerCell(LessonsNodataCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new LessonsNodataCell()); });
}

int SearchSignUpHelper::numberOfRowsInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 1 : int(searchList().size());
}

ui::TableViewCell *SearchSignUpHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (searchList().isEmpty()) {
        auto *empty = qobject_cast<LessonsNodataCell *>(
            table->dequeueReusableCellWithIdentifier(LessonsNodataCell::kNibName));
        if (!empty)
            empty = new LessonsNodataCell();
        empty->setUserInteractionEnabled(false);
        empty->tipImageView()->setHidden(!_isSearchFinishLoading);
        empty->setNodataText(_isSearchFinishLoading ? kNotFoundText : QString(""));
        if (empty->button()->superview())
            empty->button()->removeFromSuperview();
        return empty;
    }
    auto *row = qobject_cast<SignUpTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(SignUpTableViewCell::kNibName));
    if (!row)
        row = new SignUpTableViewCell();
    // A result's status button does nothing: the results carry no button block.
    row->setButtonClickCallback(nullptr);
    row->setCellInfo(searchList().at(ip.row));
    return row;
}

double SearchSignUpHelper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return searchList().isEmpty() ? kEmptyHeight : kResultHeight;
}

double SearchSignUpHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 0 : kResultHeaderHeight;
}

void SearchSignUpHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (searchList().isEmpty() || ip.row < 0 || ip.row >= searchList().size())
        return;
    // Copies: showing the record ends the search, which empties the list under this call.
    const sys::Value record = searchList().at(ip.row);
    if (const SelectedCallback callback = selectedCallback())
        callback(record);
}
