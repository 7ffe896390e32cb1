#include "api/DeployConfig.h"

#include "sys/Bundle.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"

#include "sys/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>

namespace {

QMutex g_mutex;
sys::DictionaryPtr g_overrides;

QString externalConfigPath()
{
    return qEnvironmentVariable(DeployConfig::kExternalConfigEnvironment);
}

sys::DictionaryPtr configFile()
{
    const QString external = externalConfigPath();
    if (external.isEmpty())
        return sys::Bundle::propertyList(QString::fromLatin1(DeployConfig::kResourceName));
    // The file is read at every look-up, since it may be written anew while the app runs, but
    // parsed (and an unreadable one reported) only when its bytes changed: the IM and payment
    // clients look their hosts up for every request.
    QString error;
    bool changed = false;
    const sys::DictionaryPtr config
        = sys::PropertyList::readFileKeptParsed(external, &error, &changed).dictionary();
    if (config)
        return config;
    if (changed)
        sys::logError(
            "app", "DeployConfig: %@ is not a readable property list: %@", external, error);
    return sys::Dictionary::create(false);
}

}  // namespace

sys::Value DeployConfig::value(const QString &key)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_overrides && g_overrides->contains(key))
            return g_overrides->value(key);
    }
    return configFile()->value(key);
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

bool DeployConfig::isValidPayAppKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9]{16}\\z"));
    return pattern.match(key).hasMatch();
}

namespace {

// A key of the file that must pass `isValid`, registered with the log masker as it is read.
QString secretSetting(
    const char *name, bool (*isValid)(const QString &), const char *shape, QString *registered)
{
    const QString key = DeployConfig::string(QString::fromLatin1(name));
    if (!isValid(key)) {
        sys::logError("app", "DeployConfig: %@ is not %@", QString::fromLatin1(name),
            QString::fromLatin1(shape));
        return QString("");
    }
    // The masker counts registrations, so each distinct key is registered once.
    QMutexLocker lock(&g_mutex);
    if (*registered != key) {
        if (!registered->isEmpty())
            sys::Logger::removeSecret(*registered);
        sys::Logger::addSecret(key);
        *registered = key;
    }
    return key;
}

}  // namespace

QString DeployConfig::appKey()
{
    static QString registered;
    return secretSetting(kAppKeyKey, &isValidAppKey, "eight letters and digits", &registered);
}

QString DeployConfig::payAppKey()
{
    static QString registered;
    return secretSetting(
        kPayAppKeyKey, &isValidPayAppKey, "sixteen letters and digits", &registered);
}

void DeployConfig::installTrustedCertificates()
{
    QString path = string(QString::fromLatin1(kTrustedCAFileKey));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isRelative()) {
        const QString external = externalConfigPath();
        const QString folder
            = external.isEmpty() ? sys::Bundle::resourcePath() : QFileInfo(external).absolutePath();
        path = QDir(folder).filePath(path);
    }
    static QSet<QString> installed;
    QMutexLocker lock(&g_mutex);
    if (installed.contains(path))
        return;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path, QSsl::Pem);
    if (authorities.isEmpty()) {
        sys::logError("app", "DeployConfig: no certificate authority in %@", path);
        return;
    }
    // Only the deployment's own authorities are read here. Naming authorities in the default
    // TLS configuration would end OpenSSL's looking up of the system's roots by the name a
    // server's chain asks for, so that every root of the system would have to be read (the
    // whole bundle, far longer than the start) before the first connection. Connections verify
    // against the system's roots as before, and accept a chain only these verify (HttpClient).
    sys::HttpClient::noteAddedAuthorities(authorities);
    installed.insert(path);
    sys::logInfo("app", "DeployConfig: trusting the certificate authority in %@", path);
}

void DeployConfig::setOverridesForTesting(const sys::DictionaryPtr &overrides)
{
    QMutexLocker lock(&g_mutex);
    g_overrides = overrides && !overrides->isEmpty() ? overrides->copy() : nullptr;
}
