// Operations of the overlay itself that always make a new overlay (on the key window when no
// view is given): icon toasts from the overlay's own picture folder, text toasts and spinners.
#pragma once

#include <QString>

namespace ui {
class ProgressHud;
class View;
}  // namespace ui

namespace ProgressHUD {

// The overlay's own pictures live in this folder of the images.
constexpr const char *kBundleFolder = "ProgressHUD.bundle";

// A new overlay with the folder's picture `icon` ("error.png", "success.png") and the text,
// hidden after 2 s; it swallows touches while it shows. Null when there is no view or window.
ui::ProgressHud *show(const QString &text, const QString &icon, ui::View *view);
ui::ProgressHud *showError(const QString &text, ui::View *view);
ui::ProgressHud *showSuccess(const QString &text, ui::View *view);

// On an existing overlay: the icon and text, hidden after the delay (2 s when not given).
void showError(ui::ProgressHud *hud, const QString &text, double delay);
void showError(ui::ProgressHud *hud, const QString &text);
void showSuccess(ui::ProgressHud *hud, const QString &text, double delay);
void showSuccess(ui::ProgressHud *hud, const QString &text);

// A new text toast (a spinner when the text is empty) hidden after 2 s; touches reach the
// views under it except on a window.
ui::ProgressHud *showMessage(const QString &text, ui::View *view);
// The same hidden after `delay`, always swallowing touches.
ui::ProgressHud *showMessage(const QString &text, ui::View *view, double delay);
ui::ProgressHud *showMessage(
    const QString &text, ui::View *view, bool userInteractionEnabled, double delay);
ui::ProgressHud *showMessage(const QString &text, ui::View *view, bool userInteractionEnabled);
// A new spinner with the text that stays until the caller hides it.
ui::ProgressHud *showMessag(const QString &text, ui::View *view);

}  // namespace ProgressHUD
