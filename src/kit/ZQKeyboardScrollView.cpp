#include "kit/ZQKeyboardScrollView.h"

#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Touch.h"
#include "ui/Window.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The keyboard's end height from the platform's "{{x, y}, {w, h}}" text; 0 when unreadable.
double zqKeyboardScrollEndHeight(const sys::Notification &notification)
{
    static const QRegularExpression rect(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-0-9.eE]+)\s*,\s*([-0-9.eE]+)\s*\}\s*,\s*\{\s*([-0-9.eE]+)\s*,\s*([-0-9.eE]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch m
        = rect.match(notification.userInfo[ui::Keyboard::kFrameEndKey].toString());
    return m.hasMatch() ? m.captured(4).toDouble() : 0;
}

}  // namespace

ZQKeyboardScrollView::ZQKeyboardScrollView(const ui::Rect &frame, ui::View *superview)
    : ui::ScrollView(frame, superview)
{
    // Made inside its superview: that move happened before this class existed.
    if (superview)
        observeKeyboard(true);
}

ZQKeyboardScrollView::~ZQKeyboardScrollView()
{
    observeKeyboard(false);
}

void ZQKeyboardScrollView::observeKeyboard(bool on)
{
    auto &center = sys::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    _observing = on;
    if (!on)
        return;
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [this](const sys::Notification &n) { keyboardShow(n); });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr,
        [this](const sys::Notification &n) { keyboardHidden(n); });
}

void ZQKeyboardScrollView::willMoveToSuperview(ui::View *newSuperview)
{
    ui::ScrollView::willMoveToSuperview(newSuperview);
    observeKeyboard(newSuperview != nullptr);
}

void ZQKeyboardScrollView::keyboardShow(const sys::Notification &notification)
{
    const double k = zqKeyboardScrollEndHeight(notification);
    ui::EdgeInsets insets = contentInset();
    ui::Window *window = nullptr;
    if (ui::ApplicationDelegate *delegate = ui::Application::shared().delegate())
        window = delegate->window();
    if (!window)
        window = this->window();
    // The room between where the view shows on screen and the window's bottom; the keyboard
    // covers the rest of the view. Measured from the view's own on-screen rectangle, so a view
    // placed lower in its superview or scrolled makes no difference.
    double gap = 0;
    if (window) {
        const ui::Rect r = convertRectTo(bounds(), window);
        gap = std::max(0.0, window->bounds().height() - r.height() - r.y());
    }
    // A view ending above the keyboard's top needs no room: a negative inset would cut off the
    // end of its content.
    const double bottom = std::max(0.0, k - gap);
    insets.bottom = bottom;
    setContentInset(insets);
    setScrollIndicatorInsets(insets);

    ui::View *responder = findFirstResponderBeneathView(this);
    if (!responder)
        return;
    const ui::Rect rect = responder->superview() == this
        ? responder->frame()
        : convertRectFrom(responder->frame(), responder->superview());
    const double target = rect.bottom() - (height() - insets.top - bottom);
    setContentOffset(ui::Point(0, std::max(0.0, target)), true);
}

void ZQKeyboardScrollView::keyboardHidden(const sys::Notification &)
{
    setContentInset(ui::EdgeInsets{});
    setScrollIndicatorInsets(ui::EdgeInsets{});
}

ui::View *ZQKeyboardScrollView::findFirstResponderBeneathView(ui::View *view)
{
    if (!view)
        return nullptr;
    for (ui::View *sub : view->subviews()) {
        if (sub->isFirstResponder())
            return sub;
        if (ui::View *found = findFirstResponderBeneathView(sub))
            return found;
    }
    return nullptr;
}

void ZQKeyboardScrollView::touchesBegan(const ui::Touch &touch)
{
    ui::ScrollView::touchesBegan(touch);
    if (touch.view == this)
        endEditing(true);
}
