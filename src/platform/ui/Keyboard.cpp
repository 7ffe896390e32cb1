/*
 * Turns Qt focus changes into the notifications of an on-screen keyboard. focusChanged() calls
 * show() or hide(), which read frame() on both sides of flipping _visible and hand the two
 * rectangles to post(). The one instance connects to the QApplication in its constructor, so
 * shared() must first be called once the application object exists, or focus changes go unheard.
 */
#include "ui/Keyboard.h"

#include "sys/NotificationCenter.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {
sys::Value rectValue(const Rect &r)
{
    // Rectangles travel as the platform's string form "{{x, y}, {w, h}}".
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}
}  // namespace

sys::Value KeyboardInfo::userInfo() const
{
    auto d = sys::Dictionary::create();
    d->set(Keyboard::kFrameBeginKey, rectValue(beginFrame));
    d->set(Keyboard::kFrameEndKey, rectValue(endFrame));
    d->set(Keyboard::kBoundsKey, rectValue(Rect(Point(0, 0), endFrame.size())));
    d->set(Keyboard::kDurationKey, duration);
    d->set(Keyboard::kCurveKey, curve);
    return d;
}

Keyboard &Keyboard::shared()
{
    static auto *k = new Keyboard;
    return *k;
}

Keyboard::Keyboard()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this,
            [this](QWidget *old, QWidget *now) { focusChanged(old, now); });
}

bool Keyboard::isTextInput(const QWidget *w)
{
    // A null widget, as when focus leaves the application, counts as no input.
    return w && w->testAttribute(Qt::WA_InputMethodEnabled) && w->isEnabled();
}

Rect Keyboard::frame() const
{
    const Size s = Screen::size();
    const double h = Screen::keyboardHeight();
    // On a screen 568 high with a keyboard of 216, the top edge is at 352 when visible and at 568,
    // just below the screen, when hidden.
    return _visible ? Rect(0, s.height() - h, s.width(), h) : Rect(0, s.height(), s.width(), h);
}

void Keyboard::focusChanged(QWidget *, QWidget *now)
{
    // Moving between two inputs of the screen calls show() again, which returns early and posts
    // nothing.
    const bool input = isTextInput(now) && Screen::shared().isAncestorOf(now);
    if (input)
        show();
    else
        hide();
}

void Keyboard::show()
{
    const Rect hidden = frame();
    if (_visible)
        return;
    // Flipped before posting, so frame() gives the end frame and a listener that calls show()
    // again gets no second round.
    _visible = true;
    KeyboardInfo info;
    info.beginFrame = hidden;
    info.endFrame = frame();
    post(kWillChangeFrameNotification, info);
    post(kWillShowNotification, info);
    post(kDidShowNotification, info);
}

void Keyboard::hide()
{
    if (!_visible)
        return;
    const Rect shown = frame();
    _visible = false;
    KeyboardInfo info;
    info.beginFrame = shown;
    info.endFrame = frame();
    post(kWillChangeFrameNotification, info);
    post(kWillHideNotification, info);
    post(kDidHideNotification, info);
}

void Keyboard::post(const char *name, const KeyboardInfo &info)
{
    const QString n = QString::fromLatin1(name);
    emit notification(n, info);
    sys::NotificationCenter::defaultCenter().post(n, nullptr, info.userInfo());
}

}  // namespace ui
