// A table's data source and delegate kept apart from its screen, with two blocks that report
// to the screen; the base of the checkout's table helpers.
#pragma once

#include "ui/TableView.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ZQPTableViewBaseHelper : public QObject,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const ui::IndexPath &)>;
    using ActionCallback = std::function<void(const QString &action)>;

    // Becomes the table's data source and delegate; subclasses add their own setup in their
    // constructors.
    explicit ZQPTableViewBaseHelper(ui::TableView *tableView, QObject *parent = nullptr);
    ~ZQPTableViewBaseHelper() override;

    ui::TableView *tableView() const { return _tableView; }
    SelectCallback selectCallback() const { return _selectCallback; }
    void setSelectCallback(SelectCallback callback) { _selectCallback = std::move(callback); }
    ActionCallback actionCallback() const { return _actionCallback; }
    void setActionCallback(ActionCallback callback) { _actionCallback = std::move(callback); }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void initBase();

private:
    QPointer<ui::TableView> _tableView;
    SelectCallback _selectCallback;
    ActionCallback _actionCallback;
};
