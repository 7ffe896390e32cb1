/*
 * Locates the folder of rolled request logs, creating it on demand, and resolves file names inside
 * it.
 */
#include "common/ZQCNLogCacheManager.h"

#include "common/ZQCFFileManagerTool.h"
#include "common/ZQCFLog.h"

#include <QFileInfo>

QString ZQCNLogCacheManager::logStatisticsDirPath()
{
    const QString path = ZQCFFileManagerTool::cachesDir() + u'/' + QString::fromLatin1(kDirName);
    if (!QFileInfo(path).isDir()) {
        // A failed creation is only logged; the path is returned all the same, so a caller learns
        // of the failure when it uses the folder.
        if (!ZQCFFileManagerTool::createDirectory(QString(), path))
            ZQCFLog::error(QStringLiteral("Create log statistics Directory Failed."));
        ZQCFLog::info(QStringLiteral("%@"), path);
    }
    return path;
}

QString ZQCNLogCacheManager::getLogStatisticsWithFileName(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QString path = ZQCFFileManagerTool::getFile(fileName, logStatisticsDirPath());
    ZQCFLog::info(QStringLiteral("log statistics Path:%@"), path);
    return path;
}
