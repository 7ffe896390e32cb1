// What the group boxes (confirmation, single choice, text input, action sheet) share: the
// dimmed view over the whole screen, adoption by the key window's root screen, closing before
// the answer runs, and the look of the centred boxes with their 取消 and 确定 row.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"

#include <QPointer>
#include <QString>

#include <functional>

class QObject;
namespace ui {
class Button;
class Label;
class View;
class ViewController;
}  // namespace ui

class IMBoxPresenter {
public:
    static constexpr double kLineWidth = 0.5;
    static constexpr double kCornerRadius = 5;
    // The vertical divider of the button row, clipped by the box.
    static constexpr double kDividerLength = 50;

    // The presenter is a member of `box`.
    explicit IMBoxPresenter(ui::ViewController *box) : _box(box) { }

    // The system's orange, gray and light gray as the boxes use them.
    static ui::Color systemOrange() { return ui::Color::rgba(1, 0.5, 0, 1); }
    static ui::Color systemGray() { return ui::Color::gray(); }
    static ui::Color systemLightGray() { return ui::Color::lightGray(); }

    // The main screen's size, read when a box is laid out.
    static ui::Size screenSize();

    // The box's view covers the screen, black at half opacity, and takes every touch on the
    // dimmed area without acting on it. False when the box is already on show.
    [[nodiscard]] bool prepare(const ui::Size &screen);
    // The key window's root screen adopts the box and puts its view on top. The box's parent
    // at this moment is the asker: once the asker is gone, answers are dropped. False (logged)
    // when no window has a root screen.
    bool present();
    // Takes the box off the screen and from its parent, then runs `report` while the asker
    // lives, then lets the box go (it is never shown again).
    void closeThenReport(std::function<void()> report);

    // A centred box: rounded, clipped, "#f7f9fa", three quarters of the screen wide at x W/8.
    static ui::View *makeCentredBox(ui::View *parent, const ui::Size &screen, double y, double h);
    // The title row of a centred box: 13-point gray text, centred, across the box at y 12,
    // 20 high; what follows it starts at kTitleRowHeight.
    static constexpr double kTitleRowHeight = 44;
    static ui::Label *addTitle(ui::View *box, const QString &title);
    struct ButtonRow {
        ui::Button *cancel = nullptr;
        ui::Button *confirm = nullptr;
    };
    // The separator above the last `rowHeight` points of the box, the divider, and the
    // buttons "取消" (black) and "确定" (orange), half the box wide each, firing `cancel` and
    // `confirm` on touch-up inside while `context` lives.
    static ButtonRow addButtonRow(ui::View *box, double rowHeight, QObject *context,
        const std::function<void()> &cancel, const std::function<void()> &confirm);

private:
    ui::ViewController *_box;
    QPointer<QObject> _asker;
    bool _askerGiven = false;
};
