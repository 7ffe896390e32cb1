// The institution's lesson schedule (查课表): a month calendar that folds to one week, with a
// dot on each day that has lessons, over the list of the selected day's lessons; a search over
// the shown month's lessons; a lesson opens its class detail or its order page.
#pragma once

#include "courses/SearchScheduleHelper.h"

#include "framework/ErrorCell.h"
#include "framework/MonthWeekCalendar.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"
#include "kit/ZQSearchDisplayController.h"

#include "sys/DateTime.h"
#include "ui/SearchDisplayController.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class ScheduleViewController : public ZQListDataViewController,
                               public MonthWeekCalendarDataSource,
                               public ui::SearchDisplayDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ScheduleViewController");
    static inline const QString kSettingsName = QStringLiteral("查课表");
    static inline const QString kMonthTitleFormat = QStringLiteral("%d年%@课表");
    static inline const QString kSearchMonthFormat = QStringLiteral("%d-%02d");
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");
    static inline const QString kOrderTitle = QStringLiteral("订单详情");
    static constexpr double kMonthModeHeight = 300;
    static constexpr double kWeekModeHeight = 75;
    static constexpr double kMenuHeight = 40;
    static constexpr double kHeightDuration = 0.5;
    static constexpr double kFadeDuration = 0.25;

    struct YearMonth {
        int year = 0;
        int month = 0;
    };

    explicit ScheduleViewController(QObject *parent = nullptr);
    ~ScheduleViewController() override;
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();
    // Pushes the order page of a lesson in the in-app browser. The address carries the auth
    // token, so it is opened only over https and is logged only through the masking logger;
    // false when it was not opened.
    static bool openOrderDetail(ui::ViewController *from, const QString &purchaseId, qint64 tid);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    QString selDateStr() const { return _selDateStr; }
    // Also the day the list loads.
    void setSelDateStr(const QString &dateStr);
    void showCourseDetail(const sys::Value &lesson);
    // Sends nothing for an empty text, so the last results stay.
    void searchListWithStr(const QString &text);
    void refreshCourseDay(double date, MonthWeekCalendar *calendar);
    // "2016年3月课表" for a day of March 2016.
    QString getCurMonthString(double date, MonthWeekCalendar *calendar) const;
    void transitionExample();
    void handlePanUp();
    void handleSwipesUp();
    void handleSwipesDown();
    void searchScheduleAction();

    MonthWeekCalendar *calendar() const { return _calendar; }
    MonthWeekCalendarMenuView *calendarMenuView() const { return _calendarMenuView; }
    MonthWeekCalendarContentView *calendarContentView() const { return _calendarContentView; }
    const QStringList &courseDayCurMonth() const { return _courseDayCurMonth; }
    YearMonth curDateComps() const { return _curDateComps; }
    bool isShowSearchBar() const { return _isShowSearchBar; }
    ZQSearchDisplayController *searchController() const { return _searchController; }
    SearchScheduleHelper *searchHelper() const { return _searchHelper; }
    // The day as the server writes it, "yyyy-MM-dd".
    QString dayString(double date) const;

    bool calendarHaveEvent(MonthWeekCalendar *calendar, double date) override;
    void calendarDidDateSelected(MonthWeekCalendar *calendar, double date) override;
    void calendarDidLoadPreviousPage(MonthWeekCalendar *calendar) override;
    void calendarDidLoadNextPage(MonthWeekCalendar *calendar) override;

    bool shouldReloadTableForSearchString(
        ui::SearchDisplayController *controller, const QString &text) override;
    bool shouldReloadTableForSearchScope(
        ui::SearchDisplayController *controller, int scope) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    ZQSearchDisplayController *makeSearchController();
    void pageMoved(int direction);
    void keepSelectionOnPage(int direction);
    void layoutCalendar();
    // The text of a month label; the present month's also asks its lesson days and titles.
    QString monthLabelText(double date);

    QPointer<MonthWeekCalendar> _calendar;
    QPointer<MonthWeekCalendarMenuView> _calendarMenuView;
    QPointer<MonthWeekCalendarContentView> _calendarContentView;
    double _calendarContentViewHeight = kMonthModeHeight;
    QStringList _courseDayCurMonth;
    YearMonth _curDateComps;
    QString _selDateStr;
    bool _isShowSearchBar = false;
    QPointer<ZQSearchDisplayController> _searchController;
    QPointer<SearchScheduleHelper> _searchHelper;
    // The lesson-day request in flight: replaced by each new month, so a late answer for a
    // month asked before can never land in this month's days.
    QPointer<QObject> _markRequest;
    // Each search replaces it, so only the last search's answer is shown.
    QPointer<QObject> _searchRequest;
    std::unique_ptr<sys::DateFormatter> _dayFormatter;
};
