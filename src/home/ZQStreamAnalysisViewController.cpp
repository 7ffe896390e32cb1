#include "home/ZQStreamAnalysisViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/DropDown.h"
#include "framework/PieChartContentView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "home/StatisticsSupport.h"
#include "home/ZQPieStreamTableViewCell.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

ZQStreamAnalysisViewController::ZQStreamAnalysisViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQStreamAnalysisViewController::~ZQStreamAnalysisViewController()
{
    delete _dropDown;
}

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
    BaseViewController::viewDidLoad();
    _dateString = StatisticsSupport::rangeLabel(StatisticsSupport::kRange30);
    _dateServerString = StatisticsSupport::kRange30;
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    setTitle(kTitle);
    setBackArrow();
    initCycleArray();

    const double width = view()->width();
    // Sized once for the series handed over; a later answer with more sources keeps it.
    const double pieHeight = PieChartContentView::heightWithPieChartContentView(_defaultDic);
    auto *header = new ui::View(
        ui::Rect(0, 0, width, StatisticsSupport::kRangeBarHeight + pieHeight + kHeadingHeight));
    _headView
        = StatisticsSupport::makeRangeBar(header, width, 160, 30, _dateString, &_selectDateBtn);
    _selectDateBtn->addTarget(
        this, [this](ui::Control *) { click(); }, ui::Control::kTouchUpInside);
    _chartView
        = new ui::View(ui::Rect(0, StatisticsSupport::kRangeBarHeight, width, pieHeight), header);
    _chartView->setBackgroundColor(ui::Color::whiteColor());
    _pieChartView = new PieChartContentView(ui::Rect(0, 0, width, pieHeight), _chartView);

    setRightButton([this](QObject *) { toIntroduce(); }, StatisticsSupport::kHelpImage);

    auto *heading
        = new ui::View(ui::Rect(0, _chartView->frame().bottom(), width, kHeadingHeight), header);
    heading->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    const double column = (width - 60) / 3;
    const QStringList titles{
        QStringLiteral("来源"), QStringLiteral("访客量"), QStringLiteral("成单率")};
    const ui::TextAlignment alignments[]
        = {ui::TextAlignment::Left, ui::TextAlignment::Center, ui::TextAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        auto *label = new ui::Label(ui::Rect(30 + i * column, 0, column, kHeadingHeight), heading);
        label->setText(titles.at(i));
        label->setTextAlignment(alignments[i]);
        label->setFont(ui::Font::system(13));
        label->setTextColor(UIColorQMConstant::zq_gray_500());
    }

    _tableView = new ui::TableView(
        ui::Rect(0, 0, width, view()->height() - StatisticsSupport::barsHeight(this)),
        ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setTableHeaderView(header);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    const sys::DictionaryPtr given = _defaultDic.dictionary();
    if (given && !given->isEmpty())
        updateSource();
    else
        requestSerV();
    updateTable();
}

void ZQStreamAnalysisViewController::initCycleArray()
{
    const StatisticsSupport::RangeChoices choices = StatisticsSupport::readRangeMap(
        _cycleDic, StatisticsSupport::kRange30, _dateServerString);
    _cycleArray = choices.labels;
    _cycleArrayServer = choices.keys;
    _dateString = choices.label;
    _dateServerString = choices.key;
}

void ZQStreamAnalysisViewController::updateSource()
{
    _pieChartView->setDataDic(_defaultDic);
    _dataSource = _defaultDic["origin"].array();
    updateTable();
}

void ZQStreamAnalysisViewController::updateTable()
{
    StatisticsSupport::updateNoDataView(
        _tableView, _noDataView, !_dataSource || _dataSource->isEmpty());
    _tableView->reloadData();
}

void ZQStreamAnalysisViewController::requestSerV()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::dataAnalysisSourceUvWithRange(
        _dateServerString,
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

void ZQStreamAnalysisViewController::click()
{
    StatisticsSupport::openRangeDropDown(_dropDown, _selectDateBtn, view(), _cycleArray,
        _dateString, this, [this](int index) { chooseRange(index); });
}

void ZQStreamAnalysisViewController::chooseRange(int index)
{
    if (index < 0 || index >= _cycleArray.size())
        return;
    _dateString = _cycleArray.at(index);
    _dateServerString = _cycleArrayServer.at(index);
    _selectDateBtn->setTitle(_dateString);
    requestSerV();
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
    auto *cell = qobject_cast<ZQPieStreamTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new ZQPieStreamTableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
    const QStringList texts = rowTexts(_defaultDic, ip.row);
    cell->setData(texts.at(0), texts.at(1), texts.at(2));
    return cell;
}

double ZQStreamAnalysisViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}
