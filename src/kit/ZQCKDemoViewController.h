// The UI kit's demo screen: a list of the kit's features, each row running its sample and
// showing the outcome in an alert. Nothing in the app opens it.
#pragma once

#include "kit/ZQCKBaseViewController.h"
#include "kit/ZQCKDemoItem.h"

#include "ui/TableView.h"

#include <QList>
#include <QPointer>

class ZQCKDemoViewController final : public ZQCKBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;

    explicit ZQCKDemoViewController(QObject *parent = nullptr);

    QList<ZQCKDemoItem> items() const { return _items; }
    void setItems(const QList<ZQCKDemoItem> &items);
    ui::TableView *tableView() const { return _tableView; }
    // An alert titled "结果" with the text and the button "确定".
    void showResult(const QString &text);

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    QList<ZQCKDemoItem> defaultItems();

    QList<ZQCKDemoItem> _items;
    QPointer<ui::TableView> _tableView;
};
