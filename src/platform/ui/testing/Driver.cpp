#include "ui/testing/Driver.h"

#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

#include <cmath>

namespace ui::test {

namespace {

QList<View *> roots(View *root)
{
    if (root)
        return {root};
    QList<View *> out;
    const auto windows = Screen::shared().windowsByLevel();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (!(*it)->isHidden())
            out << *it;
    return out;
}

QString shownText(View *v)
{
    if (auto *l = dynamic_cast<Label *>(v))
        return l->text();
    if (auto *b = dynamic_cast<Button *>(v))
        return b->currentTitle();
    for (QObject *o : v->children()) {
        if (auto *e = qobject_cast<QLineEdit *>(o))
            return e->text().isEmpty() ? e->placeholderText() : e->text();
        if (auto *t = qobject_cast<QTextEdit *>(o))
            return t->toPlainText();
    }
    return QString();
}

QWindow *screenWindow()
{
    Screen &s = Screen::shared();
    if (!s.isVisible())
        s.show();
    return s.windowHandle();
}

void sendMouse(QEvent::Type type, const Point &p, Qt::MouseButtons buttons)
{
    QWindow *w = screenWindow();
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void wait(double seconds)
{
    if (Animator::shared().isVirtual()) {
        Animator::shared().advance(seconds);
        spin();
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
}

bool reaches(View *view, const Point &screen)
{
    // The view (or something inside it) must be what a touch at the point hits.
    const auto windows = Screen::shared().windowsByLevel();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        Window *w = *it;
        if (w->isHidden())
            continue;
        if (View *hit = w->hitTest(screen - w->frame().topLeft()))
            return hit->isDescendantOf(view) || view->isDescendantOf(hit);
    }
    return false;
}

}  // namespace

QList<View *> allViews(View *root)
{
    QList<View *> out;
    QList<View *> queue = roots(root);
    while (!queue.isEmpty()) {
        View *v = queue.takeFirst();
        if (v->isHidden())
            continue;
        out << v;
        // Front-most subviews first, as a person looking at the screen would find them.
        const auto subs = v->subviews();
        for (auto it = subs.crbegin(); it != subs.crend(); ++it)
            queue << *it;
    }
    return out;
}

View *findByText(const QString &text, View *root)
{
    for (View *v : allViews(root))
        if (shownText(v) == text)
            return v;
    return nullptr;
}

View *findByTag(int tag, View *root)
{
    for (View *v : allViews(root))
        if (v->tag() == tag)
            return v;
    return nullptr;
}

View *findById(const QString &identifier, View *root)
{
    for (View *v : allViews(root))
        if (v->objectName() == identifier)
            return v;
    return nullptr;
}

Point screenPoint(const View *view, std::optional<Point> local)
{
    const Point p = local.value_or(view->bounds().center());
    const Window *w = view->window();
    const Point inWindow = view->convertPointTo(p, nullptr);
    return w ? inWindow + w->frame().topLeft() : inWindow;
}

// Lays out what needs it without running the event loop: between finding a view and touching
// it, nothing may come in (an answer reloading a list reuses the found row's cell for another
// row elsewhere), as nothing comes between a person's aim and their finger.
static void layoutWindows()
{
    for (Window *w : Screen::shared().windowsByLevel())
        w->layoutIfNeeded();
}

void press(const Point &screen)
{
    layoutWindows();
    sendMouse(QEvent::MouseButtonPress, screen, Qt::LeftButton);
}

void moveTo(const Point &screen)
{
    sendMouse(QEvent::MouseMove, screen, Qt::LeftButton);
}

void release(const Point &screen)
{
    sendMouse(QEvent::MouseButtonRelease, screen, Qt::NoButton);
    spin();
}

void tapAt(const Point &screen)
{
    press(screen);
    release(screen);
}

// The screen point of `local` in the view where a touch there reaches the view. The view is
// aimed at as it stands; only when something lies over it does the loop run once (a cover on
// its way out, a window leaving) before it is aimed at again. What came in during that turn
// may have made the view another one: a list's answer that lifts its loading cover and reloads
// hands the found row's cell to another row, whose text it then shows. Such a view is not
// touched (the caller finds it again) rather than touched as a row the test never found.
static std::optional<Point> aim(View *view, std::optional<Point> local)
{
    layoutWindows();
    Point p = screenPoint(view, local);
    if (reaches(view, p))
        return p;
    const QString shown = shownText(view);
    const QPointer<View> found(view);
    layoutAll();
    if (!found || shownText(view) != shown)
        return std::nullopt;
    p = screenPoint(view, local);
    if (reaches(view, p))
        return p;
    return std::nullopt;
}

bool tap(View *view, std::optional<Point> local)
{
    const std::optional<Point> p = aim(view, local);
    if (!p)
        return false;
    tapAt(*p);
    return true;
}

bool longPress(View *view, double seconds)
{
    const std::optional<Point> p = aim(view, std::nullopt);
    if (!p)
        return false;
    press(*p);
    wait(seconds);
    release(*p);
    return true;
}

bool drag(View *view, const Point &from, const Point &to, int steps, double seconds)
{
    const std::optional<Point> start = aim(view, from);
    if (!start)
        return false;
    const Point a = *start;
    const Point b = screenPoint(view, to);
    press(a);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        wait(seconds / steps);
        moveTo(a + (b - a) * (double(i) / steps));
    }
    release(b);
    return true;
}

void activate()
{
    Screen &s = Screen::shared();
    s.show();
    s.activateWindow();
    QApplication::setActiveWindow(&s);
    spin();
}

void typeText(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (focus->testAttribute(Qt::WA_InputMethodEnabled)) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(focus, &e);
    } else {
        for (QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus, &up);
        }
    }
    spin();
}

void pressKey(int qtKey, const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &up);
    spin();
}

void advance(double seconds)
{
    wait(seconds);
    layoutAll();
}

void finishAnimations()
{
    Animator::shared().finishAll();
    spin();
}

void settle()
{
    finishAnimations();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    layoutAll();
    finishAnimations();
}

QString hudText(View *view, bool showingOnly)
{
    QList<ProgressHud *> huds;
    if (view) {
        huds = ProgressHud::allHudsForView(view);
    } else {
        for (View *v : allViews())
            if (auto *hud = qobject_cast<ProgressHud *>(v))
                huds << hud;
    }
    QStringList texts;
    for (ProgressHud *hud : huds) {
        if (hud->isHidden() || (showingOnly && !hud->isShowing()))
            continue;
        for (View *v : allViews(hud)) {
            if (auto *label = qobject_cast<Label *>(v); label && !label->text().isEmpty())
                texts << label->text();
        }
    }
    return texts.join(QLatin1Char('|'));
}

void layoutAll()
{
    spin();
    layoutWindows();
}

Image grab(View *view)
{
    layoutAll();
    if (view)
        return view->snapshot();
    Screen &s = Screen::shared();
    const double scale = Screen::scale();
    QImage img(QSize(int(std::ceil(s.width() * scale)), int(std::ceil(s.height() * scale))),
        QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::black);
    s.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    img.setDevicePixelRatio(1);
    return Image(img, scale);
}

bool savePng(View *view, const QString &path)
{
    return grab(view).savePng(path);
}

}  // namespace ui::test
