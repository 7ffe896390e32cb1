// Navigation-bar set-up any screen can call in the UI kit's style: the appearance's title
// label, the back arrow, a dismiss button and left or right buttons built from kit items,
// at least 35 points wide with narrow content pressed to the bar's outer edge.
#pragma once

#include "kit/ZQCKNaviButtonItem.h"

#include "ui/Text.h"

#include <QList>
#include <QString>

namespace ui {
class Button;
class ViewController;
}  // namespace ui

namespace UIViewControllerZQCKNaviItem {

// The narrowest touch area of a built button.
constexpr double kZQCKNaviButtonMinWidth = 35;

// The text in the appearance's title attributes.
void ZQCK_setNaviTitle(ui::ViewController *vc, const QString &text);
// Into the title view when it is a label; any other title view is replaced by a new label.
void ZQCK_setNaviAttributedTitle(ui::ViewController *vc, const ui::AttributedString &text);
// The appearance's back image on the left; a tap pops the screen while it lives.
void ZQCK_setNaviBackArrow(ui::ViewController *vc);
// A text button on the left; a tap dismisses the screen's stack while the screen lives.
void ZQCK_setNaviDismissWithTitle(ui::ViewController *vc, const QString &title);
// Pops the top screen of the screen's stack, animated; nothing outside a stack.
void ZQCK_onBack(ui::ViewController *vc);
// Dismisses the screen's navigation controller, animated; nothing outside a stack.
void ZQCK_onDismiss(ui::ViewController *vc);

// Each replaces the items of its side.
void ZQCK_setNaviLeftWithNaviItem(ui::ViewController *vc, const ZQCKNaviButtonItemPtr &item);
void ZQCK_setNaviRightWithNaviItem(ui::ViewController *vc, const ZQCKNaviButtonItemPtr &item);
void ZQCK_setNaviLeftWithNaviItems(
    ui::ViewController *vc, const QList<ZQCKNaviButtonItemPtr> &items);
void ZQCK_setNaviRightWithNaviItems(
    ui::ViewController *vc, const QList<ZQCKNaviButtonItemPtr> &items);

// A custom button showing the item with its attributes or the appearance's for its side; it
// keeps the item and, when the item has a callback, runs it on a tap while `vc` lives.
ui::Button *ZQCK_naviButtonWithNaviItem(
    ui::ViewController *vc, const ZQCKNaviButtonItemPtr &item, bool right);
// Runs the callback of the item attached to `button`.
void ZQCK_naviButtonItemAction(ui::ViewController *vc, ui::Button *button);

}  // namespace UIViewControllerZQCKNaviItem
