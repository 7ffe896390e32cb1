/*
 * Turns the server's statistics answers into what the screens show, and builds the views they have
 * in common. Figures are read into exact decimals first and formatted from their digits, falling
 * back to a double only where no decimal can be made. Series are aligned to their dates before an
 * axis range is worked out. DetailPaging is the one part that keeps state between answers: a
 * request takes a generation number, and takeIn compares it before touching the list. The view
 * helpers hold nothing themselves and work on pointers owned by their callers.
 */
#include "home/StatisticsSupport.h"

#include "api/ZQDeployEnv.h"
#include "framework/DropDown.h"
#include "framework/KTLineChartView.h"
#include "framework/UIColorQMConstant.h"
#include "kit/UIAlertViewZQCKBlock.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstdlib>

namespace StatisticsSupport {

namespace {

constexpr int kStatSignificantDigits = 6;
constexpr double kStatNoDataTop = 50;
constexpr double kStatNoDataHeight = 30;
constexpr double kStatNoDataCentreBelow = 130;

// This order is both the order in which ranges are offered and the order in which readRangeMap
// lets a later true entry win.
const QList<QString> &rangeKeys()
{
    static const QList<QString> keys{kRange7, kRange30, kRange90};
    return keys;
}

}  // namespace

QString rangeLabel(const QString &key)
{
    if (!rangeKeys().contains(key))
        return QString("");
    return QStringLiteral("近%1天").arg(key);
}

RangeChoices readRangeMap(
    const sys::Value &units, const QString &defaultKey, const QString &currentKey)
{
    RangeChoices choices;
    choices.key = currentKey;
    const sys::DictionaryPtr map = units.dictionary();
    for (const QString &key : rangeKeys()) {
        // Only presence decides whether a range is offered; a key mapped to false is still listed.
        // With "7" and "30" both true, both are offered and "30" becomes current.
        if (!map || !map->contains(key))
            continue;
        choices.labels.append(rangeLabel(key));
        choices.keys.append(key);
        if (map->value(key).toBool(false))
            choices.key = key;
    }
    if (choices.keys.isEmpty()) {
        choices.labels = QStringList{rangeLabel(defaultKey)};
        choices.keys = QStringList{defaultKey};
    }
    choices.label = rangeLabel(choices.key);
    return choices;
}

QString formatG(const sys::Decimal &value)
{
    // Zero has no leading digit to take an exponent from, so it is answered before the digit
    // arithmetic.
    if (value.isZero())
        return QStringLiteral("0");
    const qint64 micros = value.micros();
    QString digits = QString::number(micros < 0 ? -micros : micros);
    // The decimal exponent of the leading digit.
    int exponent = int(digits.size()) - 1 - sys::Decimal::kScale;
    // Rounds on the first dropped digit: 1234567.5 keeps 123456, sees a 7 and becomes 123457,
    // which ends as "1.23457e+06".
    if (digits.size() > kStatSignificantDigits) {
        const bool up = digits.at(kStatSignificantDigits) >= u'5';
        digits.truncate(kStatSignificantDigits);
        if (up) {
            int i = kStatSignificantDigits - 1;
            // Carries through trailing nines. For 999999.5 all six digits turn to 0, a 1 is put in
            // front and the exponent goes from 5 to 6, giving "1e+06".
            while (i >= 0 && digits.at(i) == u'9')
                digits[i--] = u'0';
            if (i >= 0) {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            } else {
                digits.prepend(u'1');
                digits.truncate(kStatSignificantDigits);
                ++exponent;
            }
        }
    }
    // Zeros that belong to the integer part go too and are put back below: 1200 shrinks to "12"
    // with exponent 3, then gets two zeros again.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString text;
    // Tested after rounding, since a carry can push the exponent over the limit.
    if (exponent < -4 || exponent >= kStatSignificantDigits) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += u'.' + digits.mid(1);
        text += QStringLiteral("e%1%2")
                    .arg(exponent < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                    .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    } else if (exponent < 0) {
        // For 0.05 the exponent is -2, so one zero goes between the point and the digit 5.
        text = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - int(digits.size()), u'0');
    } else {
        text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    return micros < 0 ? u'-' + text : text;
}

QString formatMoney(const sys::Decimal &value)
{
    const QString g = formatG(value);
    if (!g.contains(QLatin1String("e+")))
        return g;
    QString full = value.toFixed(2);
    // The decimal point stops this loop, so zeros of the integer part survive: "2500000.00"
    // becomes "2500000." and then loses the point.
    while (full.endsWith(u'0'))
        full.chop(1);
    if (full.endsWith(u'.'))
        full.chop(1);
    return full;
}

std::optional<sys::Decimal> readDecimal(const sys::Value &value)
{
    if (std::optional<sys::Decimal> exact = sys::Decimal::fromValue(value))
        return exact;
    // More decimals than an amount holds: the figure shows six digits, so the seventh and
    // later decimals never reach the screen.
    static const QRegularExpression longFraction(QStringLiteral("^(-?\\d*\\.\\d{6})\\d+$"));
    // Cuts rather than rounds: "12.3456789" is read as 12.345678. Text in exponent form does not
    // match and yields nothing.
    const QRegularExpressionMatch match = longFraction.match(value.toString(QString()).trimmed());
    if (match.hasMatch())
        return sys::Decimal::fromString(match.captured(1));
    return std::nullopt;
}

QString numberG(const sys::Value &value)
{
    if (std::optional<sys::Decimal> exact = readDecimal(value))
        return formatG(*exact);
    return QString::asprintf("%g", value.toDouble(0));
}

QList<sys::Value> alignValues(
    const sys::ArrayPtr &values, qsizetype dateCount, const sys::Value &pad)
{
    QList<sys::Value> aligned;
    // The date count decides the length: with three dates and the single value 5 the result is 5,
    // pad, pad, while values beyond the last date are dropped.
    for (qsizetype i = 0; i < dateCount; ++i)
        aligned.append(values && i < values->count() ? values->at(i) : pad);
    return aligned;
}

QStringList texts(const sys::ArrayPtr &array)
{
    QStringList out;
    if (array) {
        for (const sys::Value &v : array->items())
            out.append(v.toString(QString("")));
    }
    return out;
}

QString textAt(const sys::ArrayPtr &array, qsizetype index)
{
    if (!array || index < 0 || index >= array->count())
        return QString("");
    return array->at(index).toString(QString(""));
}

YRange yRange(qint64 min, qint64 max)
{
    if (max < 1)
        max = 4;
    // From 20 to 60 the step is 10 and the axis runs from 10 to 70; from 0 to 10 it is 2 and the
    // lower end is held at 0, giving 0 to 12.
    const qint64 step = (max - min) / 4;
    YRange range;
    range.max = max + step;
    range.min = min - step > 0 ? min - step : 0;
    // Catches a flat series, where 3 to 3 becomes 3 to 4, and also a minimum above the maximum.
    if (range.max <= range.min)
        range.max = range.min + 1;
    return range;
}

TrendSeries trendSeries(const sys::Value &data, TrendPlaceholder kind)
{
    TrendSeries series;
    series.dates = texts(data["date"].array());
    // The card pads with the text "0", the screen with the number.
    const sys::Value pad
        = kind == TrendPlaceholder::Card ? sys::Value(QStringLiteral("0")) : sys::Value(qint64(0));
    series.values = alignValues(data["value"].array(), series.dates.size(), pad);
    // There is one aligned value per date, so this is empty exactly when the answer has no dates;
    // dates without values still give a real series made of padding.
    if (!series.values.isEmpty()) {
        series.range = yRange(data["min"].toInt(0), data["max"].toInt(0));
        return series;
    }
    series.placeholder = true;
    if (kind == TrendPlaceholder::Screen) {
        series.dates = QStringList{QString(""), QStringLiteral(" "), QStringLiteral(" "),
            QString(""), QString(""), QString("")};
    } else {
        series.dates = QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
            QString(""), QString(""), QString(""), QString("")};
    }
    for (qsizetype i = 0; i < series.dates.size(); ++i)
        series.values.append(sys::Value(QStringLiteral("0")));
    series.range.min = 0;
    series.range.max = 6;
    return series;
}

bool DetailPaging::takeIn(qint64 generation, const sys::Value &data)
{
    // Both checks come before any change, so a rejected answer leaves rows, page and units as they
    // were.
    if (!isLatest(generation))
        return false;
    const sys::DictionaryPtr dic = data.dictionary();
    if (!dic || dic->isEmpty())
        return false;
    const sys::ArrayPtr rows = data["rows"].array();
    // Here _page is still the page that was asked for; the answer's own number replaces it only
    // below. A new range therefore needs restart() before its request, or its rows would be added
    // to the old ones.
    if (_page == 1)
        _rows.clear();
    if (rows) {
        for (const sys::Value &row : rows->items())
            _rows.append(row);
    }
    _page = data["page"].toInt(0);
    _totalPage = data["total_page"].toInt(0);
    _units = data[kRangeKey];
    // After page 1 of 3, _page moves on to 2 as the next page to request; after page 3 of 3 it
    // stays at 3. When both numbers are missing they read as 0 and paging ends.
    _hasMore = _page != _totalPage;
    if (_hasMore)
        ++_page;
    return true;
}

QString sitePageUrl(const QString &path)
{
    // Only the host and port are taken from the setting; its scheme and path are ignored. Without
    // an explicit port QUrl gives -1, which setPort takes as no port.
    const QUrl site(ZQDeployEnv::sharedInstance()->hostMainStation());
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(site.host());
    page.setPort(site.port());
    page.setPath(path);
    return page.toString();
}

double barsHeight(const ui::ViewController *screen)
{
    return screen ? screen->topLayoutGuide() + screen->bottomLayoutGuide() : 0;
}

ui::View *makeRangeBar(ui::View *parent, double width, double buttonWidth, double arrowRight,
    const QString &title, ui::Button **button)
{
    auto *bar = new ui::View(ui::Rect(0, 0, width, kRangeBarHeight), parent);
    bar->setBackgroundColor(ui::Color::whiteColor());
    auto *line = new ui::View(ui::Rect(0, kRangeBarHeight - 0.5, width, 0.5), bar);
    line->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    auto *select = new ui::Button(ui::Button::Type::Custom, bar);
    select->setFrame(ui::Rect((width - buttonWidth) / 2, 0, buttonWidth, kRangeBarHeight));
    select->setTitle(title);
    select->setTitleColor(UIColorQMConstant::zq_gray_500());
    select->titleLabel()->setFont(ui::Font::system(14));
    const ui::Image arrow = ui::Image::named(kArrowImage);
    auto *arrowView = new ui::ImageView(arrow, select);
    const ui::Size size = arrow.size();
    // With a button 120 wide, an arrow 8 wide and `arrowRight` 10, the arrow starts at x = 102.
    arrowView->setFrame(ui::Rect(buttonWidth - arrowRight - size.width(),
        (kRangeBarHeight - size.height()) / 2, size.width(), size.height()));
    if (button)
        *button = select;
    return bar;
}

void openRangeDropDown(QPointer<DropDown> &dropDown, ui::Button *button, ui::View *host,
    const QStringList &labels, const QString &current, QObject *context,
    const std::function<void(int index)> &chosen)
{
    if (!button || !host)
        return;
    if (!dropDown)
        dropDown = new DropDown;
    dropDown->setTextAlignment(ui::TextAlignment::Center);
    const qsizetype at = labels.indexOf(current);
    // A current label that is not among the offered ones selects the first row.
    dropDown->setDefaultIndex(QString::number(at < 0 ? 0 : at));
    // The drop-down can outlive the screen that opened it, so the choice is passed on only while
    // `context` exists. A null context silences the callback altogether.
    QPointer<QObject> alive(context);
    dropDown->showDropDown(
        button, host, kDropDownRowHeight, labels,
        [alive, chosen](const sys::Value &, int index) {
            if (alive && chosen)
                chosen(index);
        },
        nullptr);
}

void showExplanation(const QStringList &lines)
{
    auto *alert
        = new ui::AlertView(kExplanationTitle, lines.join(u'\n'), nullptr, kExplanationButton, {});
    UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(alert, [](qint64) {});
    if (ui::Label *message = alert->messageLabel())
        message->setTextAlignment(ui::TextAlignment::Left);
    if (ui::Button *close = alert->buttonAtIndex(alert->cancelButtonIndex()))
        close->setTitleColor(UIColorQMConstant::zq_orange());
}

void drawTrendLine(KTLineChartView *chart, const QStringList &titles,
    const QList<sys::Value> &values, const ui::Color &axisColor)
{
    chart->setShowSeparate(true);
    chart->setSeparateColor(UIColorQMConstant::zq_blue_200());
    chart->setTextColor(UIColorQMConstant::zq_gray_400());
    chart->setBackColor(ui::Color::whiteColor());
    chart->setAxisColor(axisColor);
    chart->setXAxisTitleArray(titles);
    auto plot = std::make_shared<KTPlot>();
    plot->pointArray = values;
    plot->lineColor = UIColorQMConstant::zq_blue();
    plot->fullColor = UIColorQMConstant::zq_blue_200();
    plot->chartViewFill = true;
    plot->withPoint = true;
    // Removes the earlier plots so that drawing again replaces the line instead of adding another.
    chart->plots().clear();
    chart->addPlot(plot);
    chart->draw();
}

ui::View *clearSectionView()
{
    // Created without a parent, so the receiver has to take ownership.
    auto *view = new ui::View;
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void push(ui::ViewController *from, ui::ViewController *screen)
{
    if (!screen)
        return;
    // Takes charge of `screen` in either case. Without a navigation controller it is deleted once
    // control returns to the event loop, so the caller must not keep the pointer.
    if (ui::NavigationController *nav = from ? from->navigationController() : nullptr)
        nav->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void updateNoDataView(ui::TableView *table, QPointer<ui::View> &view, bool show)
{
    if (!table)
        return;
    if (!show) {
        // This only detaches the view; it stays in `view` for the next time, and the holder must
        // delete it if it is still detached at the end.
        if (view)
            view->removeFromSuperview();
        return;
    }
    const double top = table->tableHeaderView() ? table->tableHeaderView()->height() : 0;
    // Held at 0 for a header taller than the table.
    const double height = std::max(0.0, table->height() - top);
    if (!view) {
        view = new ui::View(ui::Rect(), table);
        view->setBackgroundColor(ui::Color::whiteColor());
        auto *label = new ui::Label(ui::Rect(), view);
        // Only the outer view is kept between calls, so the name is how a later call finds the
        // label again.
        label->setObjectName(QStringLiteral("noDataLabel"));
        label->setText(kNoDataText);
        label->setFont(ui::Font::system(26));
        label->setTextColor(UIColorQMConstant::zq_gray_500());
        label->setTextAlignment(ui::TextAlignment::Center);
    }
    // Runs on each show, not just the first, so a changed table or header size is picked up.
    view->setFrame(ui::Rect(0, top, table->width(), height));
    if (auto *label = view->findChild<ui::Label *>(QStringLiteral("noDataLabel"))) {
        // The two cases meet at a height of 130, where (130 - 30) / 2 is also 50. A space of 100
        // puts the label at 35.
        const double y
            = height < kStatNoDataCentreBelow ? (height - kStatNoDataHeight) / 2 : kStatNoDataTop;
        label->setFrame(ui::Rect(0, y, table->width(), kStatNoDataHeight));
    }
    // Puts the view back after an earlier hide took it out of the table.
    table->addSubview(view);
}

}  // namespace StatisticsSupport
