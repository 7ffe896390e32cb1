// The dark pop-up filled with a list of "name" rows; the chosen row goes to the delegate and
// closes the pop-up. `ShowDataListCell` is its row.
#pragma once

#include "framework/BlackCornerPopView.h"

#include "sys/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

namespace ui {
class Label;
}

class ShowDataListStyleView;

class ShowDataListStyleViewDelegate {
public:
    virtual ~ShowDataListStyleViewDelegate() = default;
    virtual void selected(ShowDataListStyleView *view, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(view);
        Q_UNUSED(indexPath);
    }
};

class ShowDataListStyleView final : public BlackCornerPopView,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
    Q_OBJECT
public:
    ShowDataListStyleView(const ui::Rect &blackViewFrame, double corner);

    // One dictionary per row; the row text is its "name".
    sys::ArrayPtr dataArray() const { return _dataArray; }
    void setDataArray(const sys::ArrayPtr &dataArray);
    // Not owned; a QObject delegate reads as null once it is gone.
    ShowDataListStyleViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ShowDataListStyleViewDelegate *delegate) { _delegate = delegate; }
    ui::TableView *tableView() const { return _tableView; }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

    static constexpr const char *kCellIdentifier = "ShowDataListCell";
    static constexpr double kRowHeight = 44;

private:
    void setupTableView();
    void loadData();

    sys::ArrayPtr _dataArray;
    ui::WeakDelegate<ShowDataListStyleViewDelegate> _delegate;
    QPointer<ui::TableView> _tableView;
};

class ShowDataListCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    ShowDataListCell(Style style, const QString &reuseIdentifier);

    sys::Value dic() const { return _dic; }
    void setDic(const sys::Value &dic);
    ui::Label *label() const { return _label; }
    // The 0.5 line along the bottom, shown on every row but the last.
    void IsHaveBoder(bool border);
    ui::View *separatorLine() const { return _line; }

    void layoutSubviews() override;

    static ui::Color lineColor() { return ui::Color::rgb(138, 138, 138); }

private:
    void setUpView();
    void loadViewData();
    void addLine();

    sys::Value _dic;
    ui::Label *_label = nullptr;
    QPointer<ui::View> _line;
};
