/*
 * Runs the common part of a statistics screen that shows figures for a selectable range. Loading
 * sets the starting range and reads the range map; subclasses then build their header with the bar
 * and heading helpers and hand it to addTable. A tap on the bar opens the drop-down, and the
 * chosen row goes through chooseRange to the subclass's rangeChosen. The server keys in
 * _cycleArrayServer and the current _rangeKey are the shared state, and the labels are derived
 * from them on demand.
 */
#include "home/StatisticsRangeViewController.h"

#include "framework/DropDown.h"
#include "framework/UIColorQMConstant.h"
#include "home/StatisticsSupport.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

StatisticsRangeViewController::StatisticsRangeViewController(
    const QString &defaultRangeKey, double rowHeight, QObject *parent)
    : BaseViewController(parent), _defaultRangeKey(defaultRangeKey), _rowHeight(rowHeight)
{ }

StatisticsRangeViewController::~StatisticsRangeViewController()
{
    // The guarded pointer is null if the drop-down is already gone, and deleting null does
    // nothing.
    delete _dropDown;
    // The "no data" view leaves the table when rows come; it is the screen's own until it shows
    // again.
    if (_noDataView && !_noDataView->superview())
        delete _noDataView.data();
}

QString StatisticsRangeViewController::dateString() const
{
    return StatisticsSupport::rangeLabel(_rangeKey);
}

QStringList StatisticsRangeViewController::cycleArray() const
{
    QStringList labels;
    // Keeps one label per key in the same order, because chooseRange uses the drop-down's row as
    // an index into the keys.
    for (const QString &key : _cycleArrayServer)
        labels << StatisticsSupport::rangeLabel(key);
    return labels;
}

DropDown *StatisticsRangeViewController::dropDown() const
{
    return _dropDown;
}

void StatisticsRangeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    setBackArrow();
    // Must come before initCycleArray, which keeps the current key when the map marks no range as
    // true.
    _rangeKey = _defaultRangeKey;
    initCycleArray();
}

void StatisticsRangeViewController::initCycleArray()
{
    // The current key goes in as well as out: a map without a true entry leaves it alone, so
    // calling this again after an answer does not lose the user's choice.
    const StatisticsSupport::RangeChoices choices
        = StatisticsSupport::readRangeMap(_cycleDic, _defaultRangeKey, _rangeKey);
    _cycleArrayServer = choices.keys;
    _rangeKey = choices.key;
}

void StatisticsRangeViewController::addRangeBar(
    ui::View *header, double buttonWidth, double arrowRight)
{
    // makeRangeBar stores the new button in _selectDateBtn, so the tap handler can only be
    // attached after it returns.
    _headView = StatisticsSupport::makeRangeBar(
        header, view()->width(), buttonWidth, arrowRight, dateString(), &_selectDateBtn);
    _selectDateBtn->addTarget(
        this, [this](ui::Control *) { click(); }, ui::Control::kTouchUpInside);
    setRightButton([this](QObject *) { toIntroduce(); }, StatisticsSupport::kHelpImage);
}

ui::View *StatisticsRangeViewController::addHeading(ui::View *header, double y)
{
    auto *heading = new ui::View(ui::Rect(0, y, view()->width(), kHeadingHeight), header);
    heading->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    return heading;
}

ui::Label *StatisticsRangeViewController::addHeadingLabel(
    ui::View *heading, const ui::Rect &frame, const QString &text, ui::TextAlignment alignment)
{
    auto *label = new ui::Label(frame, heading);
    label->setText(text);
    label->setTextAlignment(alignment);
    label->setFont(ui::Font::system(13));
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    return label;
}

void StatisticsRangeViewController::addTable(ui::View *header)
{
    _tableView = new ui::TableView(
        ui::Rect(0, 0, view()->width(), view()->height() - StatisticsSupport::barsHeight(this)),
        ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setTableHeaderView(header);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
}

void StatisticsRangeViewController::updateNoDataView(bool show)
{
    StatisticsSupport::updateNoDataView(_tableView, _noDataView, show);
}

void StatisticsRangeViewController::click()
{
    // The drop-down is passed by reference: the first tap creates it in _dropDown and later taps
    // reuse it while it lives.
    StatisticsSupport::openRangeDropDown(_dropDown, _selectDateBtn, view(), cycleArray(),
        dateString(), this, [this](int index) { chooseRange(index); });
}

void StatisticsRangeViewController::chooseRange(int index)
{
    // A row outside the offered keys leaves the range and the title untouched and starts no
    // request.
    if (index < 0 || index >= _cycleArrayServer.size())
        return;
    _rangeKey = _cycleArrayServer.at(index);
    _selectDateBtn->setTitle(dateString());
    rangeChosen();
}

double StatisticsRangeViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return _rowHeight;
}
