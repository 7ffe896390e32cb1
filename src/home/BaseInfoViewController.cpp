/*
 * Shows an institution's overall figures, three curves and a share row in one table, a section for
 * each. viewDidLoad builds the table, asks for the figures and sets the two day strings; the reply
 * is kept as a dictionary, its per-day sums are worked out once, and the table is reloaded. The
 * table callbacks then read only that stored state, so they also work before the reply, with zero
 * sums and empty curves. The section number decides everything about a row: its cell, height,
 * header, series and colours.
 */
#include "home/BaseInfoViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "common/NSDateCategory.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "home/CurveCell.h"
#include "home/OverallCell.h"
#include "shell/ShareHelper.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <QPointer>

namespace {

constexpr double kBaseInfoDaySeconds = 86400;
constexpr double kBaseInfoHeaderInset = 15;

// The key of a section's series in the reply, with its header text and its curve's colours.
struct CurveLook {
    const char *list;
    const char *header;
    ui::Color line;
    ui::Color fill;
};

CurveLook curveLook(int section)
{
    switch (section) {
    case BaseInfoViewController::kPvSection:
        return {"pvs", "人气指数", ui::Color::rgb(46, 233, 255), ui::Color::rgb(187, 221, 250)};
    case BaseInfoViewController::kOrderSection:
        return {"order", "订单指数", ui::Color::rgb(46, 255, 194), ui::Color::rgb(152, 237, 204)};
    default:
        break;
    }
    // Any section other than page views and orders gets the income look.
    return {"incomes", "收入曲线", ui::Color::rgb(255, 194, 46), ui::Color::rgb(246, 213, 150)};
}

// The whole number of a count ("number" with its fraction dropped), never below 0.
quint64 baseInfoCount(const sys::Value &number)
{
    // Cast straight to unsigned, a negative number would turn into a huge count; here -3 gives 0.
    return quint64(std::max<qint64>(0, number.toInt(0)));
}

}  // namespace

BaseInfoViewController::BaseInfoViewController(QObject *parent) : BaseViewController(parent) { }

BaseInfoViewController::~BaseInfoViewController()
{
    // The table may outlive this controller, and its plain pointers back must not be called then.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

// Adds up the points of each series that fall on the two given days. Page views of 3 and 4 for
// yesterday and 5 for today give 7 and 5; other days are ignored. Days are compared as text, so
// the caller's strings must have the same form as the "time" values in the reply.
BaseInfoViewController::DayFigures BaseInfoViewController::dayFiguresOf(
    const sys::Value &baseInfo, const QString &yesterday, const QString &today)
{
    DayFigures figures;
    const auto walk = [&](const char *list, const auto &add) {
        const sys::ArrayPtr points = baseInfo[list].array();
        // A series missing from the reply gives a null array, and its sums stay at zero.
        for (qsizetype i = 0; points && i < points->count(); ++i) {
            const sys::Value point = points->at(i);
            const QString day = point["time"].toString(QString(""));
            if (day == yesterday)
                add(point["number"], true);
            if (day == today)
                add(point["number"], false);
        }
    };
    walk("pvs", [&figures](const sys::Value &n, bool isYesterday) {
        (isYesterday ? figures.yesterdayPvCount : figures.todayPvCount) += baseInfoCount(n);
    });
    walk("order", [&figures](const sys::Value &n, bool isYesterday) {
        (isYesterday ? figures.yesterdayOrderCount : figures.todayOrderCount) += baseInfoCount(n);
    });
    walk("incomes", [&figures](const sys::Value &n, bool isYesterday) {
        // Income is summed as decimals, so cents don't pick up binary rounding errors. An amount
        // that can't be read counts as zero, and an addition that fails leaves the sum as it was.
        sys::Decimal &sum = isYesterday ? figures.yesterdayIncome : figures.todayIncome;
        const sys::Decimal amount = sys::Decimal::fromValue(n).value_or(sys::Decimal());
        sum = sum.add(amount).value_or(sum);
    });
    return figures;
}

void BaseInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // cellForRowAtIndexPath uses dequeued cells at once as these classes, so both must be
    // registered under these identifiers before rows are loaded.
    _tableView->registerCell(OverallCell::kIdentifier, [] { return new OverallCell; });
    _tableView->registerCell(CurveCell::kIdentifier, [] { return new CurveCell; });
    _tableView->registerHeaderFooter(
        kHeaderIdentifier, [] { return new ui::TableViewHeaderFooterView(kHeaderIdentifier); });
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    QPointer<BaseInfoViewController> self(this);
    // The success handler reads the day strings when it runs, and they are set only after the
    // request has been started, so it relies on the reply coming after this method is done. The
    // guarded pointer covers a reply that arrives once the controller is gone.
    APIInstitutionWrapper::getBaseInfoSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            self->_dicBaseInfo = data.dictionary();
            // The sums are stored here, so that configuring a row doesn't walk the series again
            // for its labels.
            self->_dayFigures = dayFiguresOf(data, self->_yesterday, self->_today);
            self->_tableView->reloadData();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
    // "Yesterday" is the moment a day before this one, in the device's time zone.
    const double now = sys::Clock::now();
    _yesterday = NSDateCategory::dayString(now - kBaseInfoDaySeconds);
    _today = NSDateCategory::dayString(now);
    // Shows the rows at once with zero sums; the reply reloads them.
    _tableView->reloadData();
}

void BaseInfoViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

// Yesterday's figure for the left label of a curve. Income has two places, so 12.5 reads 12.50,
// and a section without a curve gives an empty text.
QString BaseInfoViewController::leftText(int section) const
{
    switch (section) {
    case kPvSection:
        return sys::format("昨日浏览 %lu", _dayFigures.yesterdayPvCount);
    case kOrderSection:
        return sys::format("昨日订单 %lu", _dayFigures.yesterdayOrderCount);
    case kIncomeSection:
        return sys::format("昨日收入 %@", _dayFigures.yesterdayIncome.toFixed(2));
    default:
        break;
    }
    return QString();
}

// The same for today, shown at the right.
QString BaseInfoViewController::rightText(int section) const
{
    switch (section) {
    case kPvSection:
        return sys::format("今日浏览 %lu", _dayFigures.todayPvCount);
    case kOrderSection:
        return sys::format("今日订单 %lu", _dayFigures.todayOrderCount);
    case kIncomeSection:
        return sys::format("今日收入 %@", _dayFigures.todayIncome.toFixed(2));
    default:
        break;
    }
    return QString();
}

void BaseInfoViewController::configureCurve(CurveCell *cell, int section) const
{
    // Each section's own series on every configure: a reused cell never keeps another's.
    const CurveLook look = curveLook(section);
    QList<sys::Value> values;
    const sys::ArrayPtr points = sys::Value(_dicBaseInfo)[look.list].array();
    // Before the reply there is no dictionary, so the list stays empty and the cell is given no
    // points.
    for (qsizetype i = 0; _dicBaseInfo && points && i < points->count(); ++i)
        values << points->at(i)["number"];
    cell->setDataArray(values);
    // The range comes from the very values being drawn, so the two must be set together.
    cell->setYRange(CurveCell::yRangeOf(values));
    cell->leftLbl()->setText(leftText(section));
    cell->rightLbl()->setText(rightText(section));
    cell->setLineColor(look.line);
    cell->setFillColor(look.fill);
    // Comes after all the setters, so that the cell is updated with this section's values, texts
    // and colours together.
    cell->updateUI();
}

ui::TableViewCell *BaseInfoViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const int section = ip.section;
    if (section == kOverallSection) {
        auto *cell
            = static_cast<OverallCell *>(table->dequeueReusableCell(OverallCell::kIdentifier, ip));
        // Until the reply arrives, the labels keep the texts the cell came with.
        if (_dicBaseInfo) {
            const sys::Value info(_dicBaseInfo);
            cell->pvLbl()->setText(sys::format("%ld", info["totalPv"].toInt(0)));
            // A missing or unreadable total is shown as 0.00.
            cell->totalIncomeLbl()->setText(
                sys::Decimal::fromValue(info["totalIncome"]).value_or(sys::Decimal()).toFixed(2));
            cell->orderCountLbl()->setText(sys::format("%ld", info["orderCount"].toInt(0)));
            cell->commentLbl()->setText(sys::format("%ld", info["commentCount"].toInt(0)));
        }
        return cell;
    }
    if (section == kShareSection) {
        // Made anew each time instead of dequeued, since viewDidLoad registers no cell under this
        // identifier.
        auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kShareIdentifier);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setText(kShareText);
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        cell->textLabel()->setTextColor(ui::Color::rgb(63, 165, 242));
        cell->textLabel()->setFont(ui::Font::system(15));
        return cell;
    }
    auto *cell = static_cast<CurveCell *>(table->dequeueReusableCell(CurveCell::kIdentifier, ip));
    configureCurve(cell, section);
    return cell;
}

double BaseInfoViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    switch (ip.section) {
    case kOverallSection:
        return 150;
    case kShareSection:
        return 45;
    default:
        break;
    }
    // The height of each curve row.
    return 200;
}

double BaseInfoViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    // The share section's 10 points are a plain gap, for which viewForHeaderInSection gives no
    // view.
    return section == kShareSection ? 10 : 30;
}

double BaseInfoViewController::heightForFooterInSection(ui::TableView *, int section)
{
    return section == kShareSection ? 50 : 0;
}

ui::View *BaseInfoViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    if (section == kShareSection)
        return nullptr;
    ui::TableViewHeaderFooterView *header
        = table->dequeueReusableHeaderFooterView(kHeaderIdentifier);
    if (!header)
        return nullptr;
    header->contentView()->setBackgroundColor(ui::Color::clear());
    // Header views are reused, so the label is looked up by its object name and added only when
    // missing; otherwise a reused header would collect one label on top of another.
    auto *label = header->contentView()->findChild<ui::Label *>(
        QStringLiteral("BaseInfoHeaderLabel"), Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new ui::Label(ui::Rect(), header->contentView());
        label->setObjectName(QStringLiteral("BaseInfoHeaderLabel"));
        label->setFont(ui::Font::system(13));
        label->setTextColor(UIColorQMConstant::zq_gray_500());
        label->setBackgroundColor(ui::Color::clear());
        // Starts 15 in and runs to the right edge: a table 375 wide gives a label 360 wide, which
        // then follows the size of its parent.
        label->setFrame(
            ui::Rect(kBaseInfoHeaderInset, 0, table->width() - kBaseInfoHeaderInset, 30));
        label->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    }
    // Set on every call, because a reused header may still carry another section's title.
    label->setText(section == kOverallSection ? QStringLiteral("整体数据")
                                              : QString::fromUtf8(curveLook(section).header));
    return header;
}

void BaseInfoViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    // Done before the section is checked, so that no row stays selected, even where a tap has no
    // effect.
    table->deselectRowAtIndexPath(ip, true);
    if (ip.section != kShareSection || !_dicShareInfo)
        return;
    const sys::Value share(_dicShareInfo);
    // The text, title, address and picture come from the "weixin_friend" entry, with missing
    // strings passed as empty. The whole share dictionary goes along as the last argument.
    const sys::Value friendInfo = share["weixin_friend"];
    ShareHelper::shareWithContent(friendInfo["content"], friendInfo["title"].toString(QString("")),
        friendInfo["url"].toString(QString("")), friendInfo["pic"].toString(QString("")), share);
}
