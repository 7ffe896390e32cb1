/*
 * Appends request records to the current log file and rolls that file into the upload folder. Each
 * write creates the file if needed, appends the line and then checks size and day, so the record
 * that triggers a roll travels with the rolled file. A roll copies the file, notifies the uploader
 * and deletes the source, after which the next record starts a new file. The creation time kept in
 * memory decides whether the file counts as today's.
 */
#include "common/ZQCNLogStatisticsUtil.h"

#include "common/NSDateZQCF.h"
#include "common/ZQCFFileManagerTool.h"
#include "common/ZQCFLog.h"
#include "common/ZQCNLogCacheManager.h"
#include "common/ZQCNLogStatisticsModel.h"
#include "common/ZQCNUploadLogFilesManager.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Singleton.h"

#include <QFile>

namespace {

constexpr double kMiB = 1048576.0;

double sizeInMiB(const QString &path)
{
    return double(ZQCFFileManagerTool::fileSizeAtPath(path)) / kMiB;
}

}  // namespace

ZQCNLogStatisticsUtil *ZQCNLogStatisticsUtil::sharedInstance()
{
    return sys::Singleton<ZQCNLogStatisticsUtil>::instance();
}

QString ZQCNLogStatisticsUtil::currentWritePath() const
{
    return ZQCFFileManagerTool::cachesDir() + u'/' + QString::fromLatin1(kCurrentFileName);
}

QString ZQCNLogStatisticsUtil::txtFileNameFromCurrentDate() const
{
    sys::DateFormatter formatter;
    // Digits and separators stay ASCII whatever the device's language.
    formatter.setLocaleId(QStringLiteral("en_US_POSIX"));
    formatter.setDateFormat(QString::fromLatin1(kRolledFileDateFormat));
    return QStringLiteral("%1.%2").arg(
        formatter.stringFromDate(sys::Clock::now()), QString::fromLatin1(kRolledFileExtension));
}

bool ZQCNLogStatisticsUtil::writeLogWithModel(const ZQCNLogStatisticsModel &model)
{
    const QByteArray line = model.keyValueLogStr().toUtf8();
    const QString path = currentWritePath();
    if (!ZQCFFileManagerTool::isFileExisted(QString(), path)) {
        if (!ZQCFFileManagerTool::createFile(QString(), path))
            return false;
        // Set only on creation, so the day check measures the age of the file, not of its last
        // record.
        _date = sys::Clock::now();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        ZQCFLog::error(QStringLiteral("打开文件失败"));
        return false;
    }
    // A short write counts as a failure, though the part that was written stays in the file.
    const bool written = file.write(line) == line.size();
    file.close();
    if (!written) {
        ZQCFLog::error(QStringLiteral("打开文件失败"));
        return false;
    }
    // `date` lives in memory only: a file left by an earlier run is rolled at its first record.
    const bool stale = !_date || !NSDateZQCF::zqcf_isToday(*_date);
    // A file of 2.5 MiB or more rolls on any day, a smaller one only when stale. If the copy
    // fails, the condition still holds and the next record tries again.
    if (sizeInMiB(path) >= kRollSizeMiB || stale) {
        // Measured before the call, because an oversized file is deleted there and could not be
        // measured afterwards.
        const bool oversized = sizeInMiB(path) > kMaxUploadSizeMiB;
        // A failed copy keeps the file, and with it the line; only a dropped file loses it.
        if (!copyToUploadWithSourcePath(path) && oversized)
            return false;
    }
    return true;
}

bool ZQCNLogStatisticsUtil::copyToUploadWithSourcePath(const QString &sourcePath)
{
    if (sourcePath.isEmpty() || ZQCFFileManagerTool::fileSizeAtPath(sourcePath) == 0)
        return false;
    if (sizeInMiB(sourcePath) > kMaxUploadSizeMiB) {
        ZQCFFileManagerTool::deleteFile(QString(), sourcePath);
        ZQCFLog::warn(QStringLiteral("log file over the upload size dropped: %@"), sourcePath);
        return false;
    }
    const QString dir = ZQCNLogCacheManager::logStatisticsDirPath();
    const QString target
        = ZQCNLogCacheManager::getLogStatisticsWithFileName(txtFileNameFromCurrentDate());
    QFile source(sourcePath);
    // QFile::copy() does not overwrite, so an existing target of the same name makes the roll fail
    // and keeps the source.
    if (target.isEmpty() || !source.copy(target)) {
        ZQCFLog::error(QStringLiteral("copy失败 error:%@"), source.errorString());
        return false;
    }
    ZQCNUploadLogFilesManager::sharedInstance()->checkAndStartUploadWithDirPath(dir);
    // Deleted only after the copy succeeded, so a failed roll loses no records.
    ZQCFFileManagerTool::deleteFile(QString(), sourcePath);
    return true;
}
