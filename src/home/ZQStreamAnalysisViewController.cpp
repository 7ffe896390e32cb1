#include "home/ZQStreamAnalysisViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/PieChartContentView.h"
#include "framework/ProgressHUDSimple.h"
#include "home/StatisticsSupport.h"
#include "home/ZQPieStreamTableViewCell.h"

ZQStreamAnalysisViewController::ZQStreamAnalysisViewController(QObject *parent)
    : StatisticsRangeViewController(StatisticsSupport::kRange30, kRowHeight, parent)
{ }

QStringList ZQStreamAnalysisViewController::rowTexts(const sys::Value &series, qsizetype index)
{
    const sys::ArrayPtr rates = series["order_rate"].array();
    const QString rate = rates && index < rates->count()
        ? StatisticsSupport::numberG(rates->at(index)) + u'%'
        : QString("");
    return {StatisticsSupport::textAt(series["origin"].array(), index),
        StatisticsSupport::textAt(series["value"].array(), index), rate};
}

void ZQStreamAnalysisViewController::viewDidLoad()
{
    StatisticsRangeViewController::viewDidLoad();
    setTitle(kTitle);

    const double width = view()->width();
    // Sized once for the series handed over; a later answer with more sources keeps it.
    const double pieHeight = PieChartContentView::heightWithPieChartContentView(_defaultDic);
    auto *header = new ui::View(
        ui::Rect(0, 0, width, StatisticsSupport::kRangeBarHeight + pieHeight + kHeadingHeight));
    addRangeBar(header, 160, 30);
    _chartView
        = new ui::View(ui::Rect(0, StatisticsSupport::kRangeBarHeight, width, pieHeight), header);
    _chartView->setBackgroundColor(ui::Color::whiteColor());
    _pieChartView = new PieChartContentView(ui::Rect(0, 0, width, pieHeight), _chartView);

    ui::View *heading = addHeading(header, _chartView->frame().bottom());
    const double column = (width - 60) / 3;
    const QStringList titles{
        QStringLiteral("来源"), QStringLiteral("访客量"), QStringLiteral("成单率")};
    const ui::TextAlignment alignments[]
        = {ui::TextAlignment::Left, ui::TextAlignment::Center, ui::TextAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        addHeadingLabel(heading, ui::Rect(30 + i * column, 0, column, kHeadingHeight), titles.at(i),
            alignments[i]);
    }

    addTable(header);

    const sys::DictionaryPtr given = _defaultDic.dictionary();
    if (given && !given->isEmpty())
        updateSource();
    else
        requestSerV();
    updateTable();
}

void ZQStreamAnalysisViewController::updateSource()
{
    _pieChartView->setDataDic(_defaultDic);
    _dataSource = _defaultDic["origin"].array();
    updateTable();
}

void ZQStreamAnalysisViewController::updateTable()
{
    updateNoDataView(!_dataSource || _dataSource->isEmpty());
    _tableView->reloadData();
}

void ZQStreamAnalysisViewController::requestSerV()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::dataAnalysisSourceUvWithRange(
        _rangeKey,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            const sys::DictionaryPtr dic = data.dictionary();
            if (!dic || dic->isEmpty())
                return;
            _defaultDic = data;
            updateSource();
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

void ZQStreamAnalysisViewController::toIntroduce()
{
    StatisticsSupport::showExplanation({
        QStringLiteral("访客数：独立访客的总数量，也就是访客人数；"),
        QStringLiteral("成单率：下单访客数/全部访客数，即访客转化为下单买家的比例；"),
    });
}

int ZQStreamAnalysisViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return _dataSource ? int(_dataSource->count()) : 0;
}

ui::TableViewCell *ZQStreamAnalysisViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = dequeueCell<ZQPieStreamTableViewCell>(table);
    const QStringList texts = rowTexts(_defaultDic, ip.row);
    cell->setData(texts.at(0), texts.at(1), texts.at(2));
    return cell;
}
