// The lesson search results of the schedule: one group a day under its date heading (today's
// in red), each lesson as the schedule's card, opened at today's lessons or at the next day
// that has some.
#pragma once

#include "framework/SearchBaseHeper.h"

class SearchScheduleHelper : public SearchBaseHeper {
    Q_OBJECT
public:
    static inline const QString kHeaderIdentifier = QStringLiteral("headerSearchScheduleHelper");
    static constexpr double kLessonRowHeight = 60;
    static constexpr double kHeadingHeight = 40;
    static constexpr double kNoResultHeight = 400;
    static inline const ui::Color kTodayColor = ui::Color::rgb(255, 0, 0);
    static inline const QString kNoResultText = QStringLiteral("没有找到相关课程");

    explicit SearchScheduleHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);
    static SearchScheduleHelper *initWithTableView(ui::TableView *tableView);

    // Also registers the card and the no-result row with the table.
    void setTableView(ui::TableView *tableView);
    // Replaces the groups, reloads and scrolls to the day scrollSectionFor picks.
    void reloadWithSearchList(const QList<sys::Value> &list) override;
    // The group to open at: the first whose day is `today` or later, unless that is the first
    // group (already in view) or there is none; -1 then.
    static int scrollSectionFor(const QList<sys::Value> &groups, const QString &today);
    // Today as "yyyy-MM-dd" on sys::Clock.
    static QString todayString();

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

private:
    sys::Value lessonAt(const ui::IndexPath &ip) const;
};
