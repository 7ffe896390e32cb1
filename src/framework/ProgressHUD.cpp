/*
 * Puts icon toasts, text toasts and spinners on a view through ui::ProgressHud. The functions that
 * take a view resolve it with viewOrKeyWindow, add a fresh overlay to the result and return null
 * when there is no target, while those that take an overlay restyle it through iconOnOverlay. The
 * shorter overloads only fill in an icon, a delay or a touch setting and forward. No state is kept
 * here, so a caller that wants to change or hide an overlay later has to hold the returned
 * pointer.
 */
#include "framework/ProgressHUD.h"

#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"

namespace ProgressHUD {

namespace {

const char *const kProgressHUDLog = "framework";
constexpr double kProgressHUDSeconds = 2;

// The result is null only when no view was given and there is no key window, so callers test it
// before adding an overlay. `operation` serves only to name the public function in the warning.
ui::View *viewOrKeyWindow(ui::View *view, const char *operation)
{
    ui::View *target = view ? view : ui::Application::shared().keyWindow();
    if (!target)
        sys::logWarning(kProgressHUDLog, "没找到view %s", operation);
    return target;
}

ui::ImageView *bundleIcon(const QString &icon)
{
    // For "error.png" the image name becomes "ProgressHUD.bundle/error.png".
    auto *view = new ui::ImageView(
        ui::Image::named(QString::fromLatin1(kBundleFolder) + QLatin1Char('/') + icon));
    // The view is built from the image alone, so it takes its size from the picture here, before
    // it becomes the overlay's custom view.
    view->sizeToFit();
    return view;
}

// A null overlay is ignored, so the public overloads that take one need no check of their own.
// Touch handling is left as the overlay has it: show sets it beforehand, and an overlay passed in
// by a caller keeps its own setting.
void iconOnOverlay(ui::ProgressHud *hud, const QString &icon, const QString &text, double delay)
{
    if (!hud)
        return;
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(ui::Font::system(16));
    hud->setCustomView(bundleIcon(icon));
    hud->setMode(ui::ProgressHud::Mode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, delay);
}

}  // namespace

ui::ProgressHud *show(const QString &text, const QString &icon, ui::View *view)
{
    ui::View *target = viewOrKeyWindow(view, "show");
    if (!target)
        return nullptr;
    ui::ProgressHud *hud = ui::ProgressHud::showHudAddedTo(target, true);
    hud->setUserInteractionEnabled(true);
    iconOnOverlay(hud, icon, text, kProgressHUDSeconds);
    return hud;
}

ui::ProgressHud *showError(const QString &text, ui::View *view)
{
    return show(text, QStringLiteral("error.png"), view);
}

ui::ProgressHud *showSuccess(const QString &text, ui::View *view)
{
    return show(text, QStringLiteral("success.png"), view);
}

void showError(ui::ProgressHud *hud, const QString &text, double delay)
{
    iconOnOverlay(hud, QStringLiteral("error.png"), text, delay);
}

void showError(ui::ProgressHud *hud, const QString &text)
{
    showError(hud, text, kProgressHUDSeconds);
}

void showSuccess(ui::ProgressHud *hud, const QString &text, double delay)
{
    iconOnOverlay(hud, QStringLiteral("success.png"), text, delay);
}

void showSuccess(ui::ProgressHud *hud, const QString &text)
{
    showSuccess(hud, text, kProgressHUDSeconds);
}

ui::ProgressHud *showMessage(
    const QString &text, ui::View *view, bool userInteractionEnabled, double delay)
{
    ui::View *target = viewOrKeyWindow(view, "showMessage");
    if (!target)
        return nullptr;
    ui::ProgressHud *hud = ui::ProgressHud::showHudAddedTo(target, true);
    hud->setDetailsLabelFont(ui::Font::system(16));
    hud->setDetailsLabelText(text);
    // An empty text, null or "", would leave a text panel with nothing in it, so a spinner is
    // shown instead. It is still hidden after the delay like any other toast.
    hud->setMode(
        text.isEmpty() ? ui::ProgressHud::Mode::Indeterminate : ui::ProgressHud::Mode::Text);
    hud->setUserInteractionEnabled(userInteractionEnabled);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    hud->hide(true, delay);
    return hud;
}

// The target found here only decides the touch setting; the original `view` is passed on and
// resolved again by the full overload, which also logs. With a null view and a key window the cast
// succeeds and touches are swallowed, while a plain view gives false. With no window the cast of
// null is false too, and the full overload returns null.
ui::ProgressHud *showMessage(const QString &text, ui::View *view)
{
    ui::View *target = view ? view : ui::Application::shared().keyWindow();
    return showMessage(
        text, view, qobject_cast<ui::Window *>(target) != nullptr, kProgressHUDSeconds);
}

// The third argument must be a real double: an int such as 3 converts equally well to double and
// to bool, so the call would not compile, while 3.0 picks this overload.
ui::ProgressHud *showMessage(const QString &text, ui::View *view, double delay)
{
    return showMessage(text, view, true, delay);
}

ui::ProgressHud *showMessage(const QString &text, ui::View *view, bool userInteractionEnabled)
{
    return showMessage(text, view, userInteractionEnabled, kProgressHUDSeconds);
}

// No hide is scheduled, unlike in the other functions here that add an overlay. Since removal on
// hide is set, the caller's hide on the returned overlay also takes it off the view.
ui::ProgressHud *showMessag(const QString &text, ui::View *view)
{
    ui::View *target = viewOrKeyWindow(view, "showMessag");
    if (!target)
        return nullptr;
    ui::ProgressHud *hud = ui::ProgressHud::showHudAddedTo(target, true);
    hud->setDetailsLabelText(text);
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    return hud;
}

}  // namespace ProgressHUD
