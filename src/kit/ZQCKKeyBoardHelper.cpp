#include "kit/ZQCKKeyBoardHelper.h"

#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The keyboard's end height from the platform's "{{x, y}, {w, h}}" text; 0 when unreadable.
double zqckKeyboardEndHeight(const sys::Notification &notification)
{
    static const QRegularExpression rect(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-0-9.eE]+)\s*,\s*([-0-9.eE]+)\s*\}\s*,\s*\{\s*([-0-9.eE]+)\s*,\s*([-0-9.eE]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch m
        = rect.match(notification.userInfo[ui::Keyboard::kFrameEndKey].toString());
    return m.hasMatch() ? m.captured(4).toDouble() : 0;
}

// The window whose bottom the keyboard rises from: the app's main window, else the view's.
ui::Window *zqckKeyboardWindow(ui::View *view)
{
    if (ui::ApplicationDelegate *delegate = ui::Application::shared().delegate())
        if (ui::Window *window = delegate->window())
            return window;
    return view->window();
}

}  // namespace

ZQCKKeyBoardHelper::ZQCKKeyBoardHelper(ui::ScrollView *scrollView, QObject *parent)
    : QObject(parent), _scrollView(scrollView)
{ }

ZQCKKeyBoardHelper::~ZQCKKeyBoardHelper()
{
    removeKeyBoardObserver();
}

void ZQCKKeyBoardHelper::addKeyBoardObserver()
{
    removeKeyBoardObserver();
    auto &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [this](const sys::Notification &n) { keyboardShow(n); });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr,
        [this](const sys::Notification &n) { keyboardHidden(n); });
    _observing = true;
}

void ZQCKKeyBoardHelper::removeKeyBoardObserver()
{
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    _observing = false;
}

void ZQCKKeyBoardHelper::containerWillMoveToSuperview(ui::View *newSuperview)
{
    if (newSuperview)
        addKeyBoardObserver();
    else
        removeKeyBoardObserver();
}

void ZQCKKeyBoardHelper::keyboardShow(const sys::Notification &notification)
{
    ui::ScrollView *s = _scrollView;
    if (!s)
        return;
    const double k = zqckKeyboardEndHeight(notification);
    ui::EdgeInsets insets = s->contentInset();

    // How much of the window lies below the container; the keyboard covers the rest of its
    // height. Measured from where the container shows on screen, so a container placed lower
    // in its superview or scrolled makes no difference.
    double gap = 0;
    if (ui::Window *window = zqckKeyboardWindow(s)) {
        const ui::Rect shown = s->convertRectTo(s->bounds(), window);
        gap = window->bounds().height() - shown.y() - shown.height();
    }
    // A container that ends higher than the keyboard reaches keeps its content whole.
    insets.bottom = std::max(k - std::max(gap, 0.0), 0.0);
    s->setContentInset(insets);
    s->setScrollIndicatorInsets(insets);

    ui::View *responder = findFirstResponderBeneathView(s);
    if (!responder)
        return;
    const double bottom = responder->superview() == s
        ? responder->frame().bottom()
        : s->convertRectFrom(responder->frame(), responder->superview()).bottom();
    const double visible = s->frame().height() - insets.top - insets.bottom;
    s->setContentOffset(ui::Point(0, std::max(bottom - visible, 0.0)), true);
}

void ZQCKKeyBoardHelper::keyboardHidden(const sys::Notification &)
{
    if (ui::ScrollView *s = _scrollView) {
        s->setContentInset(ui::EdgeInsets{});
        s->setScrollIndicatorInsets(ui::EdgeInsets{});
    }
}

ui::View *ZQCKKeyBoardHelper::findFirstResponderBeneathView(ui::View *view)
{
    if (!view)
        return nullptr;
    ui::View *current = ui::TextInputResponder::current();
    if (!current)
        return nullptr;
    for (ui::View *sub : view->subviews()) {
        if (sub == current)
            return sub;
        if (ui::View *found = findFirstResponderBeneathView(sub))
            return found;
    }
    return nullptr;
}
