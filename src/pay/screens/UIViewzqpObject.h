// One value of any kind kept on a view (a model a control or cell stands for), released with
// the view.
#pragma once

#include <QVariant>

namespace ui {
class View;
}

namespace UIViewzqpObject {

// An invalid value when none is kept or there is no view.
QVariant zqp_object(const ui::View *view);
// An invalid value takes the kept one off.
void setZqp_object(ui::View *view, const QVariant &object);

}  // namespace UIViewzqpObject
