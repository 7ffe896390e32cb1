// The period picker of the money lists: all time, yesterday, the last seven days, this month,
// last month or a custom range of days, one row marked; OK hands back the period's first and
// last day ("yyyy-MM-dd", empty for no bound). The titles come from the "TimePeriod" list; the
// meaning of a row is fixed by its position.
#pragma once

#include "wallet/RecordPickerViewController.h"

#include "sys/Value.h"

#include <functional>

class SelectDateViewController final : public RecordPickerViewController {
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("DateCellIdentifier");
    static inline const QString kPeriodList = QStringLiteral("TimePeriod");
    static inline const QString kAllTimeTitle = QStringLiteral("全部时间");
    // Rows of the period table.
    static constexpr qint64 kAllTime = 0;
    static constexpr qint64 kYesterday = 1;
    static constexpr qint64 kLastSevenDays = 2;
    static constexpr qint64 kThisMonth = 3;
    static constexpr qint64 kLastMonth = 4;
    static constexpr qint64 kCustom = 5;
    static constexpr double kRowHeight = 55;

    struct DayRange {
        QString begin;
        QString end;
        bool operator==(const DayRange &) const = default;
    };
    // The first and last day of a row on the day of `now` (seconds since 1970); the custom
    // row gives the custom days, any other value no bounds.
    static DayRange rangeOfRow(
        qint64 row, double now, const QString &customBegin, const QString &customEnd);

    explicit SelectDateViewController(QObject *parent = nullptr);

    // The title arrays, read on first use.
    sys::ArrayPtr profiles();
    // The first title array.
    QStringList periodTitles();

    qint64 indexSel() const { return _indexSel; }
    const QString &selectDateStr() const { return _selectDateStr; }
    const QString &dateTitle() const { return _dateTitle; }
    const QString &beginDate() const { return _beginDate; }
    const QString &endDate() const { return _endDate; }
    const QString &customBeginDate() const { return _customBeginDate; }
    void setCustomBeginDate(const QString &day) { _customBeginDate = day; }
    const QString &customEndDate() const { return _customEndDate; }
    void setCustomEndDate(const QString &day) { _customEndDate = day; }

    void setClickOkBtnAction(std::function<void(const QString &, const QString &)> action)
    {
        _clickOkBtnAction = std::move(action);
    }
    void setClickCustomDateAction(std::function<void()> action)
    {
        _clickCustomDateAction = std::move(action);
    }

    // The days of the marked row, by the period table on the system clock's today.
    QString getBeginDate();
    QString getEndDate();
    // Whether the confirmed period is the custom range (the last title).
    bool isCustomDate();

    void okAction();
    void cacelAction();

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void cancelTapped() override { cacelAction(); }
    void okTapped() override { okAction(); }
    void markConfirmedChoice() override;

private:
    DayRange markedRange();

    sys::ArrayPtr _profiles;
    qint64 _indexSel = -1;
    QString _selectDateStr = kAllTimeTitle;
    QString _dateTitle = kAllTimeTitle;
    QString _beginDate;
    QString _endDate;
    QString _customBeginDate;
    QString _customEndDate;
    std::function<void(const QString &, const QString &)> _clickOkBtnAction;
    std::function<void()> _clickCustomDateAction;
};
