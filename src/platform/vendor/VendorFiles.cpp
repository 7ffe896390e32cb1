/*
 * Keeps small JSON dictionaries in one user-only folder. Reads and writes both get their path from
 * folder(), which makes the folder and sets its permissions again each time, so no setup call is
 * needed. Writes go through writePrivate(), which replaces the file first and restricts it second.
 */
#include "vendor/VendorFiles.h"

#include "sys/AppHome.h"
#include "sys/AtomicWrite.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFile>

namespace vendor::VendorFiles {

namespace {
constexpr QFileDevice::Permissions kUserOnlyFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kUserOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, kUserOnlyFolder);
}

QString folder()
{
    // The result of makePrivateFolder() is not passed on: the path comes back even when the folder
    // could not be made, and the failure shows up in the read or write that follows.
    const QString path = sys::AppHome::library() + QStringLiteral("/Vendor");
    makePrivateFolder(path);
    return path;
}

bool writePrivate(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!sys::writeFileAtomically(path, bytes, error))
        return false;
    if (!QFile::setPermissions(path, kUserOnlyFile)) {
        if (error)
            *error = QStringLiteral("cannot restrict %1").arg(path);
        return false;
    }
    return true;
}

sys::DictionaryPtr readDictionary(const QString &name)
{
    QByteArray bytes;
    const QString path = folder() + QLatin1Char('/') + name;
    // A missing or unreadable file gives an empty dictionary without a log line; only content that
    // does not parse to a dictionary is logged below.
    if (!QFile::exists(path) || !sys::readWholeFile(path, &bytes))
        return sys::Dictionary::create();
    sys::DictionaryPtr dictionary
        = sys::Json::parse(bytes, sys::Json::ReadOptions{.mutableContainers = true}).dictionary();
    if (!dictionary) {
        sys::logWarning("vendor", "%@ is damaged; starting empty", name);
        return sys::Dictionary::create();
    }
    return dictionary;
}

bool writeDictionary(const QString &name, const sys::DictionaryPtr &dictionary)
{
    QString error;
    if (!writePrivate(folder() + QLatin1Char('/') + name,
            sys::Json::serialize(sys::Value(dictionary), {.pretty = true}), &error)) {
        sys::logError("vendor", "cannot write %@: %@", name, error);
        return false;
    }
    return true;
}

}  // namespace vendor::VendorFiles
