// A button that carries two objects for its action handler to read.
#pragma once

#include "ui/Button.h"

#include <any>

class ZQObjectButton : public ui::Button {
    Q_OBJECT
public:
    explicit ZQObjectButton(Type type = Type::Custom, ui::View *superview = nullptr);

    std::any object() const { return _object; }
    void setObject(std::any object) { _object = std::move(object); }
    std::any object1() const { return _object1; }
    void setObject1(std::any object) { _object1 = std::move(object); }

private:
    std::any _object;
    std::any _object1;
};
