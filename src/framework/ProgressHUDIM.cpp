/*
 * Offers two kinds of overlay shortcut. The icon toasts forward to show, which adds a new overlay
 * each time, while the text toast and the spinner find a target with progressHUDIMLastWindow and
 * share the overlay that progressHUDIMOverlay finds or adds there. A text toast on a view that
 * still shows a spinner from imShowLoading therefore turns that spinner into the text and gives it
 * a hide time.
 */
#include "framework/ProgressHUDIM.h"

#include "framework/ProgressHUD.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"

namespace ProgressHUD {

namespace {

const char *const kProgressHUDIMLog = "framework";

// A null view falls back to the last window in the application's list, not to the key window that
// the icon toasts use, so the two kinds can land on different windows. Null is returned only when
// the list is empty.
ui::View *progressHUDIMLastWindow(ui::View *view)
{
    if (view)
        return view;
    const QList<ui::Window *> windows = ui::Application::shared().windows();
    return windows.isEmpty() ? nullptr : windows.last();
}

// The overlay already on the view, or a new one shown on it. A reused overlay is shown again,
// which drops a hide still pending from an earlier toast on it.
ui::ProgressHud *progressHUDIMOverlay(ui::View *view)
{
    if (ui::ProgressHud *hud = ui::ProgressHud::hudForView(view)) {
        hud->show(true);
        return hud;
    }
    return ui::ProgressHud::showHudAddedTo(view, true);
}

}  // namespace

void imShow(const QString &text, const QString &icon, ui::View *view)
{
    // The same toast as the overlay's own icon toast: new overlay, 2 s.
    show(text, icon, view);
}

void imShowError(const QString &text)
{
    imShow(text, QStringLiteral("error.png"), nullptr);
}

void imShowError(const QString &text, ui::View *view)
{
    imShow(text, QStringLiteral("error.png"), view);
}

void imShowMessageThenHide(
    const QString &text, ui::View *view, QObject *context, std::function<void()> onHide)
{
    // The callback is scheduled before the target is looked up, so the early return below cannot
    // lose it. It runs on its own timer, which shares kIMToastSeconds with the hide at the end;
    // change both together or the callback no longer matches the toast.
    if (onHide) {
        QObject *bound = context ? context : &ui::Application::shared();
        sys::dispatchAfter(kIMToastSeconds, bound, std::move(onHide));
    }
    ui::View *target = progressHUDIMLastWindow(view);
    if (!target) {
        sys::logWarning(kProgressHUDIMLog, "没找到view %s", "imShowMessageThenHide");
        return;
    }
    ui::ProgressHud *hud = progressHUDIMOverlay(target);
    hud->setDetailsLabelFont(ui::Font::system(16));
    hud->setDetailsLabelText(text);
    hud->setMode(ui::ProgressHud::Mode::Text);
    // A reused overlay still has the settings of its previous use, so touch handling and dimming
    // are set again here.
    hud->setUserInteractionEnabled(false);
    hud->setDimBackground(false);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kIMToastSeconds);
}

void imShowMessageThenHide(const QString &text, ui::View *view)
{
    // The empty braces make an empty std::function, so no callback is scheduled.
    imShowMessageThenHide(text, view, nullptr, {});
}

ui::ProgressHud *imShowLoading(const QString &text, ui::View *view)
{
    ui::View *target = progressHUDIMLastWindow(view);
    if (!target) {
        sys::logWarning(kProgressHUDIMLog, "没找到view %s", "imShowLoading");
        return nullptr;
    }
    // Any pending hide on a reused overlay is dropped here and none is set afterwards, so an
    // earlier toast cannot close the spinner.
    ui::ProgressHud *hud = progressHUDIMOverlay(target);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(ui::Font::system(16));
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->setRemoveFromSuperViewOnHide(true);
    return hud;
}

}  // namespace ProgressHUD
