/*
 * Wires a tap to an action that receives the button, and reads the carried object back as a
 * dynamic value.
 */
#include "framework/ZQObjectButton.h"

#include "sys/Value.h"

#include <QPointer>

ZQObjectButton::ZQObjectButton(Type type, ui::View *superview) : ui::Button(type, superview) { }

void ZQObjectButton::setTapAction(QObject *context, TapAction action)
{
    removeTarget(context);
    QPointer<ZQObjectButton> sender(this);
    addTarget(
        context,
        [sender, action = std::move(action)](ui::Control *) {
            if (sender && action)
                action(sender);
        },
        ui::Control::kTouchUpInside);
}

sys::Value ZQObjectButton::valueObject(const ZQObjectButton *button)
{
    if (!button)
        return sys::Value();
    const std::any object = button->object();
    // The pointer form of any_cast gives null, not an exception, for an empty slot or another
    // type.
    const auto *value = std::any_cast<sys::Value>(&object);
    return value ? *value : sys::Value();
}
