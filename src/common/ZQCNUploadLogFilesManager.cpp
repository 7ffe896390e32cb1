/*
 * Sends the log files of a folder to a configured endpoint and removes them afterwards. A
 * network-type report triggers a check, which walks the folder and hands candidates to the upload
 * method; that one deletes an empty file or starts a multipart call. A list of running paths links
 * both ends: the check adds a path, the call's success or failure block takes it out, and checks
 * in between skip it.
 */
#include "common/ZQCNUploadLogFilesManager.h"

#include "common/ZQCFFileManagerTool.h"
#include "common/ZQCFLog.h"
#include "common/ZQCNLogCacheManager.h"
#include "common/ZQCNNetworkUtil.h"
#include "sys/Bundle.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

ZQCNUploadLogFilesManager *ZQCNUploadLogFilesManager::sharedInstance()
{
    return sys::Singleton<ZQCNUploadLogFilesManager>::instance();
}

ZQCNUploadLogFilesManager::ZQCNUploadLogFilesManager()
{
    _serviceUrl = sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(kServiceUrlInfoKey))
                      .toString();
    setUploadToken(
        sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(kTokenInfoKey)).toString());
    // Reports that repeat the last type arrive too, so files that waited or failed get another
    // chance.
    connect(ZQCNNetworkUtil::sharedInstance(), &ZQCNNetworkUtil::networkStrChanged, this,
        [this] { checkAndStartUploadWithDirPath(ZQCNLogCacheManager::logStatisticsDirPath()); });
}

ZQCNUploadLogFilesManager::~ZQCNUploadLogFilesManager()
{
    sys::Logger::removeSecret(_uploadToken);
}

void ZQCNUploadLogFilesManager::setUploadToken(const QString &token)
{
    // The old token must be unregistered before the assignment, while it is still known.
    sys::Logger::removeSecret(_uploadToken);
    _uploadToken = token;
    sys::Logger::addSecret(token);
}

QString ZQCNUploadLogFilesManager::uploadUrl() const
{
    QString base = _serviceUrl.trimmed();
    if (base.isEmpty())
        return QString();
    // Without a scheme, QUrl would read a bare host as a relative path and the scheme test below
    // would refuse it.
    if (!base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    const QUrl url(base);
    // The file carries the user's network history and the token: never in the clear.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QString();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QString::fromLatin1(kUploadPath);
}

void ZQCNUploadLogFilesManager::checkAndStartUploadWithDirPath(const QString &dirPath)
{
    if (dirPath.isEmpty()) {
        ZQCFLog::error(QStringLiteral("请输入正确的目录路径"));
        return;
    }
    int started = 0;
    for (const QString &path : ZQCFFileManagerTool::filePathsWithDirPath(dirPath)) {
        if (started >= kMaxUploadsPerCheck)
            break;
        // The suffix is what follows the last dot, compared case-sensitively: "a.1.txt" passes,
        // "a.TXT" does not.
        if (QFileInfo(path).suffix() != QLatin1String("txt") || _uploadFiles.contains(path))
            continue;
        if (!uploadFileWithFilePath(path))
            continue;
        // A deleted empty file uses up a place too, a refused file does not. With files of 0, 5
        // and 5 bytes on Wi-Fi and valid settings, the first two are handled and the third waits
        // for another check.
        ++started;
        // An empty file was deleted, not sent: nothing will ever take it out of the list.
        if (QFileInfo::exists(path))
            _uploadFiles.append(path);
    }
}

bool ZQCNUploadLogFilesManager::uploadFileWithFilePath(const QString &filePath)
{
    if (filePath.isEmpty())
        return false;
    // Comes before the network test because deleting needs neither Wi-Fi nor settings.
    if (ZQCFFileManagerTool::fileSizeAtPath(filePath) == 0) {
        ZQCFFileManagerTool::deleteFile(QString(), filePath);
        return true;
    }
    ZQCNNetworkUtil *executor = ZQCNNetworkUtil::sharedInstance();
    if (executor->networkStr() != QLatin1String(ZQCNNetworkUtil::kNetworkWiFi))
        return false;
    const QString url = uploadUrl();
    if (url.isEmpty() || _uploadToken.isEmpty()) {
        ZQCFLog::warn(QStringLiteral("log files wait: no https upload URL or no upload token"));
        return false;
    }
    auto params = ZQCNRequestParams::initWithUrl(url, ZQCNRequestParams::kMethodPost);
    params->appendPostParamValue(_uploadToken, QString::fromLatin1(kTokenField));
    params->appendFile(filePath, QString::fromLatin1(kFileMimeType), QFileInfo(filePath).fileName(),
        QString::fromLatin1(kFileField));
    // The call is cancelled with this object, its context; the weak pointer also keeps the blocks
    // from touching a destroyed manager.
    QPointer<ZQCNUploadLogFilesManager> guard(this);
    executor->doUploadResource(
        params,
        [guard, filePath](
            const sys::Value &, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            ZQCFFileManagerTool::deleteFile(QString(), filePath);
            if (guard)
                guard->_uploadFiles.removeAll(filePath);
        },
        [guard, filePath](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            ZQCFLog::error(QStringLiteral("upload error file11:%@"), filePath);
            ZQCFLog::debug(QStringLiteral("log upload failed: %@"), error.description());
            // The file stays on disk, and dropping its path lets a later check send it again; the
            // params keep their default of zero retries.
            if (guard)
                guard->_uploadFiles.removeAll(filePath);
        },
        nullptr, nullptr, this);
    return true;
}
