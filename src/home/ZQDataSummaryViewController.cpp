/*
 * Shows a fixed two-row menu and opens the matching statistics screen for a tapped row. A constant
 * array supplies the row count and the icon, title and subtitle of each cell, while the tap
 * handler picks the destination by row number, so the order of the array and that of the branches
 * must agree. Each cell is tagged with its title when it is filled, and the tag is read back on a
 * tap to label the analytics event.
 */
#include "home/ZQDataSummaryViewController.h"

#include "framework/NSObjectzqlabel.h"
#include "framework/ZQAnalyticsHelper.h"
#include "home/StatisticsSupport.h"
#include "home/ZQDataSummaryTableViewCell.h"
#include "home/ZQIPAnalysisViewController.h"
#include "home/ZQTransformStatisticsViewController.h"

namespace {

// Pointers to UTF-8 literals, turned into QString when a cell is filled.
struct MenuRow {
    const char *icon;
    const char *title;
    const char *subTitle;
};

// The row count follows this array, so a third entry would appear in the table at once, but it
// needs a branch of its own in didSelectRowAtIndexPath() before it opens anything.
const MenuRow kRows[] = {
    {"ic_data_view.png", "流量分析", "包含主页、课程页等页面浏览量的数据统计和趋势"},
    {"ic_data_statistics.png", "转化统计", "流量阶梯转化统计"},
};

}  // namespace

ZQDataSummaryViewController::ZQDataSummaryViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void ZQDataSummaryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // Called for its side effect: the first call builds the table inside view().
    tableView();
}

ui::TableView *ZQDataSummaryViewController::tableView()
{
    if (_tableView)
        return _tableView;
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setContentInset(ui::EdgeInsets{10, 0, 0, 0});
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    return _tableView;
}

int ZQDataSummaryViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(std::size(kRows));
}

ui::TableViewCell *ZQDataSummaryViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The cast gives null for an empty reuse pool as well as for a cell of another class, and both
    // cases end in a new cell.
    auto *cell = qobject_cast<ZQDataSummaryTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new ZQDataSummaryTableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
    const MenuRow &row = kRows[ip.row];
    cell->setIconName(QString::fromUtf8(row.icon));
    cell->setTitle(QString::fromUtf8(row.title));
    cell->setSubTitle(QString::fromUtf8(row.subTitle));
    // Set again on each fill, since a reused cell still carries the tag of the row it showed
    // before.
    NSObjectzqlabel::setZqlabel(cell, cell->title());
    return cell;
}

double ZQDataSummaryViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double ZQDataSummaryViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

double ZQDataSummaryViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 12;
}

ui::View *ZQDataSummaryViewController::viewForHeaderInSection(ui::TableView *, int)
{
    return StatisticsSupport::clearSectionView();
}

ui::View *ZQDataSummaryViewController::viewForFooterInSection(ui::TableView *, int)
{
    return StatisticsSupport::clearSectionView();
}

void ZQDataSummaryViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyShujuzhongxinClick,
        NSObjectzqlabel::zqlabel(table->cellForRowAtIndexPath(ip)));
    ui::ViewController *screen = nullptr;
    if (ip.row == 0)
        screen = new ZQIPAnalysisViewController;
    else if (ip.row == 1)
        screen = new ZQTransformStatisticsViewController;
    StatisticsSupport::push(this, screen);
}
