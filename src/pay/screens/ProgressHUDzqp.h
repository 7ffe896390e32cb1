// The payment module's spinner and short text messages on the progress overlay: always on the
// screen's own view or, for messages, on the application's last window. A message on a view
// that shows a spinner turns that spinner into the message.
#pragma once

#include "ui/Image.h"

#include <QString>

#include <functional>

namespace ui {
class ProgressHud;
class View;
}  // namespace ui

namespace ProgressHUDzqp {

using HideBlock = std::function<void()>;

// A spinner with the text that holds the view's touches until it is closed; none (and nothing
// shown) without a view.
ui::ProgressHud *zqp_showLoading(const QString &text, ui::View *view, double yOffset = 0);
void zqp_closeLoadingView(ui::View *view);

// A text toast for 2 seconds that lets touches through, `yOffset` points from the centre; the
// block runs 2 seconds after the call even when nothing could be shown. Without a view the
// last window takes it. The error and success forms look exactly the same.
void zqp_showMessageThenHide(
    const QString &message, ui::View *view, double yOffset, const HideBlock &onHide);
void zqp_showMessageThenHide(const QString &message, ui::View *view, const HideBlock &onHide);
void zqp_showErrorThenHide(
    const QString &message, ui::View *view, double yOffset, const HideBlock &onHide);
void zqp_showErrorThenHide(const QString &message, ui::View *view, const HideBlock &onHide);
void zqp_showSuccessThenHide(
    const QString &message, ui::View *view, double yOffset, const HideBlock &onHide);
void zqp_showSuccessThenHide(const QString &message, ui::View *view, const HideBlock &onHide);

// An existing overlay turned into a toast: the message wraps within 220 points under the icon
// (if any); the overlay hides after the delay and the block runs then. An empty message hides
// it and runs the block at once.
void zqp_showMessageWithIcon(ui::ProgressHud *hud, const ui::Image &icon, const QString &message,
    double hideDelay, const HideBlock &onHide);
// The same without an icon: 3 seconds for an error, 1 for a success.
void zqp_showErrorThenHide(
    ui::ProgressHud *hud, const QString &message, const HideBlock &onHide = {});
void zqp_showSuccessThenHide(
    ui::ProgressHud *hud, const QString &message, const HideBlock &onHide = {});

}  // namespace ProgressHUDzqp
