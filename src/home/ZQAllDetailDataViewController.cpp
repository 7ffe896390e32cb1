/*
 * Shows a paged table of page statistics for a chosen range. Data comes either from _defaultDic
 * when the view loads or from requestSerV(), and both ways end in updateSource(), which hands it
 * to _paging and redraws from there. _paging holds the rows, the page and the number of the latest
 * request, so the table methods read only from it. Choosing a range restarts the paging before it
 * requests.
 */
#include "home/ZQAllDetailDataViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/ProgressHUDSimple.h"
#include "home/ZQAllDetailDataTableViewCell.h"
#include "ui/Button.h"
#include "ui/RefreshView.h"

ZQAllDetailDataViewController::ZQAllDetailDataViewController(QObject *parent)
    : StatisticsRangeViewController(StatisticsSupport::kRange30, kRowHeight, parent)
{ }

void ZQAllDetailDataViewController::viewDidLoad()
{
    StatisticsRangeViewController::viewDidLoad();
    setTitle(kTitle);
    _paging.restart();

    const double width = view()->width();
    auto *header
        = new ui::View(ui::Rect(0, 0, width, StatisticsSupport::kRangeBarHeight + kHeadingHeight));
    addRangeBar(header, 160, 30);

    ui::View *heading = addHeading(header, StatisticsSupport::kRangeBarHeight);
    // The same split as in ZQAllDetailDataTableViewCell::layoutSubviews(); change both together,
    // or the headings no longer stand over their columns.
    const double first = (width - 30) / 3;
    const double column = (width - 30 - first) / 3;
    const QStringList titles{QStringLiteral("页面"), QStringLiteral("浏览量"),
        QStringLiteral("占比"), QStringLiteral("流失率")};
    for (int i = 0; i < titles.size(); ++i) {
        const ui::Rect frame = i == 0
            ? ui::Rect(15, 0, first, kHeadingHeight)
            : ui::Rect(first + 15 + (i - 1) * column, 0, column, kHeadingHeight);
        addHeadingLabel(heading, frame, titles.at(i),
            i == 0 ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    }

    addTable(header);
    // Pulling the footer sends the next request without a restart, so _paging decides which page
    // is asked for. It stays hidden until updateSource() learns that there is more.
    _footer = ui::RefreshFooter::attach(_tableView, this, [this] { requestSerV(); });
    _footer->setHidden(true);

    // Data already in _defaultDic is shown without a request. It takes a generation number like an
    // answer from the server, because updateSource() expects one. This must follow addTable() and
    // the footer, which updateSource() uses.
    const sys::DictionaryPtr given = _defaultDic.dictionary();
    if (given && !given->isEmpty())
        updateSource(_paging.nextGeneration(), _defaultDic);
    else
        requestSerV();
    updatetableView();
}

void ZQAllDetailDataViewController::requestSerV()
{
    ProgressHUDSimple::showLoading(QString(), view());
    // Only the answer to the latest request is taken in: a late one for an earlier range or
    // page would otherwise replace or extend the list the screen now shows.
    const qint64 generation = _paging.nextGeneration();
    APIInstitutionWrapper::dataAnalysisDetailPvWithRange(
        _rangeKey, _paging.page(),
        [this, generation](const HTTPRequestPtr &, const sys::Value &data) {
            // An outdated answer leaves the footer and the loading view alone too, since the
            // latest request ends them with its own answer.
            if (!_paging.isLatest(generation))
                return;
            _footer->endRefreshing();
            ProgressHUDSimple::closeLoadingView(view());
            updateSource(generation, data);
        },
        [this, generation](const HTTPRequestPtr &, const sys::Error &) {
            // A failure keeps the rows that are shown and only ends the loading state.
            if (!_paging.isLatest(generation))
                return;
            _footer->endRefreshing();
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

// Changes nothing when _paging refuses the data. Otherwise the units are copied to _cycleDic
// before initCycleArray() is called, and the table is redrawn last.
void ZQAllDetailDataViewController::updateSource(qint64 generation, const sys::Value &data)
{
    if (!_paging.takeIn(generation, data))
        return;
    _defaultDic = data;
    _cycleDic = _paging.units();
    initCycleArray();
    _selectDateBtn->setTitle(dateString());
    _footer->setHidden(!_paging.hasMore());
    updatetableView();
}

// Runs after updateSource() has set the footer from hasMore(), so an empty list hides the footer
// even if more pages are reported.
void ZQAllDetailDataViewController::updatetableView()
{
    const bool empty = _paging.rows().isEmpty();
    if (empty)
        _footer->setHidden(true);
    updateNoDataView(empty);
    _tableView->reloadData();
}

// The restart must come before the request, which reads its page from _paging; otherwise the new
// range would be asked for at the page the old one had reached.
void ZQAllDetailDataViewController::rangeChosen()
{
    _paging.restart();
    requestSerV();
}

void ZQAllDetailDataViewController::toIntroduce()
{
    StatisticsSupport::showExplanation({
        QStringLiteral("浏览量：访客查看页面的数量。同一访客多次查看同一页面计多次；"),
        QStringLiteral("浏览量占比：此页面的浏览量在全部浏览量中所占比例；"),
        QStringLiteral("流失率：从该页面流失的次数占该页面总浏览次数的比例，此指标能够体现一个页面"
                       "对用户的吸引力。"),
    });
}

int ZQAllDetailDataViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_paging.rows().size());
}

ui::TableViewCell *ZQAllDetailDataViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = dequeueCell<ZQAllDetailDataTableViewCell>(table);
    // value() gives an empty sys::Value for an index past the end, so the cell would show blank
    // texts where at() would fail.
    cell->setDic(_paging.rows().value(ip.row));
    return cell;
}
