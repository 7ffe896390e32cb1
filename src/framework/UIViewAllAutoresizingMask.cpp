/*
 * Turns on all six autoresizing flags of a view in one call, passing them as one combined mask; a
 * null view is ignored.
 */
#include "framework/UIViewAllAutoresizingMask.h"

#include "ui/View.h"

namespace UIViewAllAutoresizingMask {

void setAllAutoresizingMask(ui::View *view)
{
    if (!view)
        return;
    view->setAutoresizingMask(ui::View::kFlexibleLeftMargin | ui::View::kFlexibleWidth
        | ui::View::kFlexibleRightMargin | ui::View::kFlexibleTopMargin | ui::View::kFlexibleHeight
        | ui::View::kFlexibleBottomMargin);
}

}  // namespace UIViewAllAutoresizingMask
