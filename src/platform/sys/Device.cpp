/*
 * Keeps the device's settings in one process-wide object and its vendor identifier in a file.
 * reset() fills in the profile, version and name, both at construction and on demand; after that,
 * getters and setters copy them under _mutex. The identifier is not cached in the object: reading
 * and forgetting it go to the file under a separate mutex.
 */
#include "sys/Device.h"

#include "sys/AppHome.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace sys {

namespace {

const QList<Device::Profile> &profiles()
{
    static const QList<Device::Profile> list{
        {QStringLiteral("iPhone 5s"), QStringLiteral("iPhone6,1"), QStringLiteral("iPhone"),
            Device::Idiom::Phone, QSizeF(320, 568), 2},
        {QStringLiteral("iPhone 6s"), QStringLiteral("iPhone8,1"), QStringLiteral("iPhone"),
            Device::Idiom::Phone, QSizeF(375, 667), 2},
        {QStringLiteral("iPhone 6s Plus"), QStringLiteral("iPhone8,2"), QStringLiteral("iPhone"),
            Device::Idiom::Phone, QSizeF(414, 736), 3},
        {QStringLiteral("iPad Air 2"), QStringLiteral("iPad5,3"), QStringLiteral("iPad"),
            Device::Idiom::Pad, QSizeF(768, 1024), 2},
    };
    return list;
}

// The identifier file is shared by every thread; creation must happen once.
QMutex &identifierMutex()
{
    static QMutex m;
    return m;
}

QString identifierPath()
{
    return AppHome::library() + QStringLiteral("/Device/identifierForVendor");
}

bool isUuidText(const QString &text)
{
    // The length test rejects the 38-character form with braces, which QUuid would parse.
    // Lower-case text is rejected too, so a file holding it is replaced.
    return text.size() == 36 && !QUuid::fromString(text).isNull() && text == text.toUpper();
}

}  // namespace

QStringList Device::profileNames()
{
    QStringList names;
    for (const Profile &p : profiles())
        names.append(p.name);
    return names;
}

std::optional<Device::Profile> Device::profileNamed(const QString &name)
{
    for (const Profile &p : profiles()) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

Device &Device::current()
{
    static Device device;
    return device;
}

Device::Device()
{
    reset();
}

void Device::reset()
{
    // An unset variable or an unknown name finds no profile and falls back to the default.
    // kDefaultProfile must stay in profiles(), because the result is then dereferenced without
    // another test.
    std::optional<Profile> start = profileNamed(qEnvironmentVariable(kProfileEnvironment));
    if (!start)
        start = profileNamed(QLatin1String(kDefaultProfile));
    QMutexLocker lock(&_mutex);
    _profile = *start;
    _systemVersion = QString::fromLatin1(kDefaultSystemVersion);
    _name = QString::fromLatin1(kDefaultName);
}

QString Device::systemVersion() const
{
    QMutexLocker lock(&_mutex);
    return _systemVersion;
}

void Device::setSystemVersion(const QString &version)
{
    QMutexLocker lock(&_mutex);
    _systemVersion = version;
}

QString Device::name() const
{
    QMutexLocker lock(&_mutex);
    return _name;
}

void Device::setName(const QString &name)
{
    QMutexLocker lock(&_mutex);
    _name = name;
}

Device::Profile Device::profile() const
{
    QMutexLocker lock(&_mutex);
    // Returns a copy, so a later setProfile does not alter it. Callers that need several matching
    // fields should take one profile(), since machine(), screenSize() and the like each fetch
    // their own.
    return _profile;
}

void Device::setProfile(const Profile &profile)
{
    QMutexLocker lock(&_mutex);
    _profile = profile;
}

bool Device::useProfile(const QString &name)
{
    const std::optional<Profile> p = profileNamed(name);
    if (!p)
        return false;
    setProfile(*p);
    return true;
}

QString Device::identifierForVendor() const
{
    // Held from the read to the commit, so two threads on a first use cannot each make an
    // identifier.
    QMutexLocker lock(&identifierMutex());
    const QString path = identifierPath();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromLatin1(file.readAll()).trimmed();
        if (isUuidText(stored))
            return stored;
        logWarning("sys", "Device: the stored vendor identifier is damaged; making a new one");
    }
    // Shaped to pass isUuidText on the next read: 36 characters, no braces, upper case.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile replaces the target only on commit, so an interrupted write leaves no partial
    // identifier.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(fresh.toLatin1()) != fresh.size()
        || !out.commit())
        logWarning("sys", "Device: cannot store the vendor identifier");
    // Returned even when storing failed; the next call then finds no valid file and makes a
    // different one.
    return fresh;
}

void Device::resetIdentifierForVendor()
{
    QMutexLocker lock(&identifierMutex());
    QFile::remove(identifierPath());
}

}  // namespace sys
