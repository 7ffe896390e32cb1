/*
 * Builds the paths of the chat cache, makes up names for new image and voice files, and finds
 * files that are already there. Requests for an absolute path go through one folder helper that
 * first makes the root, Images and Audio folders, so merely asking for a path can touch the disk.
 * Joining a name to a folder does not check the name; the lookups of existing files do, and they
 * also confirm where the file really lies.
 */
#include "chat/core/ZQChatFileCacheManager.h"

#include "common/ZQCFFileManagerTool.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace {

// Seconds between 1970 and the reference date 2001-01-01.
constexpr double kZQChatFileCacheReferenceOffset = 978307200.0;

// An empty name gives null, since joining it would yield the folder itself with a trailing slash,
// which a caller could take for a file.
QString zqChatFileCacheJoin(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + name;
}

// The root, images and voice folders exist before any path of the class is handed out (checked
// each time: the app home of a test run can move).
void zqChatFileCacheEnsureFolders()
{
    const QString root = ZQCFFileManagerTool::cachesDir() + QStringLiteral("/Chat");
    // The root needs no call of its own, because createDir makes missing parents too.
    ZQChatFileCacheManager::createDir(root + QStringLiteral("/Images"));
    ZQChatFileCacheManager::createDir(root + QStringLiteral("/Audio"));
}

QString zqChatFileCacheFolder(const QString &sub)
{
    zqChatFileCacheEnsureFolders();
    const QString root = ZQCFFileManagerTool::cachesDir() + QStringLiteral("/Chat");
    return sub.isEmpty() ? root : root + QLatin1Char('/') + sub;
}

// Only the last part of the caches path goes in, so a stored value still fits after the folders
// above it have moved. With caches at /x/Caches, a.jpg in Images gives /Caches/Chat/Images/a.jpg.
// The single arg call with three values matters: chained calls would substitute again inside a
// name that contains %1.
QString zqChatFileCacheRelative(const QString &folder, const QString &name)
{
    return QStringLiteral("/%1/Chat/%2/%3")
        .arg(QFileInfo(ZQCFFileManagerTool::cachesDir()).fileName(), folder, name);
}

QString zqChatFileCacheNewName(const QString &prefix, const QString &extension)
{
    // Milliseconds alone repeat within a millisecond; the counter keeps names apart.
    static std::atomic<qint64> counter{0};
    // The clock counts from 1970, so the offset comes off before scaling: 978307201.5 seconds
    // become 1500.
    const auto ms = qint64((sys::Clock::now() - kZQChatFileCacheReferenceOffset) * 1000.0);
    // The counter is raised before use and shared by image and voice names. If the first name of
    // the process is an image made at 1500, it is image_1500_1.jpg.
    return QStringLiteral("%1_%2_%3.%4").arg(prefix).arg(ms).arg(++counter).arg(extension);
}

QString zqChatFileCacheExisting(const QString &folder, const QString &name)
{
    if (!ZQChatFileCacheManager::isCacheFileName(name))
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    const QFileInfo info(path);
    // The existence test follows links, so a link whose target is gone counts as missing.
    if (!info.exists() || info.isDir())
        return QString();
    // Both sides are made canonical, since the caches path may itself run through a link and a
    // plain comparison would then reject files that belong here. The root must not be empty, or
    // the prefix would be a lone slash that matches any absolute path. The slash added after the
    // root keeps a sibling folder such as Chat2 from passing as Chat.
    const QString root = QFileInfo(ZQChatFileCacheManager::chatRootPath()).canonicalFilePath();
    const QString resolved = info.canonicalFilePath();
    if (root.isEmpty() || !resolved.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

}  // namespace

QString ZQChatFileCacheManager::chatRootPath()
{
    return zqChatFileCacheFolder(QString());
}

QString ZQChatFileCacheManager::chatImagesPath()
{
    return zqChatFileCacheFolder(QStringLiteral("Images"));
}

QString ZQChatFileCacheManager::chatAudiosPath()
{
    return zqChatFileCacheFolder(QStringLiteral("Audio"));
}

QString ZQChatFileCacheManager::chatUploadFilePath()
{
    return zqChatFileCacheFolder(QStringLiteral("UploadFile"));
}

QString ZQChatFileCacheManager::chatDownloadFilePath()
{
    return zqChatFileCacheFolder(QStringLiteral("DownloadFile"));
}

QString ZQChatFileCacheManager::chatGroupFilePath()
{
    return zqChatFileCacheFolder(QStringLiteral("GroupFile"));
}

QString ZQChatFileCacheManager::imageCachePathWithName(const QString &name)
{
    return zqChatFileCacheJoin(chatImagesPath(), name);
}

QString ZQChatFileCacheManager::audioCachePathWithName(const QString &name)
{
    return zqChatFileCacheJoin(chatAudiosPath(), name);
}

QString ZQChatFileCacheManager::uploadFileCachePathwithName(const QString &name)
{
    return zqChatFileCacheJoin(chatUploadFilePath(), name);
}

QString ZQChatFileCacheManager::downloadFileCacherPathWithName(const QString &name)
{
    return zqChatFileCacheJoin(chatDownloadFilePath(), name);
}

QString ZQChatFileCacheManager::groupFileCachePathWithName(const QString &name)
{
    return zqChatFileCacheJoin(chatGroupFilePath(), name);
}

QString ZQChatFileCacheManager::imageCacheRelativePathWithName(const QString &name)
{
    return zqChatFileCacheRelative(QStringLiteral("Images"), name);
}

QString ZQChatFileCacheManager::audioCacheRelativePathWithName(const QString &name)
{
    return zqChatFileCacheRelative(QStringLiteral("Audio"), name);
}

QString ZQChatFileCacheManager::generateJpgImageName()
{
    return zqChatFileCacheNewName(QStringLiteral("image"), QStringLiteral("jpg"));
}

QString ZQChatFileCacheManager::generateMp3AudioName()
{
    return zqChatFileCacheNewName(QStringLiteral("audio"), QStringLiteral("mp3"));
}

bool ZQChatFileCacheManager::isCacheFileName(const QString &name)
{
    // Both kinds of separator are refused on every platform. Dots within a name are allowed:
    // a..b.jpg passes, while ".." alone does not.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString ZQChatFileCacheManager::existingImageFileWithName(const QString &name)
{
    return zqChatFileCacheExisting(chatImagesPath(), name);
}

QString ZQChatFileCacheManager::existingAudioFileWithName(const QString &name)
{
    return zqChatFileCacheExisting(chatAudiosPath(), name);
}

void ZQChatFileCacheManager::createDir(const QString &path)
{
    // A plain file at the path also counts as existing; it is left alone and no folder is made.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    QDir().mkpath(path);
}
