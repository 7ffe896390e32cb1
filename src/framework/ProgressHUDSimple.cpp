/*
 * Shows toasts and spinners by reshaping the overlay a view already has. overlayOn finds that
 * overlay or adds one, and the functions then set its mode, content and hide time. The icon toasts
 * end in showMessageWithIcon, reached directly with a caller's overlay or through iconToastOnView,
 * which finds the target first. The showWindow functions forward to the view versions with the
 * last window. Nothing is stored here: the overlay is looked up on its view at each call, so
 * showing and closing must agree on the view.
 */
#include "framework/ProgressHUDSimple.h"

#include "api/NSStringuntils.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"

#include <cmath>

namespace ProgressHUDSimple {

namespace {

const char *const kProgressHUDSimpleLog = "framework";
constexpr double kProgressHUDSimpleTextWidth = 220;

ui::Window *lastWindow()
{
    const QList<ui::Window *> windows = ui::Application::shared().windows();
    return windows.isEmpty() ? nullptr : windows.last();
}

// Callers must still test the result, which is null when no view is given and the application has
// no windows.
ui::View *viewOrLastWindow(ui::View *view)
{
    return view ? view : lastWindow();
}

// Runs `fn` `seconds` from now, bound to the caller's context (the application when none).
void scheduleCallback(double seconds, QObject *context, std::function<void()> fn)
{
    // An empty function is stopped here because calling one later would throw
    // std::bad_function_call; callers can therefore pass `onHide` on unchecked.
    if (!fn)
        return;
    QObject *bound = context ? context : &ui::Application::shared();
    sys::dispatchAfter(seconds, bound, std::move(fn));
}

// The overlay already on the view, changed in place, or a new one shown on it. A reused
// overlay is shown again, which drops a hide still pending from an earlier toast: that hide
// belonged to the earlier text and must not take away what is shown now (a spinner above
// all, which nothing but its closing should hide).
ui::ProgressHud *overlayOn(ui::View *view)
{
    if (ui::ProgressHud *hud = ui::ProgressHud::hudForView(view)) {
        hud->show(true);
        return hud;
    }
    return ui::ProgressHud::showHudAddedTo(view, true);
}

// The callback is scheduled here only when there is no target. Otherwise it moves on to
// showMessageWithIcon, which schedules it itself, so it never runs twice. `operation` lets the
// warning name the public function that was called.
void iconToastOnView(const char *operation, const ui::Image &icon, const QString &text,
    ui::View *view, double seconds, QObject *context, std::function<void()> onHide)
{
    ui::View *target = viewOrLastWindow(view);
    if (!target) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到view %s", operation);
        scheduleCallback(seconds, context, std::move(onHide));
        return;
    }
    showMessageWithIcon(overlayOn(target), icon, text, seconds, context, std::move(onHide));
}

}  // namespace

void showMessageWithIcon(ui::ProgressHud *hud, const ui::Image &icon, const QString &text,
    double hideDelay, QObject *context, std::function<void()> onHide)
{
    if (!hud) {
        sys::logWarning(kProgressHUDSimpleLog, "hud为nil %s", "showMessageWithIcon");
        return;
    }
    // Only a null QString takes this path; an empty but non-null "" goes on and shows the icon
    // with no text. The callback runs before this function returns, not through the timer, so
    // `context` plays no part.
    if (text.isNull()) {
        hud->hide(true);
        Q_UNUSED(context);
        if (onHide)
            onHide();
        return;
    }
    // A reused overlay may still carry the text of a spinner from showLoading. Both labels are
    // emptied because the message is drawn by the label inside the custom content below.
    hud->setLabelText(QString());
    hud->setDetailsLabelText(QString());
    hud->setUserInteractionEnabled(false);
    hud->setMode(ui::ProgressHud::Mode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    // This also brings back an overlay that showAnimateLoading had set to opacity 0.
    hud->setOpacity(0.7);

    const ui::Font font = ui::Font::system(16);
    const ui::Size textSize
        = NSStringuntils::getSizeWithFont(text, font, kProgressHUDSimpleTextWidth);
    // The text starts 18 points in, leaving that strip on the left for the icon. A text measured
    // at 100 x 19 gives a content of 118 x 21 with the label from y 1.5 to 20.5. The height counts
    // as at least 13, so a text 10 high gives a content 15 high. An icon wider than 18 would
    // overlap the text.
    auto *content = new ui::View(
        ui::Rect(0, 0, textSize.width() + 18, std::max(textSize.height(), 13.0) + 2));
    content->setObjectName(QStringLiteral("toastContent"));
    auto *label = new ui::Label(ui::Rect(18, 1.5, textSize.width(), textSize.height()), content);
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setText(text);
    auto *iconView = new ui::ImageView(icon, content);
    const ui::Size iconSize = icon.size();
    // Centres the icon vertically: in a content 21 high, an icon 13 high sits at y 4. A taller
    // icon gets a negative y and sticks out equally above and below.
    iconView->setFrame(ui::Rect(
        0, (content->height() - iconSize.height()) / 2, iconSize.width(), iconSize.height()));
    hud->setCustomView(content);
    // The overlay may come straight from a caller with an earlier hide still pending, and showing
    // it again drops that hide. The new hide must come after this call, or it would be dropped as
    // well.
    hud->show(true);
    hud->hide(true, hideDelay);
    // The callback has its own timer with the same delay as the hide, so it still runs if the
    // overlay is reused or closed in the meantime.
    scheduleCallback(hideDelay, context, std::move(onHide));
}

void showErrorThenHide(
    ui::ProgressHud *hud, const QString &text, QObject *context, std::function<void()> onHide)
{
    showMessageWithIcon(hud, ui::Image::named(QStringLiteral("ic_fo_wi.png")), text, kErrorSeconds,
        context, std::move(onHide));
}

void showSuccessThenHide(
    ui::ProgressHud *hud, const QString &text, QObject *context, std::function<void()> onHide)
{
    showMessageWithIcon(hud, ui::Image::named(QStringLiteral("ic_ri_wi.png")), text,
        kSuccessSeconds, context, std::move(onHide));
}

// Unlike the overload that takes an overlay, this one finds or adds the overlay itself, so an
// error reported on a view whose spinner is showing replaces that spinner.
void showErrorThenHide(
    const QString &text, ui::View *view, QObject *context, std::function<void()> onHide)
{
    iconToastOnView("showErrorThenHide", ui::Image::named(QStringLiteral("ic_fo_wi.png")), text,
        view, kErrorSeconds, context, std::move(onHide));
}

void showSuccessThenHide(
    const QString &text, ui::View *view, QObject *context, std::function<void()> onHide)
{
    iconToastOnView("showSuccessThenHide", ui::Image::named(QStringLiteral("ic_ri_wi.png")), text,
        view, kSuccessSeconds, context, std::move(onHide));
}

void showMessageThenHide(
    const QString &text, ui::View *view, QObject *context, std::function<void()> onHide)
{
    ui::View *target = viewOrLastWindow(view);
    if (!target) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到view %s", "showMessageThenHide");
        // Without a target the callback still waits the full display time, so a caller's follow-up
        // step runs at the same moment whether or not the toast could be shown.
        scheduleCallback(kMessageSeconds, context, std::move(onHide));
        return;
    }
    ui::ProgressHud *hud = overlayOn(target);
    hud->setDetailsLabelFont(ui::Font::system(16));
    hud->setDetailsLabelText(text);
    // The mode change is what turns a spinner left by showLoading into a plain text panel; the
    // hide below then gives it an end.
    hud->setMode(ui::ProgressHud::Mode::Text);
    hud->setUserInteractionEnabled(false);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(false);
    hud->hide(true, kMessageSeconds);
    scheduleCallback(kMessageSeconds, context, std::move(onHide));
}

ui::ProgressHud *showLoading(const QString &text, ui::View *view)
{
    ui::View *target = viewOrLastWindow(view);
    if (!target) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到view %s", "showLoading");
        return nullptr;
    }
    ui::ProgressHud *hud = overlayOn(target);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(ui::Font::system(16));
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->setRemoveFromSuperViewOnHide(true);
    return hud;
}

// A null view does nothing here, whereas showLoading reads null as the last window. A spinner
// shown with a null view is closed with closeOnWindow or by hiding the returned overlay.
void closeLoadingView(ui::View *view)
{
    if (!view)
        return;
    if (ui::ProgressHud *hud = ui::ProgressHud::hudForView(view))
        hud->hide(true);
}

void showWindowErrorThenHide(const QString &text)
{
    // Checked here although the view version would cope with null, so that the warning names this
    // function.
    if (!lastWindow()) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到window %s", "showWindowErrorThenHide");
        return;
    }
    showErrorThenHide(text, lastWindow());
}

void showWindowSuccessThenHide(const QString &text)
{
    if (!lastWindow()) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到window %s", "showWindowSuccessThenHide");
        return;
    }
    showSuccessThenHide(text, lastWindow());
}

void showWindowMessageThenHide(const QString &text)
{
    if (!lastWindow()) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到window %s", "showWindowMessageThenHide");
        return;
    }
    showMessageThenHide(text, lastWindow());
}

ui::ProgressHud *showWindowLoading(const QString &text)
{
    if (!lastWindow()) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到window %s", "showWindowLoading");
        return nullptr;
    }
    return showLoading(text, lastWindow());
}

void closeOnWindow()
{
    // The last window is looked up again, so this reaches the spinner of showWindowLoading only
    // while the same window is still last. With no window, null is passed on and ignored.
    closeLoadingView(lastWindow());
}

ui::Window *getWindow()
{
    const QList<ui::Window *> windows = ui::Application::shared().windows();
    if (windows.isEmpty())
        return nullptr;
    // The size check keeps the index valid: with three windows and an alert-level one last, index
    // 1 is returned, while a single alert-level window falls through to the return below.
    if (windows.last()->windowLevel() == ui::Window::kLevelAlert && windows.size() > 1)
        return windows.at(windows.size() - 2);
    return windows.last();
}

ui::ProgressHud *showAnimateLoading(const QString &text, ui::View *view)
{
    // A null view goes through getWindow here, not lastWindow, so the overlay can sit below an
    // alert-level window where closeOnWindow would not look. Hide it through the returned pointer.
    ui::View *target = view ? view : getWindow();
    if (!target) {
        sys::logWarning(kProgressHUDSimpleLog, "没找到view %s", "showAnimateLoading");
        return nullptr;
    }
    ui::ProgressHud *hud = overlayOn(target);
    hud->setOpacity(0);
    double height = 140;
    auto *content = new ui::View();
    content->setObjectName(QStringLiteral("animateLoadingContent"));
    if (!text.isEmpty()) {
        const ui::Font font = ui::Font::system(14);
        const double textHeight
            = std::floor(NSStringuntils::getSizeWithFont(text, font, 200).height());
        // The 140 points of empty space, a gap of 10 and the text add up to the content height. A
        // text measured at 16.7 is floored to 16, giving 166, and the label from y 150 ends
        // exactly at that edge.
        height = 140 + 10 + textHeight;
        // Nobody fixes where the text sits; it goes under the empty space.
        auto *label = new ui::Label(ui::Rect(0, 150, 200, textHeight), content);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreak::WordWrap);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(text);
        label->setAutoresizingMask(ui::View::kFlexibleWidth);
    }
    content->setFrame(ui::Rect(0, 0, 200, height));
    hud->setCustomView(content);
    hud->setMode(ui::ProgressHud::Mode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    // The screen stays unusable until its request ends and the caller hides this.
    hud->setUserInteractionEnabled(true);
    return hud;
}

}  // namespace ProgressHUDSimple
