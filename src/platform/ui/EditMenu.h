// The edit menu ("复制", "粘贴" and friends): a dark bar of buttons over a text selection.
#pragma once

#include "ui/View.h"

#include <QStringList>

#include <functional>

namespace ui {

class Button;

class EditMenu : public View {
    Q_OBJECT
public:
    // Shows the menu in `target`'s window over `targetRect` (target coordinates), replacing a
    // menu already shown; `action` runs with the chosen item while `context` lives, and the
    // menu hides. Null when the target has no window or there are no items.
    static EditMenu *show(View *target, const Rect &targetRect, const QStringList &items,
        QObject *context, std::function<void(const QString &)> action);
    static void hide();
    static EditMenu *visible();

    QStringList items() const { return _items; }
    Button *buttonForItem(const QString &item) const;

private:
    EditMenu(
        const QStringList &items, QObject *context, std::function<void(const QString &)> action);
    void choose(const QString &item);

    QStringList _items;
    QList<Button *> _buttons;
    QPointer<QObject> _context;
    std::function<void(const QString &)> _action;
};

}  // namespace ui
