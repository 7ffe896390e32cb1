/*
 * Finds the folder that holds the app's data and creates it, and its sub-folders, whenever they
 * are asked for. A path given to setRoot wins, then ORBILO_HOME, then the system's
 * application-data location. Nothing but the override is remembered, so a changed root applies
 * from the next call on, and the mutex guards that one string.
 */
#include "sys/AppHome.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace sys::AppHome {

namespace {

QMutex &appHomeMutex()
{
    static QMutex m;
    return m;
}

QString &overrideRoot()
{
    static QString path;
    return path;
}

QString ensure(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

}  // namespace

QString root()
{
    QString path;
    {
        // The lock covers only the copy, so the folder is looked up and created without holding
        // it.
        QMutexLocker lock(&appHomeMutex());
        path = overrideRoot();
    }
    if (path.isEmpty())
        path = qEnvironmentVariable("ORBILO_HOME");
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (path.isEmpty())
            path = QDir::homePath() + QStringLiteral("/.orbilo");
    }
    return ensure(QDir::cleanPath(path));
}

void setRoot(const QString &path)
{
    QMutexLocker lock(&appHomeMutex());
    overrideRoot() = path;
}

QString documents()
{
    return ensure(root() + QStringLiteral("/Documents"));
}

QString library()
{
    return ensure(root() + QStringLiteral("/Library"));
}

QString caches()
{
    return ensure(root() + QStringLiteral("/Library/Caches"));
}

QString preferences()
{
    return ensure(root() + QStringLiteral("/Library/Preferences"));
}

QString tmp()
{
    return ensure(root() + QStringLiteral("/tmp"));
}

bool contains(const QString &path)
{
    const QString home = QFileInfo(root()).canonicalFilePath();
    QFileInfo info(path);
    // A path that does not exist yet is judged by its nearest existing parent.
    QString resolved = info.exists() ? info.canonicalFilePath() : QString();
    if (resolved.isEmpty()) {
        // With "/h" as the only existing folder, "/h/a/b.txt" moves "/b.txt" and then "/a" into
        // `rest`; the resolved "/h" plus "/a/b.txt" is then compared.
        QString probe = QDir::cleanPath(info.absoluteFilePath());
        QString rest;
        while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
            const qsizetype slash = probe.lastIndexOf(u'/');
            if (slash <= 0)
                return false;
            rest = probe.mid(slash) + rest;
            probe = probe.left(slash);
        }
        resolved = QFileInfo(probe).canonicalFilePath() + rest;
        if (rest.contains(QStringLiteral("/../")) || rest.endsWith(QStringLiteral("/..")))
            return false;
    }
    // The added slash keeps a sibling such as "/home2" from counting as inside "/home".
    return resolved == home || resolved.startsWith(home + u'/');
}

}  // namespace sys::AppHome
