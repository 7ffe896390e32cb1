// Any object's analytics label: kept on the object (as a property that lives as long as it),
// so a generic tap handler can report which element was tapped without knowing it. A change
// is announced before and after through the shared notifier, as an observation of
// "zqlabelKey".
#pragma once

#include <QObject>
#include <QString>

namespace NSObjectzqlabel {

inline constexpr const char *kZqlabelKey = "zqlabelKey";

// A null text removes the label.
void setZqlabel(QObject *object, const QString &label);
// The label, or a null text.
QString zqlabel(const QObject *object);

class Notifier final : public QObject {
    Q_OBJECT
public:
    static Notifier *shared();

Q_SIGNALS:
    void zqlabelWillChange(QObject *object, const QString &key);
    void zqlabelDidChange(QObject *object, const QString &key);
};

}  // namespace NSObjectzqlabel
