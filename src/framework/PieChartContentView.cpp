/*
 * Draws a ring chart with a legend from two parallel lists, names and values. New data passes
 * through setDataDic, which rebuilds the legend, stores the values and then reloads the chart; the
 * chart asks this view back for slice count, values, colours and texts. The slice index ties it
 * together, picking the value, the name and the colour for both slice and legend dot. Without
 * values the callbacks describe a single grey slice, so an empty ring is still drawn.
 */
#include "framework/PieChartContentView.h"

#include "framework/UIColorQMConstant.h"

#include "api/NSStringutils.h"
#include "common/UIColorUtil.h"

#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

namespace {
// Looked up by slice index, so the order here is the order of the colours on screen; the length
// also sets where colorWithTipString turns to grey.
const char *const kPieTipColours[] = {"#ff5850", "#ff6c00", "#ffb92e", "#3db43d", "#60b4f9",
    "#ffa766", "#ffd582", "#8bd28b", "#a0d2fb", "#ffaba7"};
const char *const kPieEmptyColour = "#ededed";
}  // namespace

PieChartContentView::PieChartContentView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    _needAnimation = true;
    setUpView();
}

void PieChartContentView::setUpView()
{
    const double w = width();
    _pieChart = new RWPieChart(ui::Rect((w - 180) / 2, 0, 180, 226));
    // Must be set before reloadData below, which has the chart draw from this view's answers.
    _pieChart->setDataSource(this);
    _pieChart->setShowPercentage(false);
    _pieChart->setLabelColor(ui::Color::black());
    _pieChart->setLabelRadius(90);
    _pieChart->setShowPercentage(true);
    _pieChart->setStartPieAngle(4.3);
    _pieChart->setUserInteractionEnabled(false);
    _pieChart->setNeedShowAnimation(_needAnimation);
    addSubview(_pieChart);

    _centerView = new ui::View(ui::Rect(0, 0, 80, 80));
    _centerView->setBackgroundColor(ui::Color::whiteColor());
    _centerView->setCornerRadius(40);
    _centerView->setClipsToBounds(true);
    // A white disc of 80 points over the chart's centre turns the pie into a ring; it is added
    // after the chart so that it lies above it.
    _centerView->setCenter(_pieChart->center());
    addSubview(_centerView);

    // No values exist yet, so this first load draws the single grey slice.
    _pieChart->reloadData();
}

void PieChartContentView::setDataDic(const sys::Value &dic)
{
    _dataDic = dic;
    QStringList names;
    // A key that holds no array leaves the list empty, so old names or values do not survive from
    // earlier data.
    if (const auto origin = dic[kOriginKey].array())
        for (qsizetype i = 0; i < origin->count(); ++i)
            names.append(origin->at(i).toString());
    setTipTitleArray(names);
    QList<sys::Value> values;
    if (const auto list = dic[kValueKey].array())
        for (qsizetype i = 0; i < list->count(); ++i)
            values.append(list->at(i));
    setDataArray(values);
    // Comes last because the chart reads both lists; loading between the two setters would pair
    // new names with old values.
    _pieChart->reloadData();
}

// Stores the values without redrawing; a direct caller has to call reloadData afterwards.
void PieChartContentView::setDataArray(const QList<sys::Value> &values)
{
    _dataArray = values;
    _pieChart->setUserInteractionEnabled(!_dataArray.isEmpty());
}

void PieChartContentView::setTipTitleArray(const QStringList &titles)
{
    _tipTitleArray = titles;
    // _tipsCount still holds the size of the old legend here, and setUpTips overwrites it. The old
    // entries are detached at once, so the same tags can be given to the new ones although
    // deletion comes later.
    for (qint64 i = 0; i < _tipsCount; ++i) {
        if (ui::View *tip = viewWithTag(int(kTipTagBase + i))) {
            tip->removeFromSuperview();
            tip->deleteLater();
        }
    }
    setUpTips();
}

void PieChartContentView::reloadData()
{
    _pieChart->reloadData();
}

double PieChartContentView::heightWithPieChartContentView(const sys::Value &dic)
{
    const auto origin = dic[kOriginKey].array();
    const qint64 n = origin ? qint64(origin->count()) : 0;
    // Rounds up to full rows: 5 names need 1 row, 7 need (7 + 4) / 5 = 2 and a height of 273. With
    // no names one row is still reserved, giving 254.
    const qint64 rows = (n + kTipsPerRow - 1) / kTipsPerRow;
    return 235 + 19 * double(std::max<qint64>(1, rows));
}

ui::Color PieChartContentView::colorWithTipString(qint64 index)
{
    if (index < 0 || index >= qint64(std::size(kPieTipColours)))
        return UIColorQMConstant::zq_gray_300();
    return UIColorUtil::colorWithHexString(QString::fromLatin1(kPieTipColours[index]));
}

quint64 PieChartContentView::numberOfSlicesInPieChart(RWPieChart *)
{
    return _dataArray.isEmpty() ? 1 : quint64(_dataArray.size());
}

double PieChartContentView::valueForSliceAtIndex(RWPieChart *, quint64 index)
{
    if (_dataArray.isEmpty())
        return 1;
    if (index >= quint64(_dataArray.size()))
        return 0;
    // Whole visitors only: 12.7 counts as 12.
    return std::trunc(_dataArray.at(qsizetype(index)).toDouble());
}

std::optional<ui::Color> PieChartContentView::colorForSliceAtIndex(RWPieChart *, quint64 index)
{
    if (_dataArray.isEmpty())
        return UIColorUtil::colorWithHexString(QString::fromLatin1(kPieEmptyColour));
    // The cap keeps a huge index from turning negative in the signed conversion; it remains beyond
    // the table and gives grey.
    return colorWithTipString(qint64(std::min<quint64>(index, quint64(INT32_MAX))));
}

std::optional<QString> PieChartContentView::textForSliceAtIndex(RWPieChart *, quint64 index)
{
    if (index >= quint64(_tipTitleArray.size()))
        return std::nullopt;
    return _tipTitleArray.at(qsizetype(index));
}

void PieChartContentView::setUpTips()
{
    const qint64 count = _tipTitleArray.size();
    _tipsCount = count;
    // Seven names give the ranges 0 to 5 and 5 to 7, upper end excluded. Five names give 0 to 5
    // and then the empty range 5 to 5, which addTipsViewWithMinCount drops.
    for (qint64 r = 0; r <= count / kTipsPerRow; ++r) {
        const qint64 min = kTipsPerRow * r;
        const qint64 max
            = count >= min + kTipsPerRow ? min + kTipsPerRow : min + count % kTipsPerRow;
        addTipsViewWithMinCount(min, max);
    }
}

void PieChartContentView::addTipsViewWithMinCount(qint64 min, qint64 max)
{
    if (max <= min)
        return;
    const double screenWidth = ui::Screen::size().width();
    double rowWidth = 0;
    QList<ui::View *> entries;
    for (qint64 i = min; i < max; ++i)
        entries.append(tipViews(i, false));
    for (ui::View *v : std::as_const(entries))
        rowWidth += v->width();
    // Entries are first measured at full text width. If the row is too wide they are rebuilt with
    // a width limit; the first set has no parent yet, so it is deleted directly.
    if (rowWidth > screenWidth - 30) {
        qDeleteAll(entries);
        entries.clear();
        rowWidth = 0;
        for (qint64 i = min; i < max; ++i)
            entries.append(tipViews(i, true));
        for (ui::View *v : std::as_const(entries))
            rowWidth += v->width();
    }
    // The division is by whole rows: with the chart's bottom at 226 the first row starts at 217,
    // the second at 236.
    const double y = _pieChart->frame().bottom() + 10 + double(min / kTipsPerRow - 1) * 19;
    // Equal gaps stand before, between and after the entries: three entries 180 wide in total in a
    // view of 320 leave 140 / 4 = 35 each.
    const double gap = (width() - rowWidth) / double(max - min + 1);
    double x = gap;
    for (qint64 i = min; i < max; ++i) {
        ui::View *entry = entries.at(i - min);
        entry->setFrame(ui::Rect(x, y, entry->width(), entry->height()));
        // setTipTitleArray finds the entry by this tag when the legend is replaced.
        entry->setTag(int(kTipTagBase + i));
        addSubview(entry);
        x += entry->width() + gap;
    }
}

// Returns a container without a parent; the caller adds it to a view or deletes it.
ui::View *PieChartContentView::tipViews(qint64 index, bool needMaxW)
{
    const QString name
        = index >= 0 && index < _tipTitleArray.size() ? _tipTitleArray.at(index) : QString();
    auto *container = new ui::View(ui::Rect());
    container->setBackgroundColor(ui::Color::whiteColor());
    auto *dot = new ui::View(ui::Rect(0, 1, 10, 10), container);
    dot->setCornerRadius(5);
    dot->setClipsToBounds(true);
    dot->setBackgroundColor(colorWithTipString(index));
    auto *label = new ui::Label();
    label->setFont(ui::Font::system(12));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setTextColor(UIColorQMConstant::zq_gray_400());
    label->setText(name);
    const double screenWidth = ui::Screen::size().width();
    const qint64 names = _tipTitleArray.size();
    double limit = 10000;
    // On a screen 375 wide, more than four names get (375 - 30) / 5 = 69 points of text each,
    // while three get 375 / 3 = 125. The limit covers the text only; dot and spacing add 12.
    if (needMaxW)
        limit
            = names > 4 ? (screenWidth - 30) / 5 : screenWidth / double(std::max<qint64>(1, names));
    const double tw
        = NSStringutils::stringSizeWithFont(name, ui::Font::system(12), ui::Size(limit, 12))
              .width();
    container->setFrame(ui::Rect(0, 0, tw + 12, 12));
    label->setFrame(ui::Rect(12, 0, tw, 12));
    container->addSubview(label);
    return container;
}
