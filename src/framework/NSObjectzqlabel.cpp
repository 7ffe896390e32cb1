#include "framework/NSObjectzqlabel.h"

#include "sys/Singleton.h"

#include <QVariant>

namespace NSObjectzqlabel {

namespace {
// The property the label is kept under; a name of our own, so no Qt property is shadowed.
constexpr const char *kZqlabelProperty = "_zqlabel";
}  // namespace

Notifier *Notifier::shared()
{
    return sys::Singleton<Notifier>::instance();
}

void setZqlabel(QObject *object, const QString &label)
{
    if (!object)
        return;
    const QString key = QLatin1String(kZqlabelKey);
    Q_EMIT Notifier::shared()->zqlabelWillChange(object, key);
    object->setProperty(kZqlabelProperty, label.isNull() ? QVariant() : QVariant(label));
    Q_EMIT Notifier::shared()->zqlabelDidChange(object, key);
}

QString zqlabel(const QObject *object)
{
    if (!object)
        return QString();
    const QVariant value = object->property(kZqlabelProperty);
    return value.isValid() ? value.toString() : QString();
}

}  // namespace NSObjectzqlabel
