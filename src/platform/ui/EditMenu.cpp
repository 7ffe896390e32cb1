/*
 * Builds a row of buttons, places it over a rectangle in a window and passes the tapped item's
 * text to a callback. One static guarded pointer holds the menu on screen, so show() first hides
 * the previous one and hide() needs no instance. A tap goes through choose(), which takes the menu
 * down before it runs the action.
 */
#include "ui/EditMenu.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kHeight = 36;
constexpr double kMenuPadding = 12;

QPointer<EditMenu> &shown()
{
    static QPointer<EditMenu> menu;
    return menu;
}
}  // namespace

EditMenu::EditMenu(
    const QStringList &items, QObject *context, std::function<void(const QString &)> action)
    : _items(items), _context(context), _action(std::move(action))
{
    setObjectName(QStringLiteral("EditMenu"));
    setBackgroundColor(Color::rgb(34, 34, 34, 0.95));
    setCornerRadius(6);
    setClipsToBounds(true);
    double x = 0;
    for (const QString &item : items) {
        auto *b = new Button(Button::Type::Custom, this);
        b->setTitle(item);
        b->setTitleColor(Color::whiteColor());
        b->titleLabel()->setFont(Font::system(14));
        const double w = lineWidth(item, Font::system(14)) + 2 * kMenuPadding;
        b->setFrame(Rect(x, 0, w, kHeight));
        b->addTarget(
            this, [this, item](Control *) { choose(item); }, Control::kTouchUpInside);
        _buttons.append(b);
        x += w;
    }
    setFrame(Rect(0, 0, x, kHeight));
}

EditMenu *EditMenu::show(View *target, const Rect &targetRect, const QStringList &items,
    QObject *context, std::function<void(const QString &)> action)
{
    hide();
    Window *window = target ? target->window() : nullptr;
    if (!window || items.isEmpty())
        return nullptr;
    auto *menu = new EditMenu(items, context, std::move(action));
    const Rect inWindow = target->convertRectTo(targetRect, nullptr);
    double x = inWindow.center().x() - menu->width() / 2;
    // The inner qMax keeps the upper bound from falling below 4, so a menu wider than the window
    // starts at 4.
    x = qBound(4.0, x, qMax(4.0, window->width() - menu->width() - 4));
    double y = inWindow.top() - kHeight - 8;
    // A target whose top is at 50 gives 50 - 36 - 8 = 6, so the menu goes below it instead.
    if (y < 20)
        y = inWindow.bottom() + 8;
    menu->setFrame(Rect(x, y, menu->width(), kHeight));
    window->addSubview(menu);
    shown() = menu;
    return menu;
}

void EditMenu::hide()
{
    if (EditMenu *menu = shown()) {
        shown() = nullptr;
        menu->removeFromSuperview();
        // Deletion is deferred because the tapped button, a child of the menu, may still be
        // running its handler.
        menu->deleteLater();
    }
}

EditMenu *EditMenu::visible()
{
    return shown();
}

Button *EditMenu::buttonForItem(const QString &item) const
{
    const int i = int(_items.indexOf(item));
    return i < 0 ? nullptr : _buttons.at(i);
}

void EditMenu::choose(const QString &item)
{
    // Local copies, so that the call does not depend on the menu after hide().
    QPointer<QObject> context = _context;
    auto action = _action;
    hide();
    if (context && action)
        action(item);
}

}  // namespace ui
