// A button that carries two objects for its action handler to read.
#pragma once

#include "ui/Button.h"

#include <any>
#include <functional>

namespace sys {
class Value;
}

class ZQObjectButton : public ui::Button {
    Q_OBJECT
public:
    using TapAction = std::function<void(ZQObjectButton *sender)>;

    explicit ZQObjectButton(Type type = Type::Custom, ui::View *superview = nullptr);

    std::any object() const { return _object; }
    void setObject(std::any object) { _object = std::move(object); }
    std::any object1() const { return _object1; }
    void setObject1(std::any object) { _object1 = std::move(object); }

    // A tap calls the action with this button while `context` lives. The button of a reused
    // row is wired again for its new item, so the earlier actions of `context` go first.
    void setTapAction(QObject *context, TapAction action);

    // The object when it is a dynamic value; nil for no button or an object of another kind.
    static sys::Value valueObject(const ZQObjectButton *button);

private:
    std::any _object;
    std::any _object1;
};
