// The base of the objects that fill the results table of a search: the searchable list screen
// hands it the results table and the matching items; derived searches supply the rows and call
// selectedCallback with the item the user picks.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class SearchBaseHeper : public QObject,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
    Q_OBJECT
public:
    using SelectedCallback = std::function<void(const sys::Value &item)>;
    static constexpr double kRowHeight = 54;
    static constexpr double kFooterHeight = 1;

    // A null table leaves the object unwired until setTableView.
    explicit SearchBaseHeper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);
    ~SearchBaseHeper() override;

    ui::TableView *tableView() const { return _tableView; }
    // Serves this table from now on; an earlier table keeps pointing here until it is gone.
    void setTableView(ui::TableView *tableView);
    SelectedCallback selectedCallback() const { return _selectedCallback; }
    void setSelectedCallback(SelectedCallback callback) { _selectedCallback = std::move(callback); }
    const QList<sys::Value> &searchList() const { return _searchList; }

    // Replaces the results; the search display reloads the table itself.
    virtual void reloadWithSearchList(const QList<sys::Value> &list);

    int numberOfSectionsInTableView(ui::TableView *) override { return 1; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;

private:
    QPointer<ui::TableView> _tableView;
    SelectedCallback _selectedCallback;
    QList<sys::Value> _searchList;
};
