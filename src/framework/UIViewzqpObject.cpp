/*
 * Reads and writes one std::any on a view under a single shared key; a null view reads as empty
 * and ignores writes.
 */
#include "framework/UIViewzqpObject.h"

#include "ui/View.h"

namespace UIViewzqpObject {

namespace {
const QString kZqpObjectKey = QStringLiteral("zqp_object");
}

std::any zqp_object(const ui::View *view)
{
    return view ? view->attachedObject(kZqpObjectKey) : std::any();
}

void setZqp_object(ui::View *view, std::any object)
{
    if (view)
        view->setAttachedObject(kZqpObjectKey, std::move(object));
}

}  // namespace UIViewzqpObject
