// The base of the objects that serve an ordinary table of a screen: derived helpers register
// their rows in initBase and call selectCallback with what describes a tapped row.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class TableViewBaseHelper : public QObject,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const sys::Value &row)>;

    // Derived helpers call init() once constructed, so that their initBase runs.
    explicit TableViewBaseHelper(ui::TableView *tableView, QObject *parent = nullptr);
    ~TableViewBaseHelper() override;

    // Builds a helper of a derived class for the table and runs its set-up.
    template <typename T, typename... Args>
    static T *initWithTableView(ui::TableView *tableView, Args &&...args)
    {
        auto *helper = new T(tableView, std::forward<Args>(args)...);
        helper->initBase();
        return helper;
    }

    // Set-up: the base makes this object the table's delegate and data source. Overrides call
    // the base first.
    virtual void initBase();

    ui::TableView *tableView() const { return _tableView; }
    // Only remembers the table; delegate and data source stay as they are.
    void setTableView(ui::TableView *tableView) { _tableView = tableView; }
    SelectCallback selectCallback() const { return _selectCallback; }
    void setSelectCallback(SelectCallback callback) { _selectCallback = std::move(callback); }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

private:
    QPointer<ui::TableView> _tableView;
    SelectCallback _selectCallback;
};
