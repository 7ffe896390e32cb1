/*
 * Clears the constraints of one view; a null view is ignored.
 */
#include "framework/UIViewConstraint.h"

#include "ui/View.h"

namespace UIViewConstraint {

void zq_removeAllConstrains(ui::View *view)
{
    if (view)
        view->removeConstraints();
}

}  // namespace UIViewConstraint
