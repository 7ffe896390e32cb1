// Navigation-bar buttons any screen can install: the back arrow, text and picture buttons, a
// reused right-hand label, a tappable title with a picture, and a full-width bottom button.
#pragma once

#include "ui/Text.h"

#include <QString>

#include <functional>

class QObject;

namespace ui {
class Button;
class Label;
class View;
class ViewController;
}  // namespace ui

namespace UIViewControllerBarButtonItem {

// An action of the screen, sent with the tapped button or bar item; it runs only while the
// screen lives.
using Action = std::function<void(QObject *sender)>;

// Pops the screen, animated.
void zq_onBack(ui::ViewController *vc);
void zq_setBack(ui::ViewController *vc);
void zq_setBackSel(ui::ViewController *vc, Action action);
// The named picture in its own colours, 5 points lower than the bar item would put it.
void zq_setBackSel(ui::ViewController *vc, Action action, const QString &imageName);
// An empty 19-point button on the left, so that no back button shows.
void zq_hideLeft(ui::ViewController *vc);
// Text buttons in the system font of 15 points.
ui::Button *zq_setLeftString(ui::ViewController *vc, Action action, const QString &text);
ui::Button *zq_setRightString(ui::ViewController *vc, Action action, const QString &text);
// Grey, disabled and without an action: it never fires.
ui::Button *zq_setUnEnbaleRightString(ui::ViewController *vc, const QString &text);
ui::Button *zq_setLeftString(
    ui::ViewController *vc, Action action, const ui::AttributedString &text);
ui::Button *zq_setRightString(
    ui::ViewController *vc, Action action, const ui::AttributedString &text);
// A right-hand label without an action, made on first use and reused by later calls.
ui::Label *zq_setRightString(ui::ViewController *vc, const QString &text);
// Picture buttons as large as their picture; a caller may add a 12-point title.
ui::Button *zq_setLeftButton(ui::ViewController *vc, Action action, const QString &imageName);
ui::Button *zq_setRightButton(ui::ViewController *vc, Action action, const QString &imageName);
// A 180 x 44 title view: the title centred with the picture 5 points right of it, all of it
// one button.
ui::View *zq_setUpTitleTopButtonView(
    ui::ViewController *vc, const QString &title, const QString &imageString, Action action);
// A 44-point orange button along the bottom of `view`, pinned to its left, right and bottom.
ui::Button *zq_setBottomString(
    ui::ViewController *vc, Action action, const QString &text, ui::View *view);

}  // namespace UIViewControllerBarButtonItem
