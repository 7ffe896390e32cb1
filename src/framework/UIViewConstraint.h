// Removal of the layout constraints a view holds itself.
#pragma once

namespace ui {
class View;
}

namespace UIViewConstraint {

// Those of the view itself, not those of its superview.
void zq_removeAllConstrains(ui::View *view);

}  // namespace UIViewConstraint
