#include "sys/Keychain.h"

#include "sys/AppHome.h"
#include "sys/Crypto.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QtEndian>

#include <openssl/crypto.h>

#include <algorithm>
#include <vector>

namespace sys {

namespace {

// First half encrypts, second half authenticates.
constexpr int kKeyFileSize = 32;
constexpr int kMacSize = 32;
constexpr int kFormat = 1;

// One lock for every store of the process: two instances may share a folder.
QMutex &storeMutex()
{
    static QMutex m;
    return m;
}

struct Item {
    QString service;
    QString account;
    QByteArray sealed;  // IV | cipher text | HMAC
};

enum class FileState { Ok, Missing, Damaged };

void reportKeychainError(Error *error, Keychain::ErrorCode code, const char *message)
{
    logWarning("sys", "Keychain: %s", message);
    if (error)
        *error = Error(Keychain::kErrorDomain, code, QString::fromLatin1(message));
}

void clear(Error *error)
{
    if (error)
        *error = Error();
}

bool ensureFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before any byte is written, so the content is never readable by others.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

FileState readKey(const QString &path, QByteArray *key)
{
    QFile file(path);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Damaged;
    *key = file.readAll();
    return key->size() == kKeyFileSize ? FileState::Ok : FileState::Damaged;
}

FileState readStore(const QString &path, std::vector<Item> *items)
{
    items->clear();
    QFile file(path);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Damaged;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = doc.object();
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || root.value(QLatin1String("format")).toInt() != kFormat
        || !root.value(QLatin1String("items")).isArray())
        return FileState::Damaged;
    for (const QJsonValue &entry : root.value(QLatin1String("items")).toArray()) {
        const QJsonObject o = entry.toObject();
        const QJsonValue service = o.value(QLatin1String("service"));
        const QJsonValue account = o.value(QLatin1String("account"));
        const Crypto::Result data = Crypto::base64Decode(o.value(QLatin1String("data")).toString());
        if (!service.isString() || !account.isString() || !data.ok() || data.data.isEmpty()) {
            items->clear();
            return FileState::Damaged;
        }
        items->push_back({service.toString(), account.toString(), data.data});
    }
    return FileState::Ok;
}

bool writeStore(const QString &path, const std::vector<Item> &items)
{
    QJsonArray array;
    for (const Item &item : items) {
        array.append(QJsonObject{
            {QLatin1String("service"), item.service},
            {QLatin1String("account"), item.account},
            {QLatin1String("data"), QString::fromLatin1(Crypto::base64Encode(item.sealed))},
        });
    }
    const QJsonObject root{{QLatin1String("format"), kFormat}, {QLatin1String("items"), array}};
    return writeOwnerOnly(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// The MAC covers service and account too, so a sealed value cannot be moved to another item.
// Lengths prefix each part so that no two different items authenticate the same bytes.
QByteArray macInput(const QByteArray &ivAndCipher, const QString &service, const QString &account)
{
    QByteArray out;
    for (const QByteArray &part : {ivAndCipher, service.toUtf8(), account.toUtf8()}) {
        const quint32 length = qToBigEndian(quint32(part.size()));
        out.append(reinterpret_cast<const char *>(&length), sizeof length);
        out.append(part);
    }
    return out;
}

QByteArray seal(
    const QByteArray &key, const QString &service, const QString &account, const QByteArray &value)
{
    const QByteArray iv = Crypto::randomBytes(Crypto::kAesBlockSize);
    if (iv.size() != Crypto::kAesBlockSize)
        return {};
    const Crypto::Result cipher
        = Crypto::aes128CbcEncrypt(value, key.left(Crypto::kAesKeySize), iv);
    if (!cipher.ok())
        return {};
    const QByteArray body = iv + cipher.data;
    return body
        + Crypto::hmacSha256(key.mid(Crypto::kAesKeySize), macInput(body, service, account));
}

std::optional<QByteArray> unseal(const QByteArray &key, const Item &item)
{
    const qsizetype bodySize = item.sealed.size() - kMacSize;
    if (bodySize < 2 * Crypto::kAesBlockSize)
        return std::nullopt;
    const QByteArray body = item.sealed.left(bodySize);
    const QByteArray mac = Crypto::hmacSha256(
        key.mid(Crypto::kAesKeySize), macInput(body, item.service, item.account));
    if (mac.size() != kMacSize
        || CRYPTO_memcmp(mac.constData(), item.sealed.constData() + bodySize, kMacSize) != 0)
        return std::nullopt;
    const Crypto::Result plain = Crypto::aes128CbcDecrypt(body.mid(Crypto::kAesBlockSize),
        key.left(Crypto::kAesKeySize), body.left(Crypto::kAesBlockSize));
    if (!plain.ok())
        return std::nullopt;
    return plain.data;
}

auto findItem(std::vector<Item> &items, const QString &service, const QString &account)
{
    return std::find_if(items.begin(), items.end(),
        [&](const Item &item) { return item.service == service && item.account == account; });
}

}  // namespace

Keychain::Keychain(const QString &folder) : _folder(folder) { }

Keychain &Keychain::defaultKeychain()
{
    static Keychain keychain;
    return keychain;
}

QString Keychain::folder() const
{
    return _folder.isEmpty() ? AppHome::library() + QStringLiteral("/Keychain") : _folder;
}

QString Keychain::storePath() const
{
    return folder() + u'/' + QLatin1String(kStoreFileName);
}

QString Keychain::keyPath() const
{
    return folder() + u'/' + QLatin1String(kKeyFileName);
}

std::optional<QByteArray> Keychain::get(
    const QString &service, const QString &account, Error *error) const
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    std::vector<Item> items;
    if (readStore(storePath(), &items) == FileState::Damaged) {
        reportKeychainError(
            error, ErrorCode::CorruptStore, "store file is damaged; it reads as empty");
        return std::nullopt;
    }
    const auto it = findItem(items, service, account);
    if (it == items.end())
        return std::nullopt;
    QByteArray key;
    if (readKey(keyPath(), &key) != FileState::Ok) {
        reportKeychainError(error, ErrorCode::MissingKey, "the store's key is missing or damaged");
        return std::nullopt;
    }
    std::optional<QByteArray> value = unseal(key, *it);
    if (!value)
        reportKeychainError(error, ErrorCode::CorruptItem, "an item fails its integrity check");
    return value;
}

std::optional<QString> Keychain::getString(
    const QString &service, const QString &account, Error *error) const
{
    const std::optional<QByteArray> bytes = get(service, account, error);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool Keychain::set(
    const QString &service, const QString &account, const QByteArray &value, Error *error)
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    if (!ensureFolder(folder())) {
        reportKeychainError(error, ErrorCode::WriteFailed, "cannot create the keychain folder");
        return false;
    }
    std::vector<Item> items;
    const FileState storeState = readStore(storePath(), &items);
    if (storeState == FileState::Damaged)
        logWarning("sys", "Keychain: store file is damaged; replacing it");

    QByteArray key;
    if (readKey(keyPath(), &key) != FileState::Ok) {
        // Values sealed under a lost key can never be opened again.
        if (!items.empty())
            logWarning("sys", "Keychain: key is missing or damaged; dropping the items it sealed");
        items.clear();
        key = Crypto::randomBytes(kKeyFileSize);
        if (key.size() != kKeyFileSize || !writeOwnerOnly(keyPath(), key)) {
            reportKeychainError(error, ErrorCode::WriteFailed, "cannot create the keychain key");
            return false;
        }
    }

    const QByteArray sealed = seal(key, service, account, value);
    if (sealed.isEmpty()) {
        reportKeychainError(error, ErrorCode::WriteFailed, "cannot encrypt the value");
        return false;
    }
    const auto it = findItem(items, service, account);
    if (it != items.end())
        it->sealed = sealed;
    else
        items.push_back({service, account, sealed});
    if (!writeStore(storePath(), items)) {
        reportKeychainError(error, ErrorCode::WriteFailed, "cannot write the store file");
        return false;
    }
    return true;
}

bool Keychain::setString(
    const QString &service, const QString &account, const QString &value, Error *error)
{
    return set(service, account, value.toUtf8(), error);
}

bool Keychain::remove(const QString &service, const QString &account, Error *error)
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    std::vector<Item> items;
    if (readStore(storePath(), &items) == FileState::Damaged) {
        reportKeychainError(
            error, ErrorCode::CorruptStore, "store file is damaged; it reads as empty");
        return false;
    }
    const auto it = findItem(items, service, account);
    if (it == items.end())
        return false;
    items.erase(it);
    if (!writeStore(storePath(), items)) {
        reportKeychainError(error, ErrorCode::WriteFailed, "cannot write the store file");
        return false;
    }
    return true;
}

QStringList Keychain::accounts(const QString &service, Error *error) const
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    std::vector<Item> items;
    if (readStore(storePath(), &items) == FileState::Damaged) {
        reportKeychainError(
            error, ErrorCode::CorruptStore, "store file is damaged; it reads as empty");
        return {};
    }
    QStringList out;
    for (const Item &item : items) {
        if (item.service == service)
            out.append(item.account);
    }
    out.sort();
    return out;
}

}  // namespace sys
