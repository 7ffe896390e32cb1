// The overlay shortcuts of the group, member, file and notice screens and of the chat
// screen's delivery errors: an icon toast, a text toast with an optional callback after it and
// a spinner, each 2 s unless it is the spinner, with their own default views.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace ui {
class ProgressHud;
class View;
}  // namespace ui

namespace ProgressHUD {

constexpr double kIMToastSeconds = 2;

// A new icon toast (icon from the overlay's own picture folder) on the view, or the key
// window when the view is null, hidden after 2 s.
void imShow(const QString &text, const QString &icon, ui::View *view);
void imShowError(const QString &text);
void imShowError(const QString &text, ui::View *view);
// A text toast on the view's overlay (reused when there is one), or on the last window when
// the view is null; touches pass through it. `onHide` runs on the main thread 2 s after the
// call, whatever happened to the toast, while `context` lives (the application when null).
void imShowMessageThenHide(
    const QString &text, ui::View *view, QObject *context, std::function<void()> onHide);
void imShowMessageThenHide(const QString &text, ui::View *view);
// A spinner with the text on the view's overlay (reused when there is one), or on the last
// window when the view is null; it stays until the caller hides it. Null without a window.
ui::ProgressHud *imShowLoading(const QString &text, ui::View *view);

}  // namespace ProgressHUD
