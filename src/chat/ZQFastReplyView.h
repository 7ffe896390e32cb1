// The list on which every reply screen shows its texts: a thin view around a one-section table
// whose owner supplies the cells, heights and what a tap or a swipe button does. With swiping
// allowed every cell gets the buttons "编辑" and "删除".
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <QList>
#include <QPointer>

namespace ui {
class Button;
}

class ZQFastReplyView;

// Every operation is optional: the view falls back as noted.
class ZQFastReplyViewDelegate {
public:
    virtual ~ZQFastReplyViewDelegate() = default;
    // Null: the view's default cell.
    virtual ui::TableViewCell *fastReplyViewWith(
        ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(view);
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return nullptr;
    }
    // Negative: 44.
    virtual double fastReplyViewWithHeightForRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(view);
        Q_UNUSED(indexPath);
        return -1;
    }
    virtual void fastReplyViewWithDidSelectRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(view);
        Q_UNUSED(indexPath);
    }
    // 0 "编辑", 1 "删除".
    virtual void fastReplyViewSwipeWithCell(ui::TableViewCell *cell, qint64 index)
    {
        Q_UNUSED(cell);
        Q_UNUSED(index);
    }
};

class ZQFastReplyView final : public ui::View,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kEditTitle = QStringLiteral("编辑");
    static inline const QString kDeleteTitle = QStringLiteral("删除");
    static inline const QString kCellIdentifier = QStringLiteral("Cell");
    static constexpr double kDefaultRowHeight = 44;
    static constexpr qint64 kEditIndex = 0;
    static constexpr qint64 kDeleteIndex = 1;

    ZQFastReplyView(const ui::Rect &frame, bool isCanLeftSlide, ui::View *superview = nullptr);
    ~ZQFastReplyView() override;

    bool isCanLeftSlide() const { return _isCanLeftSlide; }
    ui::TableView *tableView() const { return _tableView; }
    ZQFastReplyViewDelegate *delegate() const { return _delegate; }
    void setDelegate(ZQFastReplyViewDelegate *delegate) { _delegate = delegate; }

    // The rows' items in display order. The view keeps the very array it is given (the owner
    // and the view share one list) and only counts it; the owner reads the items.
    const sys::ArrayPtr &infoArray() const { return _infoArray; }
    void setInfoArray(const sys::ArrayPtr &infoArray);
    // Reloads without a new array (an item changed in place).
    void load();

    // New buttons "编辑" (light grey) and "删除" (red), in that order, for one cell.
    static QList<ui::Button *> rightButtons();

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didTriggerSwipeButton(
        ui::TableView *tableView, ui::TableViewCell *cell, int index) override;

    void layoutSubviews() override;

private:
    bool _isCanLeftSlide;
    QPointer<ui::TableView> _tableView;
    ZQFastReplyViewDelegate *_delegate = nullptr;
    sys::ArrayPtr _infoArray = sys::Array::create();
};
