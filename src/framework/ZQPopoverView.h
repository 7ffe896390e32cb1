// A dark menu that drops from a control with a small arrow pointing at it: a tap on a row
// closes the menu and then reports the row, a touch anywhere else closes it. The screen that
// opens it keeps one (in a QPointer: while open the host holds it) and opens it again and
// again. `PopoverArrow` is the arrow, `PopoverItem` a row.
#pragma once

#include "ui/Image.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {
class Control;
}

class PopoverArrow final : public ui::View {
    Q_OBJECT
public:
    explicit PopoverArrow(const ui::Rect &frame = ui::Rect());

    std::optional<ui::Color> borderColor() const { return _borderColor; }
    void setBorderColor(const std::optional<ui::Color> &color);
    std::optional<ui::Color> fillColor() const { return _fillColor; }
    void setFillColor(const std::optional<ui::Color> &color);

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    std::optional<ui::Color> _borderColor;
    std::optional<ui::Color> _fillColor;
};

class PopoverItem final : public ui::TableViewCell {
    Q_OBJECT
public:
    PopoverItem(Style style, const QString &reuseIdentifier);

    // The band behind the row's content that shows while the row is pressed.
    ui::View *hightView() const { return _hightView; }
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    void setUpView();

    ui::View *_hightView = nullptr;
};

class ZQPopoverView final : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    using SelectedBlock = std::function<void(int index)>;

    explicit ZQPopoverView(const ui::Rect &frame = ui::Rect());
    ~ZQPopoverView() override;

    QStringList menuTitles() const { return _menuTitles; }
    void setMenuTitles(const QStringList &titles) { _menuTitles = titles; }
    // The icon of the row with the same index; rows past the last icon have none.
    QList<ui::Image> icons() const { return _icons; }
    void setIcons(const QList<ui::Image> &icons) { _icons = icons; }
    // The gap between the control's bottom and the menu.
    double offsetY() const { return _offsetY; }
    void setOffsetY(double offsetY) { _offsetY = offsetY; }
    SelectedBlock selectedBlock() const { return _selectedBlock; }
    void setSelectedBlock(const SelectedBlock &block) { _selectedBlock = block; }
    bool show() const { return _show; }
    PopoverArrow *arrowView() const { return _arrowView; }
    // Made on first use.
    ui::TableView *tableView();
    // The transparent touch catcher over the host while the menu is open; null when closed.
    ui::Control *backgroundView() const { return _backgroundView; }

    // Opens under `view` inside `host`; a null callback keeps the previous one. When the menu
    // is open already it closes instead and the arguments are ignored.
    void showFromView(ui::View *view, ui::View *host, const SelectedBlock &selected);
    // The same with the key window as host.
    void showFromView(ui::View *view, const SelectedBlock &selected);
    void hide();
    void hide(bool animated);
    void hide(bool animated, const std::function<void()> &completion);

    // Where the menu, its arrow and its table go for a widest title of `widestTitle` points
    // under `control` (in the host's coordinates) on a screen `screenWidth` wide.
    struct Geometry {
        ui::Rect menu;
        ui::Rect arrow;
        ui::Rect table;
    };
    static Geometry geometryFor(double widestTitle, const ui::Rect &control, double offsetY,
        double tableHeight, double screenWidth);

    void layoutSubviews() override;

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

    static constexpr const char *kPopoverCellIdentifier = "kPopoverCellIdentifier";
    static constexpr double kRowHeight = 44;
    static constexpr double kArrowWidth = 14;
    static constexpr double kArrowHeight = 7;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kHideDuration = 0.25;
    static ui::Color menuColor() { return ui::Color::rgb(45, 45, 45, 0.9); }

private:
    QStringList _menuTitles;
    QList<ui::Image> _icons;
    double _offsetY = 10;
    SelectedBlock _selectedBlock;
    bool _show = false;
    PopoverArrow *_arrowView = nullptr;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Control> _backgroundView;
};
