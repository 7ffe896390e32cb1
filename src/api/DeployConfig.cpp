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
#include <QSslConfiguration>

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

// The system's roots, each once. Qt's own list reads every certificate file of the system's
// folders, which on most systems holds each root twice (its own file and the bundle made of
// them all): parsing twice the certificates doubled the preparation of the first connection.
// The distributions' bundle holds every root they trust, local additions included.
QList<QSslCertificate> systemAuthorities()
{
    static const char *const kBundles[] = {
        "/etc/ssl/certs/ca-certificates.crt",  // Debian, Ubuntu, Arch, Gentoo
        "/etc/pki/tls/certs/ca-bundle.crt",  // Fedora, RHEL
        "/etc/ssl/ca-bundle.pem",  // openSUSE
        "/etc/ssl/cert.pem",  // Alpine, the BSDs
    };
    for (const char *bundle : kBundles) {
        const QString path = QString::fromLatin1(bundle);
        if (!QFileInfo(path).isFile())
            continue;
        QList<QSslCertificate> roots = QSslCertificate::fromPath(path, QSsl::Pem);
        if (!roots.isEmpty())
            return roots;
    }
    return QSslConfiguration::systemCaCertificates();
}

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
    // Setting authorities explicitly ends Qt's on-demand loading of the system's roots, so
    // they are named here too: every other host stays verified against them.
    // Each once: a second authority (another deployment) is added to the roots named before.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> trusted;
    QSet<QSslCertificate> seen;
    for (const QList<QSslCertificate> &part :
        {systemAuthorities(), config.caCertificates(), authorities}) {
        for (const QSslCertificate &certificate : part) {
            if (!seen.contains(certificate)) {
                seen.insert(certificate);
                trusted.append(certificate);
            }
        }
    }
    config.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(config);
    sys::HttpClient::noteAddedAuthorities(authorities);
    installed.insert(path);
    sys::logInfo("app", "DeployConfig: trusting the certificate authority in %@", path);
}

void DeployConfig::setOverridesForTesting(const sys::DictionaryPtr &overrides)
{
    QMutexLocker lock(&g_mutex);
    g_overrides = overrides && !overrides->isEmpty() ? overrides->copy() : nullptr;
}
