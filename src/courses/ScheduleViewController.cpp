/*
 * Shows a folding calendar above the lessons of the selected day. Tapping a day or turning a page
 * to where that day is not visible changes the day through setSelDateStr and then refreshes the
 * list. Alongside this, the shown month drives a separate request for the days that have lessons,
 * and the calendar asks about them through calendarHaveEvent. Search sends its own request for
 * that same month and passes the groups to a helper. Lessons tapped in the list or in the results
 * both end in showCourseDetail.
 */
#include "courses/ScheduleViewController.h"

#include "courses/ClassDetailViewController.h"
#include "courses/CourseList.h"
#include "courses/ScheduleCell.h"
#include "courses/SearchScheduleHelper.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/ZQClassRegistry.h"
#include "kit/ZQSearchDisplayController.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/Animation.h"
#include "ui/Gesture.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"

#include <QUrl>

#include <algorithm>

namespace {

const char *const kScheduleLog = "courses";
const ui::Color kScheduleBackground = ui::Color::rgb(247, 247, 250);

// One formatter for the whole process: the month names never change while it runs.
sys::DateFormatter &scheduleMonthNameFormatter(const QString &timeZoneId)
{
    static sys::DateFormatter formatter;
    static bool made = false;
    if (!made) {
        formatter.setDateFormat(QStringLiteral("MMM"));
        formatter.setLocaleId(QStringLiteral("zh_CN"));
        made = true;
    }
    // Set on each call, unlike the pattern and locale, because the device's time zone can change
    // while the process runs.
    formatter.setTimeZoneId(timeZoneId);
    return formatter;
}

}  // namespace

ScheduleViewController::ScheduleViewController(QObject *parent)
    : ZQListDataViewController(parent), _dayFormatter(std::make_unique<sys::DateFormatter>())
{
    // This one pattern serves the day given to the list, the match against the server's days and,
    // cut short, the comparison of months.
    _dayFormatter->setDateFormat(QStringLiteral("yyyy-MM-dd"));
    // Skipped when both classes are known; if either is missing, both are registered. This has to
    // happen before the list data is created by name.
    if (!ZQClassRegistry::hasListData(CourseList::kClassName)
        || !ZQClassRegistry::hasCell(ScheduleCell::kNibName))
        registerClasses();
}

ScheduleViewController::~ScheduleViewController()
{
    // The results table and the controller are detached before the bar is closed, so that closing
    // cannot call back into a screen that is being destroyed.
    if (ZQSearchDisplayController *controller = _searchController) {
        ui::TableView *results = controller->searchResultsTableView();
        results->setDataSource(nullptr);
        results->setDelegate(nullptr);
        controller->setDelegate(nullptr);
        controller->closeSearchBar();
        // Its strip and table lie in a view that outlives this screen; it takes them along.
        delete controller;
    }
    // The calendar is a child object and is deleted after this body has run, when the members its
    // data source calls rely on are already gone.
    if (_calendar)
        _calendar->setDataSource(nullptr);
}

void ScheduleViewController::registerClasses()
{
    ZQClassRegistry::registerListData(CourseList::kClassName, [] { return new CourseList(); });
    ZQClassRegistry::registerCell<ScheduleCell>(ScheduleCell::kNibName);
}

// Returns true once the page has been pushed, and false without a navigation controller or when
// the address is refused. `from` may be null.
bool ScheduleViewController::openOrderDetail(
    ui::ViewController *from, const QString &purchaseId, qint64 tid)
{
    ui::NavigationController *nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return false;
    const QString address = APIInstitutionWrapper::getOrderDetailUrl(purchaseId, tid);
    // The address holds the session token: never sent in the clear. The logger masks the
    // token's value in any line.
    if (QUrl(address).scheme() != QLatin1String("https")) {
        // An empty address or one without a scheme ends here as well, since QUrl reports an empty
        // scheme for it.
        sys::logError(kScheduleLog, "order page not opened, not https: %@", address);
        return false;
    }
    auto *page = new WebPageViewController();
    page->setTitle(kOrderTitle);
    page->setUrlPath(address);
    nav->pushViewController(page, true);
    return true;
}

QString ScheduleViewController::listDataClassName() const
{
    return CourseList::kClassName;
}

ui::TableViewCell::SelectionStyle ScheduleViewController::cellSelectionStyle(const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

QString ScheduleViewController::dayString(double date) const
{
    return _dayFormatter->stringFromDate(date);
}

// Keeps the screen's day and the list's day in step but loads nothing: callers that want the new
// day's lessons call beginRefresh afterwards.
void ScheduleViewController::setSelDateStr(const QString &dateStr)
{
    _selDateStr = dateStr;
    if (auto *list = qobject_cast<CourseList *>(listData()))
        list->setDateStr(dateStr);
}

void ScheduleViewController::viewDidLoad()
{
    ui::View *root = view();
    root->setBackgroundColor(kScheduleBackground);
    _calendarMenuView = new MonthWeekCalendarMenuView(ui::Rect(), root);
    _calendarMenuView->setBackgroundColor(ui::Color::whiteColor());
    _calendarContentView = new MonthWeekCalendarContentView(ui::Rect(), root);
    _calendarContentView->setBackgroundColor(ui::Color::whiteColor());
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain);
    // The table is created and handed over first, so that it is in place when the base class's
    // viewDidLoad runs.
    root->addSubview(table);
    setTableView(table);
    layoutCalendar();

    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setRightButton([this](QObject *) { searchScheduleAction(); }, kSearchImage);
    // Dragging the list folds the calendar to one week, which leaves more room for the lessons.
    table->panGestureRecognizer()->addTarget(
        this, [this](ui::GestureRecognizer *) { handlePanUp(); });

    auto *calendar = new MonthWeekCalendar(this);
    // A reference into the calendar, so settings made through it further down, such as monthBlock,
    // still reach it.
    MonthWeekCalendarAppearance &look = calendar->calendarAppearance();
    look.calendarFirstWeekday = 1;
    look.dayCircleRatio = 0.48;
    look.dayDotRatio = 0.12;
    look.ratioContentMenu = 2;
    look.focusSelectedDayChangeMode = true;
    const ui::Color red = ui::Color::rgb(255, 0, 0);
    const ui::Color grey = ui::Color::rgb(109, 109, 109);
    const ui::Color orange = ScheduleCell::kOrange;
    look.dayCircleColorToday = red;
    look.dayCircleColorTodayOtherMonth = red;
    look.dayCircleColorSelected = grey;
    look.dayCircleColorSelectedOtherMonth = grey;
    look.dayDotColor = orange;
    look.dayDotColorSelected = orange;
    look.dayDotColorToday = orange;
    look.dayDotColorTodayOtherMonth = orange;
    look.dayDotColorSelectedOtherMonth = orange;
    // The marked days are loaded for a single month, so days of the neighbouring months are given
    // an invisible dot.
    look.dayDotColorOtherMonth = ui::Color::clear();
    // Stored before the label block is installed, because monthLabelText reads _calendar; while it
    // is null, the month would be worked out with the system's calendar.
    _calendar = calendar;

    setSelDateStr(dayString(sys::Clock::now()));

    // More than formatting: drawing the label of the present month also requests its lesson days
    // and sets the title. The block is in place before the calendar receives its views.
    look.monthBlock = [this](double date, MonthWeekCalendar *) { return monthLabelText(date); };
    calendar->setMenuMonthsView(_calendarMenuView);
    calendar->setContentView(_calendarContentView);
    calendar->setDataSource(this);

    auto *up = new ui::SwipeGesture(root);
    up->setDirection(ui::SwipeGesture::kUp);
    // Acting on the recognized state alone makes one swipe count once.
    up->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (g->state() == ui::GestureRecognizer::kRecognized)
            handleSwipesUp();
    });
    root->addGestureRecognizer(up);
    auto *down = new ui::SwipeGesture(root);
    down->setDirection(ui::SwipeGesture::kDown);
    down->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (g->state() == ui::GestureRecognizer::kRecognized)
            handleSwipesDown();
    });
    root->addGestureRecognizer(down);

    table->registerCell(ScheduleCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new ScheduleCell()); });
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);

    // The helper is a child of this screen and serves every search made on it; its table is
    // supplied when a search opens.
    auto *helper = new SearchScheduleHelper(nullptr, this);
    QPointer<ScheduleViewController> screen(this);
    helper->setSelectedCallback([screen](const sys::Value &lesson) {
        if (!screen)
            return;
        // Search is closed first, without animation, so that the detail page is pushed from the
        // schedule and not from an open search.
        if (ZQSearchDisplayController *controller = screen->_searchController)
            controller->setActive(false, false);
        screen->showCourseDetail(lesson);
    });
    _searchHelper = helper;
}

void ScheduleViewController::viewDidAppear(bool animated)
{
    ZQListDataViewController::viewDidAppear(animated);
    if (_calendar)
        _calendar->reloadData();
}

void ScheduleViewController::viewDidLayoutSubviews()
{
    ZQListDataViewController::viewDidLayoutSubviews();
    // Frames come first, since the calendar then arranges its pages within them.
    layoutCalendar();
    if (_calendar)
        _calendar->repositionViews();
}

// Stacks the menu, the day grid and the table from top to bottom. It is also the body of the
// folding animation, so the grid's height is taken from _calendarContentViewHeight and the table
// gets what remains, down to 0. The null checks matter because layout can run before the parts
// exist.
void ScheduleViewController::layoutCalendar()
{
    const ui::Rect bounds = view()->bounds();
    if (_calendarMenuView)
        _calendarMenuView->setFrame(ui::Rect(0, 0, bounds.width(), kMenuHeight));
    if (_calendarContentView)
        _calendarContentView->setFrame(
            ui::Rect(0, kMenuHeight, bounds.width(), _calendarContentViewHeight));
    if (ui::TableView *table = tableView()) {
        const double top = kMenuHeight + _calendarContentViewHeight;
        table->setFrame(ui::Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
    }
}

QString ScheduleViewController::getCurMonthString(double date, MonthWeekCalendar *calendar) const
{
    const sys::Calendar cal = calendar ? calendar->calendar() : sys::Calendar::current();
    const sys::DateComponents c = cal.components(date);
    QString month
        = scheduleMonthNameFormatter(sys::DeviceLocale::timeZoneId()).stringFromDate(date);
    // Indexing an empty text would be out of range. Upper case changes names in letters; a month
    // starting with a digit or a Chinese character stays as it is.
    if (!month.isEmpty())
        month[0] = month[0].toUpper();
    return sys::format(kMonthTitleFormat, qint64(c.year), month);
}

QString ScheduleViewController::monthLabelText(double date)
{
    const QString text = getCurMonthString(date, _calendar);
    // Seven characters of yyyy-MM-dd leave yyyy-MM, so the same month of another year does not
    // match.
    const QString labelMonth = _dayFormatter->stringFromDate(date).left(7);
    const QString presentMonth = _dayFormatter->stringFromDate(sys::Clock::now()).left(7);
    // The calendar may draw labels for months next to the shown one; without this test, those
    // would change the title and start requests too.
    if (labelMonth == presentMonth) {
        refreshCourseDay(date, _calendar);
        setTitle(text);
    }
    return text;
}

// Loads the days with lessons for the month of `date`. The request object is both the context of
// the call and the token of the newest request: a callback whose token is no longer _markRequest
// has been overtaken and is ignored. The calendar is redrawn once the days are in.
void ScheduleViewController::refreshCourseDay(double date, MonthWeekCalendar *calendar)
{
    const sys::Calendar cal = calendar ? calendar->calendar() : sys::Calendar::current();
    const sys::DateComponents c = cal.components(date);
    // The month's answer is already on its way: asking again would only cancel it.
    if (_markRequest && _curDateComps.year == c.year && _curDateComps.month == c.month)
        return;
    // Search reads this month as well, so it covers the month last asked for here.
    _curDateComps = {c.year, c.month};
    // Emptied at once, so the former month's days are not reported as marked while the answer is
    // pending.
    _courseDayCurMonth.clear();
    // Dropping the earlier request's context drops its answer: only the month asked last
    // may fill the days.
    delete _markRequest.data();
    auto *request = new QObject(this);
    _markRequest = request;
    QPointer<ScheduleViewController> screen(this);
    APIInstitutionWrapper::getDateListHaveLessonsInYear(
        QString::number(c.year), QString::number(c.month),
        [screen, request](const HTTPRequestPtr &, const sys::Value &data) {
            // The screen is tested before its member is read, as it may have been destroyed in the
            // meantime.
            if (!screen || screen->_markRequest != request)
                return;
            QStringList days;
            // An answer without a list leaves no day marked.
            if (const sys::ArrayPtr list
                = NSDictionaryJsonObject::arrayValueForKey(data, QStringLiteral("list"))) {
                for (const sys::Value &item : list->items())
                    days << NSDictionaryJsonObject::stringValueForKey(
                        item, QStringLiteral("date"), QString(""));
            }
            screen->_courseDayCurMonth = days;
            // Clearing the pointer ends the pending state, so a later call for the same month asks
            // the server again. The object itself is deleted later because its own callback is
            // still running.
            screen->_markRequest = nullptr;
            request->deleteLater();
            if (screen->_calendar)
                screen->_calendar->reloadData();
        },
        [screen, request](const HTTPRequestPtr &, const sys::Error &error) {
            if (!screen || screen->_markRequest != request)
                return;
            // The pending state ends on failure too, otherwise the check for a running request
            // would block another try for this month. The days stay empty.
            screen->_markRequest = nullptr;
            request->deleteLater();
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), screen->view(), screen);
        },
        request);
}

bool ScheduleViewController::calendarHaveEvent(MonthWeekCalendar *, double date)
{
    // The comparison is between texts, so the server's days must be written as yyyy-MM-dd: a month
    // or day without its leading zero would not match.
    return !_courseDayCurMonth.isEmpty() && _courseDayCurMonth.contains(dayString(date));
}

void ScheduleViewController::calendarDidDateSelected(MonthWeekCalendar *, double date)
{
    // The day is set before the refresh, so that the refresh already loads for the new one.
    setSelDateStr(dayString(date));
    beginRefresh();
}

void ScheduleViewController::calendarDidLoadPreviousPage(MonthWeekCalendar *)
{
    pageMoved(-1);
}

void ScheduleViewController::calendarDidLoadNextPage(MonthWeekCalendar *)
{
    pageMoved(1);
}

// Follows a page turn, with -1 for back and 1 for forward: first the month's marks, then the
// title, then the selection.
void ScheduleViewController::pageMoved(int direction)
{
    if (!_calendar)
        return;
    const double shown = _calendar->currentDate();
    refreshCourseDay(shown, _calendar);
    // The shown month's title wins over a label drawn just before.
    setTitle(getCurMonthString(shown, _calendar));
    keepSelectionOnPage(direction);
}

void ScheduleViewController::keepSelectionOnPage(int direction)
{
    // The list shows the selected day's lessons: a page that does not show that day gets the
    // day in its place (the same weekday a week on, the same date a month on), and its lessons.
    const double selected = _calendar->currentDateSelected();
    const bool week = _calendar->calendarAppearance().isWeekMode;
    const QList<double> days = _calendar->pageDays();
    // In month mode a day counts as visible when it belongs to the shown month, even though the
    // grid may also show days of its neighbours; in week mode it must be one of the page's own
    // days.
    const auto onPage = [this, week, &days](double day) {
        if (!week)
            return _calendar->isInShownMonth(day);
        return std::any_of(days.cbegin(), days.cend(),
            [this, day](double d) { return _calendar->isSameDay(d, day); });
    };
    // The selected day is still visible, so the list already shows the right lessons and is not
    // reloaded.
    if (onPage(selected))
        return;
    const sys::Calendar &calendar = _calendar->calendar();
    double day
        = week ? calendar.addWeeks(selected, direction) : calendar.addMonths(selected, direction);
    // If one step from the selection still misses the page, the week's first day or the month
    // page's current date is taken, so the selection does not stay behind.
    if (!onPage(day))
        day = week ? days.value(0) : _calendar->currentDate();
    // The calendar's selection and the screen's day are stored separately and must change
    // together, or the highlighted day and the listed lessons would differ.
    _calendar->setCurrentDateSelected(day);
    setSelDateStr(dayString(day));
    beginRefresh();
}

void ScheduleViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // A list in another state, such as empty, can still show a row; tapping it is deselected but
    // opens nothing, because there is no item behind it.
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= getRowNumber())
        return;
    showCourseDetail(getItem(ip.row));
}

void ScheduleViewController::showCourseDetail(const sys::Value &lesson)
{
    using namespace NSDictionaryJsonObject;
    // Type 2 gets the class page, which receives the whole lesson and the selected day. Other
    // types, including a missing one read as 0, open the order page by purchase and lesson number.
    if (integerValueForKey(lesson, QStringLiteral("courseType"), 0) == 2) {
        ui::NavigationController *nav = navigationController();
        if (!nav)
            return;
        auto *detail = new ClassDetailViewController();
        detail->setDicCourseInfo(lesson);
        detail->setSelDateStr(_selDateStr);
        nav->pushViewController(detail, true);
        return;
    }
    openOrderDetail(this, stringValueForKey(lesson, QStringLiteral("purchaseId"), QString("")),
        integerValueForKey(lesson, QStringLiteral("tid"), 0));
}

void ScheduleViewController::handlePanUp()
{
    // A pan reports many times during one drag. Once week mode is on, later reports return here,
    // so the transition starts once.
    if (!_calendar || _calendar->calendarAppearance().isWeekMode)
        return;
    _calendar->calendarAppearance().isWeekMode = true;
    transitionExample();
}

void ScheduleViewController::handleSwipesUp()
{
    handlePanUp();
}

void ScheduleViewController::handleSwipesDown()
{
    // The counterpart of handlePanUp: it does nothing unless the calendar is folded.
    if (!_calendar || !_calendar->calendarAppearance().isWeekMode)
        return;
    _calendar->calendarAppearance().isWeekMode = false;
    transitionExample();
}

// Expects the caller to have switched isWeekMode already. The height change and the fade-out start
// together; the fade-in waits until the fade-out has ended.
void ScheduleViewController::transitionExample()
{
    if (!_calendar)
        return;
    _calendarContentViewHeight
        = _calendar->calendarAppearance().isWeekMode ? kWeekModeHeight : kMonthModeHeight;
    ui::animate(this, kHeightDuration, [this] { layoutCalendar(); });
    QPointer<MonthWeekCalendarContentView> grid = _calendarContentView;
    if (!grid)
        return;
    ui::animate(
        this, kFadeDuration, [grid] { grid->setAlpha(0); },
        [this, grid](bool) {
            // The grid is rebuilt for the new mode while it is fully transparent, so the jump
            // between month and week is not seen.
            if (_calendar)
                _calendar->reloadAppearance();
            if (grid)
                ui::animate(this, kFadeDuration, [grid] {
                    if (grid)
                        grid->setAlpha(1);
                });
        });
}

// One controller lasts for one search: it is forgotten when the search ends, and the next search
// creates another.
ZQSearchDisplayController *ScheduleViewController::makeSearchController()
{
    if (!_searchController) {
        _searchController = ZQSearchDisplayController::forScreen(this, this);
    }
    return _searchController;
}

void ScheduleViewController::searchScheduleAction()
{
    _isShowSearchBar = true;
    ZQSearchDisplayController *controller = makeSearchController();
    controller->showSearchBar();
    // A new controller brings a new results table, so the helper has to be pointed at it each time
    // search opens.
    if (_searchHelper)
        _searchHelper->setTableView(controller->searchResultsTableView());
    setNeedsStatusBarAppearanceUpdate();
}

void ScheduleViewController::searchListWithStr(const QString &text)
{
    if (text.isEmpty())
        return;
    // Deleting the earlier context drops its answer, so when someone types quickly a slow reply to
    // a shorter text cannot replace the newer results.
    delete _searchRequest.data();
    auto *request = new QObject(this);
    _searchRequest = request;
    QPointer<ScheduleViewController> screen(this);
    // The search covers the month whose lesson days were last requested, not just the selected
    // day.
    APIInstitutionWrapper::getLessonListIn(
        sys::format(kSearchMonthFormat, qint64(_curDateComps.year), qint64(_curDateComps.month)),
        text,
        [screen, request](const HTTPRequestPtr &, const sys::Value &data) {
            // Released before the screen is checked, so the early return cannot leave it behind.
            request->deleteLater();
            if (!screen || !screen->_searchHelper)
                return;
            const sys::ArrayPtr list
                = NSDictionaryJsonObject::arrayValueForKey(data, QStringLiteral("list"));
            QList<sys::Value> groups;
            // Without a list in the answer the helper still receives an empty set of groups, so it
            // learns that nothing was found.
            if (list) {
                for (const sys::Value &group : list->items())
                    groups << group;
            }
            screen->_searchHelper->reloadWithSearchList(groups);
        },
        [screen, request](const HTTPRequestPtr &, const sys::Error &error) {
            // A failure shows its reason and does not call the helper.
            request->deleteLater();
            if (screen)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), screen->view(), screen);
        },
        request);
}

bool ScheduleViewController::shouldReloadTableForSearchString(
    ui::SearchDisplayController *, const QString &text)
{
    // The request is answered later, so the reload allowed by the return value comes before the
    // new results; those arrive through the helper.
    searchListWithStr(text);
    return true;
}

bool ScheduleViewController::shouldReloadTableForSearchScope(ui::SearchDisplayController *, int)
{
    return true;
}

void ScheduleViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController *)
{
    _isShowSearchBar = false;
    if (ZQSearchDisplayController *controller = _searchController) {
        // Forgotten before the bar is closed: if closing reports the end of the search again, the
        // nested call finds no controller and does not close it twice.
        _searchController = nullptr;
        controller->closeSearchBar();
        // Dropped after this call returns: the controller is still telling us about it.
        controller->deleteLater();
    }
}
