// What the statistics screens share: the range map reader, the "%g" figure texts, the trend
// series arithmetic, the page-view detail's paging, and the pieces every range screen draws
// the same way (range bar, explanation alert, no-data view).
#pragma once

#include "sys/Decimal.h"
#include "sys/Value.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {
class Button;
class Color;
class TableView;
class View;
class ViewController;
}  // namespace ui
class DropDown;
class KTLineChartView;

namespace StatisticsSupport {

inline const QString kRange7 = QStringLiteral("7");
inline const QString kRange30 = QStringLiteral("30");
inline const QString kRange90 = QStringLiteral("90");
inline const QString kRangeKey = QStringLiteral("units");
inline const QString kHelpImage = QStringLiteral("ic_help.png");
inline const QString kArrowImage = QStringLiteral("ic_lightgray_arrow");
inline const QString kExplanationTitle = QStringLiteral("名词解释");
inline const QString kExplanationButton = QStringLiteral("我知道了");
inline const QString kNoDataText = QStringLiteral("暂无数据");
// The range bar's height.
inline constexpr double kRangeBarHeight = 45;
inline constexpr double kDropDownRowHeight = 44;

// "近7天", "近30天", "近90天"; empty for any other key.
QString rangeLabel(const QString &key);

// The ranges a screen offers and the one it shows.
struct RangeChoices {
    QStringList labels;
    QStringList keys;
    QString label;
    QString key;
};

// Reads a range map ("7", "30", "90" to booleans) over the current range: each present key in
// that order is offered, a true one becomes current (the last true wins). With no recognised
// key (also an empty or absent map) only the screen's default is offered and the current range
// stays as it is.
RangeChoices readRangeMap(
    const sys::Value &units, const QString &defaultKey, const QString &currentKey);

// "%g": six significant digits, no trailing zeros, exponent form from a million (and below
// 0.0001), rounded half away from zero on the exact decimal.
QString formatG(const sys::Decimal &value);
// An amount of money as "%g" writes it up to six digits; from a million on, where "%g" would
// write "2.5e+06", the amount in full, to the cent, without trailing zeros ("2500000").
QString formatMoney(const sys::Decimal &value);
// An amount as a decimal, from a number or its text; digits beyond the sixth decimal are cut
// (the figure shows six significant digits). Nothing for no number.
std::optional<sys::Decimal> readDecimal(const sys::Value &value);
// A figure's "%g" text: exact for decimals, the number's own double beyond them; an empty or
// unreadable value reads as 0. Never for money: money goes through readDecimal.
QString numberG(const sys::Value &value);

// The values of a series cut or padded (with `pad`) to the number of dates.
QList<sys::Value> alignValues(
    const sys::ArrayPtr &values, qsizetype dateCount, const sys::Value &pad);
// The texts of an array (empty when absent).
QStringList texts(const sys::ArrayPtr &array);
// Entry `index` of an array as text; "" past its end or for no array.
QString textAt(const sys::ArrayPtr &array, qsizetype index);

// The y axis of a trend: a maximum below 1 counts as 4, the step is a quarter of the span in
// integer division, the range reaches a step past both ends and never below 0. A flat series
// (a zero step) is widened by one above so the chart always has a span.
struct YRange {
    qint64 min = 0;
    qint64 max = 0;
};
YRange yRange(qint64 min, qint64 max);

// What a trend chart and its table show of a series object: the dates and the values aligned
// to them, or, without any value, a flat placeholder of six (the trend screen) or seven (the
// summary card) zero points on blank titles, which the chart draws over 0 to 6.
struct TrendSeries {
    QStringList dates;
    QList<sys::Value> values;
    YRange range;
    bool placeholder = false;
};
enum class TrendPlaceholder { Screen, Card };
TrendSeries trendSeries(const sys::Value &data, TrendPlaceholder kind);

// The page-view detail's list as it takes in answers: a page that is the first replaces the
// list, a later one extends it; every request carries a generation and only the answer to the
// latest one is taken in, so a late answer for an earlier range or page never touches the list.
class DetailPaging {
public:
    // The number a new request carries; every earlier one becomes stale.
    qint64 nextGeneration() { return ++_generation; }
    bool isLatest(qint64 generation) const { return generation == _generation; }
    // Takes in the answer of request `generation`; false (nothing changed) for a stale one or
    // one without any key.
    bool takeIn(qint64 generation, const sys::Value &data);
    // Starts over at the first page (a new range).
    void restart() { _page = 1; }

    qint64 page() const { return _page; }
    qint64 totalPage() const { return _totalPage; }
    bool hasMore() const { return _hasMore; }
    const QList<sys::Value> &rows() const { return _rows; }
    sys::Value units() const { return _units; }

private:
    qint64 _generation = 0;
    qint64 _page = 1;
    qint64 _totalPage = 0;
    bool _hasMore = false;
    QList<sys::Value> _rows;
    sys::Value _units;
};

// A page of the institution web site: over https on the host of the deployment's
// "hostMainStation", never plain http, since the in-app page carries the account's token.
QString sitePageUrl(const QString &path);

// How far the bars reach into the screen's view, above and below: what its content keeps
// clear of (nothing where the navigation bar is opaque and the view starts under it).
double barsHeight(const ui::ViewController *screen);

// The white range bar: `buttonWidth` wide button in its middle with the grey arrow inside
// it, its right edge `arrowRight` points from the button's right end; a thin line at its foot.
ui::View *makeRangeBar(ui::View *parent, double width, double buttonWidth, double arrowRight,
    const QString &title, ui::Button **button);
// Opens the range drop-down under the button; `chosen` gets the row.
void openRangeDropDown(QPointer<DropDown> &dropDown, ui::Button *button, ui::View *host,
    const QStringList &labels, const QString &current, QObject *context,
    const std::function<void(int index)> &chosen);
// The block alert "名词解释" with the lines left-aligned and "我知道了" in orange.
void showExplanation(const QStringList &lines);
// Draws `values` over the x titles `titles` as a trend's one blue line, filled, with its points,
// on white with light blue separators and the axis lines in `axisColor`. The chart's sizes and
// y axis are the caller's, set before.
void drawTrendLine(KTLineChartView *chart, const QStringList &titles,
    const QList<sys::Value> &values, const ui::Color &axisColor);
// A clear section header or footer: the gap shows the screen's ground.
ui::View *clearSectionView();
// Pushes `screen` onto the navigation stack of `from`; without one the screen is dropped.
void push(ui::ViewController *from, ui::ViewController *screen);
// Lays the no-data view over the table below its header (made once in `view`), or takes it
// away when `show` is off.
void updateNoDataView(ui::TableView *table, QPointer<ui::View> &view, bool show);

}  // namespace StatisticsSupport
