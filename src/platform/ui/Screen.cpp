#include "ui/Screen.h"

#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Touch.h"
#include "ui/Window.h"

#include <QMouseEvent>

#include <algorithm>

namespace ui {

namespace {
std::optional<Size> g_size;  // unset: the device profile's screen
}  // namespace

Screen &Screen::shared()
{
    static QPointer<Screen> screen;
    if (!screen)
        screen = new Screen;
    return *screen;
}

Screen::Screen()
{
    setWindowTitle(QStringLiteral("Orbilo"));
    setFixedSize(QSizeF(size()).toSize());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // The keyboard follows the focus of text inputs on this screen from the start.
    Keyboard::shared();
}

Size Screen::size()
{
    if (g_size)
        return *g_size;
    const QSizeF s = sys::Device::current().screenSize();
    return s.isEmpty() ? Size(375, 667) : s;
}

void Screen::setSize(const Size &size)
{
    g_size = size;
    shared().setFixedSize(QSizeF(size).toSize());
}

double Screen::scale()
{
    return Image::deviceScale();
}

void Screen::setScale(double scale)
{
    Image::setDeviceScale(scale);
}

double Screen::keyboardHeight()
{
    // The platform's English keyboard: 216 points on phones up to 375 wide, 226 beyond, 264
    // on tablets.
    const double w = size().width();
    return w >= 768 ? 264 : w > 375 ? 226 : 216;
}

QList<Window *> Screen::windowsByLevel() const
{
    QList<Window *> out;
    for (QObject *o : children())
        if (auto *w = qobject_cast<Window *>(o))
            out << w;
    // Same level: the one made visible later lies above.
    std::stable_sort(out.begin(), out.end(), [](Window *a, Window *b) {
        if (a->windowLevel() != b->windowLevel())
            return a->windowLevel() < b->windowLevel();
        return a->order() < b->order();
    });
    return out;
}

void Screen::restackWindows()
{
    for (Window *w : windowsByLevel())
        w->raise();
}

void Screen::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        TouchDispatcher::shared().press(e->position());
}

void Screen::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        TouchDispatcher::shared().move(e->position());
}

void Screen::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        TouchDispatcher::shared().release(e->position());
}

void Screen::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt reports the second press of a double click here; it is an ordinary press to touches.
    mousePressEvent(e);
}

}  // namespace ui
