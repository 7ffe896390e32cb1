/*
 * Keeps a QVariant on a view under one fixed key that the getter and the setter share.
 */
#include "pay/screens/UIViewzqpObject.h"

#include "ui/View.h"

namespace UIViewzqpObject {

namespace {

const QString kZqpObjectKey = QStringLiteral("zqp_object");

}  // namespace

QVariant zqp_object(const ui::View *view)
{
    if (!view)
        return QVariant();
    const std::any kept = view->attachedObject(kZqpObjectKey);
    // The pointer form of any_cast gives null instead of throwing when no QVariant is kept.
    const QVariant *value = std::any_cast<QVariant>(&kept);
    return value ? *value : QVariant();
}

void setZqp_object(ui::View *view, const QVariant &object)
{
    if (view)
        view->setAttachedObject(kZqpObjectKey, object);
}

}  // namespace UIViewzqpObject
