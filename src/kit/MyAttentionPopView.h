// A list of titles in a white bubble with an upward arrow, laid with a dimming view over a
// screen's navigation controller view; picking a row hands the title (cut before its first
// "(") to `block`.
#pragma once

#include "ui/Gesture.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace ui {
class ViewController;
}
class popPopView;

class MyAttentionPopView : public ui::View,
                           private ui::TableViewDataSource,
                           private ui::TableViewDelegate,
                           private ui::GestureDelegate {
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("cell");
    using Block = std::function<void(const ui::IndexPath &, const QString &)>;

    // Builds the list and adds the dimming view and then itself to the target's navigation
    // controller view (the target's own view when it has none).
    MyAttentionPopView(ui::ViewController *target, const ui::Rect &frame);
    ~MyAttentionPopView() override;

    ui::TableView *tableView() const { return _tableView; }
    popPopView *bubble() const { return _bubble; }
    ui::View *dimmingView() const { return _dimming; }
    QStringList dataArray() const { return _dataArray; }
    void setDataArray(const QStringList &titles);
    int selectRow() const { return _selectRow; }
    // Selects that row, animated, without scrolling.
    void setSelectRow(int row);
    void setBlock(Block block) { _block = std::move(block); }
    void setTouchWindowBlock(std::function<void()> block) { _touchWindowBlock = std::move(block); }

    void show();
    void dismiss();

private:
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    bool shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &) override;

    ui::TableView *_tableView = nullptr;
    ui::Rect _initFrame;
    QPointer<ui::View> _dimming;
    popPopView *_bubble = nullptr;
    QStringList _dataArray;
    Block _block;
    int _selectRow = 0;
    std::function<void()> _touchWindowBlock;
};
