// The app's toasts and spinners on one overlay per view: error (3 s), success (1 s) and text
// (2 s) toasts and a spinner that the following toast turns into, so a request's outcome
// replaces its spinner without a second panel.
#pragma once

#include "ui/Image.h"

#include <QString>

#include <functional>

class QObject;

namespace ui {
class ProgressHud;
class View;
class Window;
}  // namespace ui

namespace ProgressHUDSimple {

// Display times of the toasts, in seconds.
constexpr double kErrorSeconds = 3;
constexpr double kSuccessSeconds = 1;
constexpr double kMessageSeconds = 2;

// The callbacks run on the main thread the display time after the call, whatever happened to
// the overlay meanwhile, and are dropped when `context` is gone; a null context ties them to
// the application. A null view means the last window; with no window nothing shows, a warning
// is logged and the callback still runs after the display time.
void showErrorThenHide(const QString &text, ui::View *view, QObject *context = nullptr,
    std::function<void()> onHide = {});
void showSuccessThenHide(const QString &text, ui::View *view, QObject *context = nullptr,
    std::function<void()> onHide = {});
void showMessageThenHide(const QString &text, ui::View *view, QObject *context = nullptr,
    std::function<void()> onHide = {});
// A spinner with the text under it; it stays until closed or turned into a toast.
ui::ProgressHud *showLoading(const QString &text, ui::View *view);
// Hides the view's overlay, if there is one.
void closeLoadingView(ui::View *view);

// The same on the last window.
void showWindowErrorThenHide(const QString &text);
void showWindowSuccessThenHide(const QString &text);
void showWindowMessageThenHide(const QString &text);
ui::ProgressHud *showWindowLoading(const QString &text);
void closeOnWindow();

// An invisible overlay that blocks the view (the window from getWindow when null) until the
// caller hides the returned overlay; a text goes under a 200 x 140 point empty space.
ui::ProgressHud *showAnimateLoading(const QString &text, ui::View *view);
// The last window, or the one below it when the last sits at alert level. An alert-level
// window with nothing below it is answered itself: an overlay there is better than none.
ui::Window *getWindow();

// On an existing overlay: an icon toast hidden after `hideDelay`. A null text hides the
// overlay at once and runs the callback at once.
void showMessageWithIcon(ui::ProgressHud *hud, const ui::Image &icon, const QString &text,
    double hideDelay, QObject *context = nullptr, std::function<void()> onHide = {});
void showErrorThenHide(ui::ProgressHud *hud, const QString &text, QObject *context = nullptr,
    std::function<void()> onHide = {});
void showSuccessThenHide(ui::ProgressHud *hud, const QString &text, QObject *context = nullptr,
    std::function<void()> onHide = {});

}  // namespace ProgressHUDSimple
