/*
 * Slides a content controller's view up in a popup window and back down again. present builds the
 * window once; taps outside and callers both end in dismissWithButtonIndex, whose finish step
 * closes the window, runs the completion and schedules the sheet's deletion. _closing is set there
 * and never reset, so a sheet serves for one showing.
 */
#include "shell/ZQCustomSheet.h"

#include "sys/Dispatch.h"
#include "ui/Animation.h"
#include "ui/Popup.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewController.h"

ZQCustomSheet::ZQCustomSheet(ui::ViewController *content) : _content(content)
{
    if (content)
        content->setParent(this);
}

ZQCustomSheet::~ZQCustomSheet()
{
    if (_window)
        _window->close();
}

void ZQCustomSheet::setDismissOnTapOutside(std::function<void()> handler)
{
    _tapOutside = std::move(handler);
}

void ZQCustomSheet::present(bool animated)
{
    if (_window || !_content)
        return;
    QPointer<ZQCustomSheet> self(this);
    // The guard covers a tap arriving after the sheet is deleted; _closing drops further taps
    // during the slide out.
    _window = new ui::PopupWindow([self] {
        if (self && !self->_closing)
            self->dismissWithButtonIndex(-1, true, self->_tapOutside);
    });
    ui::View *view = _content->view();
    const ui::Rect screen = ui::Screen::bounds();
    const double width = view->frame().width() > 0 ? view->frame().width() : screen.width();
    const double height = view->frame().height();
    const double x = (screen.width() - width) / 2;
    _window->addSubview(view);
    const ui::Rect shown(x, screen.height() - height, width, height);
    // On a 375 x 667 screen, a view of width 0 and height 200 starts at y 667 and ends at (0,
    // 467), 375 wide.
    view->setFrame(animated ? ui::Rect(x, screen.height(), width, height) : shown);
    _window->makeKeyAndVisible();
    if (animated)
        ui::animate(this, kAnimationDuration, [view, shown] { view->setFrame(shown); });
}

void ZQCustomSheet::dismissWithButtonIndex(
    int buttonIndex, bool animated, std::function<void()> completion)
{
    if (!_window || _closing)
        return;
    _closing = true;
    _dismissedIndex = buttonIndex;
    auto finish = [this, completion = std::move(completion)](bool) {
        if (_window)
            _window->close();
        if (completion)
            completion();
        // Deferred, so the sheet still exists while the completion runs.
        deleteLater();
    };
    ui::View *view = _content ? _content->view() : nullptr;
    if (!animated || !view) {
        sys::dispatchMain(this, [finish] { finish(true); });
        return;
    }
    ui::Rect gone = view->frame();
    gone.moveTop(ui::Screen::bounds().height());
    ui::animate(
        this, kAnimationDuration, [view, gone] { view->setFrame(gone); }, finish);
}
