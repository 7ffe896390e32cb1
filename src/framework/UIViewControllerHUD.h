// A screen's own spinner overlay and the hints that show on the app's main window.
#pragma once

#include <QString>

namespace ui {
class ProgressHud;
class View;
class ViewController;
}  // namespace ui

namespace UIViewControllerHUD {

// The overlay the screen keeps (none at first); a kept one that is gone reads as none.
ui::ProgressHud *HUD(ui::ViewController *vc);
void setHUD(ui::ViewController *vc, ui::ProgressHud *hud);

// A new spinner with the hint as its title over `view`, kept as the screen's HUD; an overlay
// kept before is forgotten, not hidden. It stays in its view when hidden.
ui::ProgressHud *showHudInView(ui::ViewController *vc, ui::View *view, const QString &hint);
void hideHud(ui::ViewController *vc);

// A 2-second text toast low on the application delegate's window (200 points below the centre
// on a 568-point-high screen, 150 on others, plus `yOffset`); touches pass through. With no
// such window a warning is logged and nothing shows.
ui::ProgressHud *showHint(ui::ViewController *vc, const QString &hint);
ui::ProgressHud *showHint(ui::ViewController *vc, const QString &hint, double yOffset);

}  // namespace UIViewControllerHUD
