/*
 * Shows progress overlays and short text hints. A spinner made by showHudInView is remembered for
 * its screen through a holder object among the screen's children, which is how hideHud finds it
 * later. Hints from showHint go onto the application's window and are not remembered, so hideHud
 * does not reach them.
 */
#include "framework/UIViewControllerHUD.h"

#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <QPointer>

namespace UIViewControllerHUD {

namespace {

// The screen's kept overlay rides on the screen as a child object.
class ViewControllerHudHolder final : public QObject {
public:
    // The QPointer does not own the overlay and turns null when the overlay is deleted.
    explicit ViewControllerHudHolder(QObject *parent) : QObject(parent) { }
    QPointer<ui::ProgressHud> hud;
};

// With `create` false a mere query leaves no holder behind. A null screen gives null in both
// modes, so HUD returns null and setHUD does nothing.
ViewControllerHudHolder *hudHolder(ui::ViewController *vc, bool create)
{
    if (!vc)
        return nullptr;
    for (QObject *child : vc->children())
        if (auto *holder = dynamic_cast<ViewControllerHudHolder *>(child))
            return holder;
    return create ? new ViewControllerHudHolder(vc) : nullptr;
}

}  // namespace

ui::ProgressHud *HUD(ui::ViewController *vc)
{
    ViewControllerHudHolder *holder = hudHolder(vc, false);
    return holder ? holder->hud.data() : nullptr;
}

void setHUD(ui::ViewController *vc, ui::ProgressHud *hud)
{
    if (ViewControllerHudHolder *holder = hudHolder(vc, true))
        holder->hud = hud;
}

ui::ProgressHud *showHudInView(ui::ViewController *vc, ui::View *view, const QString &hint)
{
    if (!view) {
        sys::logWarning("framework", "没找到view %s", "showHudInView");
        return nullptr;
    }
    auto *hud = new ui::ProgressHud(view);
    hud->setLabelText(hint);
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->show(true);
    // Needed for hideHud, which only knows the overlay kept here.
    setHUD(vc, hud);
    return hud;
}

void hideHud(ui::ViewController *vc)
{
    if (ui::ProgressHud *hud = HUD(vc))
        hud->hide(true);
}

ui::ProgressHud *showHint(ui::ViewController *vc, const QString &hint, double yOffset)
{
    // The toast belongs to the window, so it does not depend on which screen asked for it.
    Q_UNUSED(vc);
    ui::ApplicationDelegate *delegate = ui::Application::shared().delegate();
    ui::Window *window = delegate ? delegate->window() : nullptr;
    if (!window) {
        sys::logWarning("framework", "没找到window %s", "showHint");
        return nullptr;
    }
    ui::ProgressHud *hud = ui::ProgressHud::showHudAddedTo(window, true);
    hud->setUserInteractionEnabled(false);
    hud->setMode(ui::ProgressHud::Mode::Text);
    hud->setLabelText(hint);
    hud->setMargin(10);
    // `yOffset` is added to the base: -50 gives 150 on a 568-point-high screen and 100 on others.
    hud->setYOffset((ui::Screen::size().height() == 568 ? 200 : 150) + yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 2);
    return hud;
}

ui::ProgressHud *showHint(ui::ViewController *vc, const QString &hint)
{
    return showHint(vc, hint, 0);
}

}  // namespace UIViewControllerHUD
