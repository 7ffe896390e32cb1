// The deployment's property lists: the environment file "env.plist" in Documents (read at start,
// rewritten on a change) and the configuration that $ORBILO_DEPLOY_CONFIG names, with the
// values read from it: hosts, the request-signing key and the IM addresses. The environment
// always reads as one of the four, the signing key is refused unless well-formed, and an IM
// base URL is https with a host or nothing.
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "fuzz/FuzzSupport.h"
#include "im/core/NetWorkTool.h"
#include "im/core/ZQIMSocketEngine.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/PropertyList.h"
#include "sys/Singleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Held for the whole run (the leak checker counts an object only a lost local pointed to). In
// memory: every input writes the environment file, and on a disk each write waits for it.
std::unique_ptr<QTemporaryDir> g_home;
QString g_fuzzedConfig;
QString g_plainConfig;

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

void useConfig(const QString &path)
{
    qputenv(DeployConfig::kExternalConfigEnvironment, QFile::encodeName(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    g_home = fuzzsupport::memoryFolder();
    sys::AppHome::setRoot(g_home->path());
    g_fuzzedConfig = g_home->filePath(QStringLiteral("fuzzed.plist"));
    // The environment file is read with a configuration without a certificate file, so no
    // input names a file to read.
    g_plainConfig = g_home->filePath(QStringLiteral("plain.plist"));
    writeBytes(g_plainConfig, sys::PropertyList::write(sys::Value(sys::Dictionary::create())));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);

    // The environment file as the app finds it at start, then a change written back.
    useConfig(g_plainConfig);
    sys::FileWriteQueue::shared().drain();
    writeBytes(
        QDir(sys::AppHome::documents()).filePath(QString::fromLatin1(ZQDeployEnv::kFileName)),
        bytes);
    sys::Singleton<ZQDeployEnv>::reset();
    ZQDeployEnv *env = ZQDeployEnv::sharedInstance();
    FUZZ_CHECK(env->data() != nullptr);
    const qint64 type = env->envType();
    FUZZ_CHECK(type >= ZQDeployEnv::kEnvTest && type <= ZQDeployEnv::kEnvDevelopment);
    const qint64 wanted = size > 0 ? qint64(data[0]) - 2 : 0;
    env->setEnvType(wanted);
    FUZZ_CHECK(env->envType() == (wanted >= 0 && wanted <= 3 ? wanted : 2));

    // The deployment's configuration from the same bytes.
    writeBytes(g_fuzzedConfig, bytes);
    useConfig(g_fuzzedConfig);
    for (const char *key : {DeployConfig::kHostIApiKey, DeployConfig::kHostOrgApiKey,
             DeployConfig::kHostIMProductionKey, DeployConfig::kTrustedCAFileKey}) {
        (void)DeployConfig::value(QString::fromLatin1(key));
        (void)DeployConfig::string(QString::fromLatin1(key));
    }
    const QString appKey = DeployConfig::appKey();
    FUZZ_CHECK(appKey.isEmpty() || DeployConfig::isValidAppKey(appKey));
    for (qint64 mode = -1; mode <= 3; ++mode) {
        const QString base = NetWorkTool::baseUrlForDebugMode(mode);
        if (!base.isEmpty()) {
            const QUrl url(base, QUrl::StrictMode);
            FUZZ_CHECK(url.isValid() && url.scheme() == QLatin1String("https"));
            FUZZ_CHECK(!url.host().isEmpty());
        }
        (void)ZQIMSocketEngine::socketAddressForDebugMode(mode);
    }
    return 0;
}
