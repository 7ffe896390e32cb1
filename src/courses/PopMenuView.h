// The small dark menu of text rows that a course list opens at a tapped button: 92 points wide,
// 38 points a row, kept inside the screen and opening upward when it would reach the bottom;
// a tap on a row tells the delegate, a tap anywhere else closes it.
#pragma once

#include "framework/PopTipView.h"

#include "ui/Button.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>

class PopMenuViewDelegate : public PopTipViewDelegate {
public:
    virtual void didSelectedRowAtIndex(qint64 index) = 0;
};

class PopMenuView final : public PopTipView,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kMenuWidth = 92;
    static constexpr double kRowHeight = 38;
    static constexpr double kScreenMargin = 5;
    static constexpr double kOpenSeconds = 0.2;
    static constexpr double kSettleSeconds = 0.08;
    static constexpr double kCloseSeconds = 0.3;

    PopMenuView(const ui::Point &point, const QStringList &titles, const QStringList &imageNames);
    ~PopMenuView() override;

    // The menu's frame for `rows` rows anchored at `point` on a screen of `screen` size.
    static ui::Rect frameFor(const ui::Point &point, qint64 rows, const ui::Size &screen);
    // frameFor with this menu's anchor and rows on the main screen.
    ui::Rect getViewFrame() const;

    // Over `view`, or over the key window when null.
    void showinView(ui::View *view);
    void dismiss() { dismiss(true); }
    void dismiss(bool animated);

    PopMenuViewDelegate *delegate() const;
    void setDelegate(PopMenuViewDelegate *delegate) { PopTipView::setDelegate(delegate); }

    QStringList titleArray() const { return _titleArray; }
    QStringList imageArray() const { return _imageArray; }
    ui::Point showPoint() const { return _showPoint; }
    // Made on first use.
    ui::TableView *tableView();
    // The full-screen clear button behind the menu while it shows.
    ui::Button *dismissButton() const { return _dismissButton; }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void touchesEnded(const ui::Touch &touch) override;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    QStringList _titleArray;
    QStringList _imageArray;
    ui::Point _showPoint;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _dismissButton;
    bool _closing = false;
};
