#include "api/DeployConfig.h"

#include "sys/Bundle.h"
#include "sys/Logger.h"

#include <QMutex>
#include <QRegularExpression>

namespace {

QMutex g_mutex;
sys::DictionaryPtr g_overrides;

}  // namespace

sys::Value DeployConfig::value(const QString &key)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_overrides && g_overrides->contains(key))
            return g_overrides->value(key);
    }
    return sys::Bundle::propertyList(QString::fromLatin1(kResourceName))->value(key);
}

QString DeployConfig::string(const QString &key)
{
    return value(key).toString(QString(""));
}

bool DeployConfig::isValidAppKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9]{8}\\z"));
    return pattern.match(key).hasMatch();
}

QString DeployConfig::appKey()
{
    const QString key = string(QString::fromLatin1(kAppKeyKey));
    if (!isValidAppKey(key)) {
        sys::logError("app", "DeployConfig: %@ is not eight letters and digits",
            QString::fromLatin1(kAppKeyKey));
        return QString("");
    }
    // The masker counts registrations, so each distinct key is registered once.
    static QString registered;
    QMutexLocker lock(&g_mutex);
    if (registered != key) {
        if (!registered.isEmpty())
            sys::Logger::removeSecret(registered);
        sys::Logger::addSecret(key);
        registered = key;
    }
    return key;
}

void DeployConfig::setOverridesForTesting(const sys::DictionaryPtr &overrides)
{
    QMutexLocker lock(&g_mutex);
    g_overrides = overrides && !overrides->isEmpty() ? overrides->copy() : nullptr;
}
