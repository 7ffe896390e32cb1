// One object carried by any view, for instance the row of the table a text field sits in.
#pragma once

#include <any>

namespace ui {
class View;
}

namespace UIViewzqpObject {

// Empty when nothing was attached.
std::any zqp_object(const ui::View *view);
void setZqp_object(ui::View *view, std::any object);

}  // namespace UIViewzqpObject
