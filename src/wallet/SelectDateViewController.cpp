/*
 * Turns the marked row of a period table into a first and a last day and hands them to the OK
 * callback. The titles come from a property list kept in _profiles, while rangeOfRow goes by the
 * row number alone, so the order of the list must match the row constants. _indexSel and
 * _selectDateStr follow the taps; okAction copies the choice into _dateTitle, _beginDate and
 * _endDate. The days are computed from the clock when asked for, not when the row is tapped, and
 * custom days arrive through the setters.
 */
#include "wallet/SelectDateViewController.h"

#include "framework/SimpleSelectCell.h"
#include "framework/UIViewBorders.h"

#include "common/NSDateCategory.h"
#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/PropertyList.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
const ui::Color kSelectDateLine = ui::Color::rgb(221, 221, 221);
constexpr double kSelectDateDay = 86400;
}  // namespace

SelectDateViewController::DayRange SelectDateViewController::rangeOfRow(
    qint64 row, double now, const QString &customBegin, const QString &customEnd)
{
    using namespace NSDateCategory;
    switch (row) {
    case kYesterday: {
        const QString day = dayString(now - kSelectDateDay);
        return {day, day};
    }
    case kLastSevenDays:
        // Today is one of the seven days, so only six are subtracted: on 10 March the range runs
        // from 4 to 10 March.
        return {dayString(now - 6 * kSelectDateDay), dayString(now)};
    case kThisMonth:
        return {dayString(beginningOfMonth(now)), dayString(now)};
    // Works without month lengths: on 15 March the end is 1 March less one day, the last of
    // February, and the begin is the first day of the month that lastMonth gives, 1 February.
    case kLastMonth: {
        const double monthStart = beginningOfMonth(now);
        return {dayString(beginningOfMonth(lastMonth(now))),
            dayString(dateBySubtractingDays(monthStart, 1))};
    }
    case kCustom:
        return {customBegin, customEnd};
    // Takes in kAllTime and also -1, the value of _indexSel while no row is marked.
    default:
        return {QString(""), QString("")};
    }
}

SelectDateViewController::SelectDateViewController(QObject *parent)
    : RecordPickerViewController(parent)
{ }

sys::ArrayPtr SelectDateViewController::profiles()
{
    if (!_profiles) {
        const QString path = sys::Bundle::pathForResource(kPeriodList, QStringLiteral("plist"));
        _profiles = path.isEmpty() ? nullptr : sys::PropertyList::readFile(path).array();
        // An empty array stands in when no list can be read, so the file is not tried again and
        // callers may use the result without a null test.
        if (!_profiles)
            _profiles = sys::Array::create();
    }
    return _profiles;
}

QStringList SelectDateViewController::periodTitles()
{
    QStringList titles;
    const sys::ArrayPtr all = profiles();
    if (all->count() == 0)
        return titles;
    if (const sys::ArrayPtr first = all->at(0).array()) {
        // A title without text is kept as an empty string, since dropping it would shift the later
        // titles off their row constants.
        for (const sys::Value &title : first->items())
            titles.append(title.toString(QString("")));
    }
    return titles;
}

void SelectDateViewController::viewDidLoad()
{
    RecordPickerViewController::viewDidLoad();
    SimpleSelectCell::registerNib();
    tableView()->registerCell(kCellIdentifier, [] {
        auto *cell = new SimpleSelectCell(kCellIdentifier);
        UIViewBorders::addBottomBorderWithHeight(
            cell->contentView(), 0.5, kSelectDateLine, 15, 15, 0);
        return static_cast<ui::TableViewCell *>(cell);
    });
    _indexSel = -1;
    _customBeginDate = QString("");
    _customEndDate = QString("");
    _dateTitle = kAllTimeTitle;
    _selectDateStr = _dateTitle;
}

SelectDateViewController::DayRange SelectDateViewController::markedRange()
{
    return rangeOfRow(_indexSel, sys::Clock::now(), _customBeginDate, _customEndDate);
}

QString SelectDateViewController::getBeginDate()
{
    return markedRange().begin;
}

QString SelectDateViewController::getEndDate()
{
    return markedRange().end;
}

bool SelectDateViewController::isCustomDate()
{
    const QStringList titles = periodTitles();
    // Looks at the confirmed title and not at the mark, so tapping the custom row changes nothing
    // here until OK.
    return !titles.isEmpty() && _dateTitle == titles.last();
}

void SelectDateViewController::markConfirmedChoice()
{
    // Drops a tap that was not confirmed. A title missing from the list gives -1, which marks no
    // row and means no bounds.
    _indexSel = periodTitles().indexOf(_dateTitle);
    _selectDateStr = _dateTitle;
}

void SelectDateViewController::okAction()
{
    // With no callback set, nothing is confirmed and the earlier title and days stay.
    if (!_clickOkBtnAction)
        return;
    // The days follow _indexSel and the title follows _selectDateStr; they agree because
    // didSelectRowAtIndexPath and markConfirmedChoice set the two together.
    _beginDate = getBeginDate();
    _endDate = getEndDate();
    _dateTitle = _selectDateStr;
    const auto action = _clickOkBtnAction;
    action(_beginDate, _endDate);
}

void SelectDateViewController::cacelAction()
{
    callCancelAction();
}

int SelectDateViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(profiles()->count());
}

int SelectDateViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    const sys::ArrayPtr titles = profiles()->at(section).array();
    return titles ? int(titles->count()) : 0;
}

ui::TableViewCell *SelectDateViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<SimpleSelectCell *>(table->dequeueReusableCell(kCellIdentifier, ip));
    const sys::ArrayPtr titles = profiles()->at(ip.section).array();
    cell->nameLbl()->setText(titles ? titles->at(ip.row).toString(QString("")) : QString(""));
    const bool marked = _indexSel >= 0 && ip.row == _indexSel;
    cell->selectImageView()->setImage(ui::Image::named(
        marked ? SimpleSelectCell::kSelectedImage : SimpleSelectCell::kSelectImage));
    return cell;
}

void SelectDateViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const qint64 row = ip.row;
    if (row == _indexSel) {
        // A second tap on the marked row is ignored except on the custom row, where the callback
        // runs again so the days can be picked anew.
        if (row == kCustom && _clickCustomDateAction) {
            const auto action = _clickCustomDateAction;
            action();
        }
        return;
    }
    _indexSel = row;
    const QStringList titles = periodTitles();
    // The all-time row takes the constant, not the list's own title, and so does a row past the
    // end of the list. markConfirmedChoice finds the row again by this text, so the list's first
    // title has to be the same.
    _selectDateStr = row == kAllTime ? kAllTimeTitle : titles.value(int(row), kAllTimeTitle);
    table->reloadData();
    // Runs last, when mark, title and table already show the custom row.
    if (row == kCustom && _clickCustomDateAction) {
        const auto action = _clickCustomDateAction;
        action();
    }
}
