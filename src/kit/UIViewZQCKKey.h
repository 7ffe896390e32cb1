// One value the UI kit attaches to any view, kept alive by the view.
#pragma once

#include <QVariant>

namespace ui {
class View;
}

namespace UIViewZQCKKey {

// Invalid (none) until set.
QVariant zqck_key(const ui::View *view);
void setZqck_key(ui::View *view, const QVariant &key);

}  // namespace UIViewZQCKKey
