/*
 * Builds each path by joining a base folder to a name that safeFileName has passed or hashed.
 * Missing names are turned away first, so the caller gets a null path instead of one that points
 * at a folder. createDocumentFolder takes a relative path rather than a single name, and so judges
 * the cleaned result instead of the text.
 */
#include "api/ZQFileManager.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "common/NSStringMD5Addition.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"

#include <QDir>

namespace {

// Leaves room for suffixes the callers add within common file-name limits.
constexpr qsizetype kMaxFileNameBytes = 200;

QString join(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

}  // namespace

QString ZQFileManager::safeFileName(const QString &name)
{
    if (name.isNull())
        return QString();
    // The length is counted in UTF-8 bytes, not characters: 100 characters of three bytes each
    // make 300 and are hashed. An empty name is not plain either, so it never resolves to the
    // folder itself.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && name.toUtf8().size() <= kMaxFileNameBytes;
    if (plain)
        return name;
    // The digest helper stops at a NUL, so the text is hashed as escaped UTF-8 bytes.
    const QString escaped = QString::fromLatin1(name.toUtf8().toPercentEncoding());
    return QStringLiteral("h_") + NSStringMD5Addition::stringFromMD5(escaped);
}

QString ZQFileManager::personFolder(qint64 personId)
{
    return join(sys::AppHome::documents(), QString::number(personId));
}

bool ZQFileManager::createDocumentFolder(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Cleaning comes before the prefix test because it resolves "..": "a/../../b" ends up beside
    // Documents and is refused, and "." is refused because nothing is left after the folder.
    const QString path = QDir::cleanPath(join(sys::AppHome::documents(), name));
    if (!path.startsWith(sys::AppHome::documents() + QLatin1Char('/')))
        return false;
    return QDir().mkpath(path);
}

QString ZQFileManager::getCacheFilePath(const QString &name)
{
    if (name.isNull())
        return QString();
    return join(sys::AppHome::documents(), safeFileName(name));
}

void ZQFileManager::deleteCacheFile(const QString &name)
{
    const QString path = getCacheFilePath(name);
    // In order with the file's queued writes, so a save still waiting cannot bring it back.
    if (!path.isNull())
        sys::FileWriteQueue::shared().remove(path);
}

ZQUserAccount *ZQFileManager::mAccount()
{
    return Common::shareInstance()->curAccount();
}

QString ZQFileManager::getAccountCacheFilePath(const QString &name)
{
    if (name.isNull())
        return QString();
    ZQUserAccount *account = mAccount();
    // Without a current account the file goes to the folder of person 0, whereas the overload that
    // takes an account answers a null one with a null path.
    const QString folder = personFolder(account ? account->personId() : 0);
    QDir().mkpath(folder);
    return join(folder, safeFileName(name));
}

QString ZQFileManager::getCacheFilePath(const QString &name, ZQUserAccount *account)
{
    if (name.isNull() || !account)
        return QString();
    const QString folder = personFolder(account->personId());
    QDir().mkpath(folder);
    return join(folder, safeFileName(name));
}

QString ZQFileManager::getTemFilePath(const QString &name)
{
    if (name.isEmpty())
        return QString();
    return join(sys::AppHome::tmp(), safeFileName(name));
}

QString ZQFileManager::getAudioCacheFilePath(const QString &name)
{
    if (name.isNull())
        return QString();
    const QString folder = join(sys::AppHome::documents(), QString::fromLatin1(kAudioCacheFolder));
    QDir().mkpath(folder);
    return join(folder, safeFileName(name));
}
