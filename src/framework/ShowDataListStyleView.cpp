/*
 * Fills a pop-up with a table for which the view itself is both data source and delegate. Setting
 * the array reloads the table, which asks back for the row count, the heights and the cells; each
 * cell reads its text from the dictionary it is handed. A tapped row is reported to the view's own
 * delegate and then the pop-up is dismissed. Cells are reused, so text and separator line are set
 * again whenever a cell is handed out.
 */
#include "framework/ShowDataListStyleView.h"

#include "api/NSDictionaryJsonObject.h"
#include "ui/Label.h"

namespace {
constexpr double kShowDataListBottomInset = 15;
constexpr double kShowDataListLineHeight = 0.5;
constexpr double kShowDataListLabelInset = 15;
constexpr double kShowDataListLabelTop = 10;
constexpr double kShowDataListLabelHeight = 25;
}  // namespace

ShowDataListStyleView::ShowDataListStyleView(const ui::Rect &blackViewFrame, double corner)
    : BlackCornerPopView(blackViewFrame, corner)
{
    setupTableView();
}

void ShowDataListStyleView::setupTableView()
{
    const ui::Rect f = frame();
    // The table stops 15 short of the view's bottom and does not scroll, so the frame passed in
    // has to be tall enough for the rows: three rows of 44 need 132 + 15 = 147.
    _tableView = new ui::TableView(ui::Rect(0, 0, f.width(), f.height() - kShowDataListBottomInset),
        ui::TableView::Style::Plain);
    _tableView->setScrollEnabled(false);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    contentView()->addSubview(_tableView);
}

void ShowDataListStyleView::setDataArray(const sys::ArrayPtr &dataArray)
{
    _dataArray = dataArray;
    loadData();
}

void ShowDataListStyleView::loadData()
{
    _tableView->reloadData();
}

int ShowDataListStyleView::numberOfRowsInSection(ui::TableView *, int)
{
    // No array counts as an empty list.
    return _dataArray ? int(_dataArray->count()) : 0;
}

ui::TableViewCell *ShowDataListStyleView::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    // The cast relies on this identifier being used for ShowDataListCell alone; a cell of another
    // class under it would break here.
    auto *cell
        = static_cast<ShowDataListCell *>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new ShowDataListCell(ui::TableViewCell::Style::Default, identifier);
    cell->setDic(_dataArray->at(ip.row));
    cell->setBackgroundColor(ui::Color::clear());
    // Decided anew for each row, since a reused cell may have been the last row before. With three
    // rows, rows 0 and 1 get the line and row 2 does not.
    cell->IsHaveBoder(ip.row != numberOfRowsInSection(table, ip.section) - 1);
    return cell;
}

double ShowDataListStyleView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void ShowDataListStyleView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    // The delegate hears of the choice before the pop-up starts to go away. Without a delegate the
    // tap still closes it.
    if (ShowDataListStyleViewDelegate *d = _delegate.get())
        d->selected(this, ip);
    dissmiss();
}

ShowDataListCell::ShowDataListCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setUpView();
}

void ShowDataListCell::setUpView()
{
    setSelectionStyle(SelectionStyle::None);
    // This width is provisional, as the table has not sized the cell yet; loadViewData computes it
    // again.
    _label = new ui::Label(ui::Rect(kShowDataListLabelInset, kShowDataListLabelTop,
                               width() - 2 * kShowDataListLabelInset, kShowDataListLabelHeight),
        contentView());
    _label->setFont(ui::Font::system(17));
    _label->setTextColor(ui::Color::whiteColor());
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setBackgroundColor(ui::Color::clear());
}

void ShowDataListCell::setDic(const sys::Value &dic)
{
    _dic = dic;
    loadViewData();
}

// Runs for new data and on every layout pass, so the label follows the cell's width whichever
// comes first, the dictionary or the final size.
void ShowDataListCell::loadViewData()
{
    _label->setFrame(ui::Rect(kShowDataListLabelInset, kShowDataListLabelTop,
        width() - 2 * kShowDataListLabelInset, kShowDataListLabelHeight));
    // Plain text: a row's name is shown as it stands, never as markup.
    _label->setText(NSDictionaryJsonObject::stringValueForKey(_dic, QStringLiteral("name"), {}));
}

void ShowDataListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    loadViewData();
}

void ShowDataListCell::addLine()
{
    // The previous line must go first, or a reused cell would collect one more line each time it
    // is handed out.
    if (_line) {
        _line->removeFromSuperview();
        _line->deleteLater();
    }
    _line = new ui::View(
        ui::Rect(0, height() - kShowDataListLineHeight, width(), kShowDataListLineHeight));
    _line->setBackgroundColor(lineColor());
    // A cell is sized by its table after it is made; the line keeps to the bottom edge.
    _line->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleTopMargin);
}

void ShowDataListCell::IsHaveBoder(bool border)
{
    // Starting from a fresh line drops the old one in both cases.
    addLine();
    if (border) {
        addSubview(_line);
    } else {
        // The new line was not added to any view, so it is deleted directly; the guarded pointer
        // then reads null and separatorLine() reports that there is no line.
        delete _line.data();
    }
}
