/*
 * Keeps the value as a named property of the view; a null view reads as an invalid QVariant and
 * ignores writes.
 */
#include "kit/UIViewZQCKKey.h"

#include "ui/View.h"

namespace UIViewZQCKKey {

namespace {
// Reader and writer must use the same name, or a stored value is never found.
const char *const kZqckKeyProperty = "zqck_key";
}

QVariant zqck_key(const ui::View *view)
{
    return view ? view->property(kZqckKeyProperty) : QVariant();
}

void setZqck_key(ui::View *view, const QVariant &key)
{
    if (view)
        view->setProperty(kZqckKeyProperty, key);
}

}  // namespace UIViewZQCKKey
