// The course search results of the course lists: one course row a result, whose three action
// buttons and row taps are handed to the list screen through callbacks.
#pragma once

#include "framework/SearchBaseHeper.h"

class ZQObjectButton;

class SearchCourseHelper : public SearchBaseHeper {
    Q_OBJECT
public:
    // Each gets the tapped button, which carries the row's course as its object.
    using ButtonAction = std::function<void(ZQObjectButton *button)>;
    using CellAction = std::function<void(const sys::Value &course)>;
    static constexpr double kCourseRowHeight = 150;
    static constexpr double kHeadingHeight = 10;
    static constexpr double kNoResultHeight = 400;

    explicit SearchCourseHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);
    static SearchCourseHelper *initWithTableView(ui::TableView *tableView);

    // Also registers the course row and the no-data row with the table.
    void setTableView(ui::TableView *tableView);
    void reloadWithSearchList(const QList<sys::Value> &list) override;

    void setClickLeftAction(ButtonAction action) { _clickLeftAction = std::move(action); }
    void setClickMidAction(ButtonAction action) { _clickMidAction = std::move(action); }
    void setClickRightAction(ButtonAction action) { _clickRightAction = std::move(action); }
    void setClickCellAction(CellAction action) { _clickCellAction = std::move(action); }

    void recommendAction(ZQObjectButton *sender);
    void shareAction(ZQObjectButton *sender);
    void categoryAction(ZQObjectButton *sender);

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

private:
    ButtonAction _clickLeftAction;
    ButtonAction _clickMidAction;
    ButtonAction _clickRightAction;
    CellAction _clickCellAction;
};
