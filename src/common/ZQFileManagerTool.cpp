/*
 * Names the app's standard folders and does small file operations on full paths. Existence is
 * judged by itemExists, which also sees dangling links, and deletion passes through
 * removableInsideHome before anything is removed. deleteFilesWithDirPath builds on
 * filePathsWithDirPath and deleteFile, so the home check is made for each entry again. Sizes come
 * from lstat, one item at a time, and are summed in bytes before the conversion to megabytes.
 */
#include "common/ZQFileManagerTool.h"

#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/Logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr const char *kFileLog = "common";
constexpr double kFileBytesPerMegabyte = 1048576.0;

// Something is there, a dangling link included.
bool itemExists(const QString &path)
{
    // exists() follows a link and is false when its target is missing; isSymLink() catches that
    // case.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removal is allowed only strictly inside the app home; the parent folder is resolved, not the
// item, so a link inside the home that points outside is removed as a link.
bool removableInsideHome(const QString &path)
{
    // The path is made absolute and its ".." parts are folded before the parent is taken. For
    // example "home/tmp/../../x" becomes an item beside the home folder, and it is that item's
    // parent which is tested.
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString name = info.fileName();
    // The file system root has an empty name here and is refused.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return sys::AppHome::contains(info.absolutePath());
}

}  // namespace

QString ZQFileManagerTool::homeDir()
{
    return sys::AppHome::root();
}

QString ZQFileManagerTool::appDir()
{
    return sys::AppHome::root() + QStringLiteral("/Applications");
}

QString ZQFileManagerTool::docDir()
{
    return sys::AppHome::documents();
}

QString ZQFileManagerTool::libraryDir()
{
    return sys::AppHome::library();
}

QString ZQFileManagerTool::libPrefDir()
{
    return sys::AppHome::library() + QStringLiteral("/Preference");
}

QString ZQFileManagerTool::cachesDir()
{
    return sys::AppHome::caches();
}

QString ZQFileManagerTool::tmpDir()
{
    return sys::AppHome::tmp() + u'/';
}

bool ZQFileManagerTool::isFileExisted(const QString &, const QString &path)
{
    return !path.isEmpty() && itemExists(path);
}

bool ZQFileManagerTool::createFile(const QString &, const QString &path)
{
    if (path.isEmpty() || itemExists(path))
        return false;
    QFile file(path);
    // NewOnly: a file that appears between the check and the open is left alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        sys::logError(kFileLog, "create file failed: %@ (%@)", path, file.errorString());
        return false;
    }
    return true;
}

bool ZQFileManagerTool::createDirectory(const QString &, const QString &path)
{
    // mkpath alone would answer true for a folder that already exists; this check makes that case
    // false.
    if (path.isEmpty() || itemExists(path))
        return false;
    return QDir().mkpath(path);
}

bool ZQFileManagerTool::deleteFile(const QString &, const QString &path)
{
    if (path.isEmpty() || !itemExists(path))
        return false;
    if (!removableInsideHome(path)) {
        sys::logError(kFileLog, "refused to delete outside the app home: %@", path);
        return false;
    }
    const QFileInfo info(path);
    // A link to a folder must go to QFile::remove, which takes away the link itself; removing
    // recursively through it would empty the folder it points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString ZQFileManagerTool::getFile(const QString &name, const QString &path)
{
    if (name.isEmpty() || path.isEmpty())
        return QString();
    // Cleaning works on the text alone, so the item need not exist. With the folder "/a/Videos",
    // the name "sub/../b" gives "/a/Videos/b" and is accepted, while "../x" gives "/a/x" and is
    // refused.
    const QString folder = QDir::cleanPath(path);
    const QString joined = QDir::cleanPath(folder + u'/' + name);
    // The closing slash matters: "../Videos2/x" gives "/a/Videos2/x", which starts with
    // "/a/Videos" but not with "/a/Videos/". Only a root folder still ends with a slash after
    // cleaning, and it must not get a second one.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    // The length test covers the root folder, where a name such as "." leaves nothing after the
    // prefix.
    if (!joined.startsWith(prefix) || joined.length() == prefix.length())
        return QString();
    return joined;
}

QStringList ZQFileManagerTool::filePathsWithDirPath(const QString &dirPath)
{
    if (dirPath.isEmpty())
        return {};
    const QFileInfo info(dirPath);
    // A folder not made yet (the log folder before any log was written) holds nothing: that
    // is no error worth a user's log.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.isDir() || !info.isReadable()) {
        sys::logError(kFileLog, "获取目录下的所有文件：%@",
            QStringLiteral("not a readable folder: ") + dirPath);
        return {};
    }
    const QDir dir(dirPath);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths.append(QDir::cleanPath(dirPath + u'/' + name));
    return paths;
}

bool ZQFileManagerTool::deleteFilesWithDirPath(const QString &dirPath)
{
    if (dirPath.isEmpty())
        return false;
    if (!itemExists(dirPath))
        return true;
    if (!QFileInfo(dirPath).isDir())
        return false;
    // An unreadable folder lists as empty, so the loop below would remove nothing and find no
    // failure. Starting from readability keeps that case from counting as success.
    bool allRemoved = QFileInfo(dirPath).isReadable();
    // The list of paths is complete before the first removal, so deleting entries does not disturb
    // the loop.
    for (const QString &entry : filePathsWithDirPath(dirPath)) {
        if (!deleteFile(QFileInfo(entry).fileName(), entry))
            allRemoved = false;
    }
    return allRemoved;
}

QString ZQFileManagerTool::pathForBundleResource(
    const QString &name, const QString &type, const QString &directory)
{
    return sys::Bundle::pathForResource(name, type, directory);
}

QString ZQFileManagerTool::pathForBundleResource(const QString &name, const QString &type) const
{
    return sys::Bundle::pathForResource(name, type);
}

float ZQFileManagerTool::folderSizeAtPath(const QString &folderPath)
{
    if (folderPath.isEmpty() || !itemExists(folderPath))
        return 0;
    qint64 total = 0;
    // Without the FollowSymlinks flag the walk does not descend into linked folders, so a link
    // cannot lead it out of the tree or round in a circle.
    QDirIterator it(folderPath,
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        total += fileSizeAtPath(it.next());
    // The sum stays in whole bytes and is converted once: 1572864 bytes give 1.5.
    return float(double(total) * (1.0 / kFileBytesPerMegabyte));
}

qint64 ZQFileManagerTool::fileSizeAtPath(const QString &filePath)
{
    if (filePath.isEmpty())
        return 0;
    struct stat st { };
    // lstat describes a link and not its target. An item that vanishes during a folder walk fails
    // here and adds 0.
    if (::lstat(QFile::encodeName(filePath).constData(), &st) != 0)
        return 0;
    return qint64(st.st_size);
}
