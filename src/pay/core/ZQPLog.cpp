/*
 * Keeps a mutex-guarded set of the secrets already handed to the logger, so concurrent or repeated
 * calls register no value twice.
 */
#include "pay/core/ZQPLog.h"

#include <QMutex>
#include <QSet>

namespace ZQPLog {

void maskSecret(const QString &secret)
{
    static QMutex mutex;
    static QSet<QString> masked;
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&mutex);
    if (!masked.contains(secret)) {
        masked.insert(secret);
        sys::Logger::addSecret(secret);
    }
}

}  // namespace ZQPLog
