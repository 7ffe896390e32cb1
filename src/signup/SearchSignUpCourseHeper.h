// The results of the course search: a tickable row per course, or one untappable empty row.
#pragma once

#include "framework/SearchBaseHeper.h"

// Extends the search base with the course rows and their placeholder. The base holds the result
// list, the table and the selected callback, so this class has no state of its own and derives
// each answer from that list.
class SearchSignUpCourseHeper final : public SearchBaseHeper {
    Q_OBJECT
public:
    // Height of a course row.
    static constexpr double kRowHeight = 50;
    // Height of the single placeholder row, used while the list is empty.
    static constexpr double kEmptyHeight = 400;

    explicit SearchSignUpCourseHeper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);

    void reloadWithSearchList(const QList<sys::Value> &list) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    ui::IndexPath willSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
};
