/*
 * Builds the local path for each copy of a group file and tells whether a kept copy exists. The
 * per-copy functions only choose a folder, a key and an extension; pathInFolder does the joining
 * and checking for them, and an empty result means there is no usable path.
 */
#include "contacts/GroupFileLocalCache.h"

#include "contacts/IMFileUploadInfo.h"

#include "chat/core/IMLinshiTool.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "im/core/GroupDetail.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace GroupFileLocalCache {

QString safeExtension(const QString &type)
{
    // A type such as "tar.gz" fails on its dot and an empty type on its length, so both become the
    // fallback.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    return safe.match(type).hasMatch() ? type : kFallbackExtension;
}

QString pathInFolder(const QString &folder, const QString &key, const QString &ext)
{
    if (folder.isEmpty())
        return QString();
    const QString dir = QDir::cleanPath(folder);
    const QString name
        = IMLinshiTool::getStringWithStringByMD5(key) + QLatin1Char('.') + safeExtension(ext);
    const QString path = QDir::cleanPath(dir + QLatin1Char('/') + name);
    // The name is fixed hex and a checked extension, so this holds; it stays as the last word
    // in case either rule ever loosens.
    if (QFileInfo(path).absolutePath() != QFileInfo(dir).absoluteFilePath())
        return QString();
    return path;
}

QString uploadCopyPath(const IMFileUploadInfo &info)
{
    return pathInFolder(
        ZQChatFileCacheManager::chatUploadFilePath(), info.filePath, info.attachment);
}

QString downloadTargetPath(const GroupFile &file)
{
    return pathInFolder(
        ZQChatFileCacheManager::chatDownloadFilePath(), file.file_url, file.file_type);
}

QString keptCopyPath(const GroupFile &file)
{
    // Same key and extension as downloadTargetPath, so a file has the same name in both folders.
    return pathInFolder(ZQChatFileCacheManager::chatGroupFilePath(), file.file_url, file.file_type);
}

bool isKept(const GroupFile &file)
{
    const QString path = keptCopyPath(file);
    // Only presence is checked, not size or content.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace GroupFileLocalCache
