/*
 * Keeps small secrets in a JSON file, each encrypted and then authenticated with the two halves of
 * a random key that lies in a second file beside it. Each operation takes the one process-wide
 * lock before it touches the folder's files. Reads go through a per-folder cache that holds while
 * the stamps of both files stay the same. Writes drop that cache, read the store from disk again,
 * change the list in memory and replace the whole file. Failures are logged as well as handed back
 * through the optional error argument.
 */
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

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <vector>

namespace sys {

namespace {

// First half encrypts, second half authenticates.
constexpr int kKeyFileSize = 32;
// The length of an HMAC-SHA256; unseal() uses it to cut the MAC off the end of a sealed value.
constexpr int kMacSize = 32;
// writeStore() writes this number and readStore() demands it. A store with another number reads as
// damaged, and the next set() replaces it, so raising the number without still reading the old one
// drops what users have stored.
constexpr int kFormat = 1;

// One lock for every store of the process: two instances may share a folder.
QMutex &storeMutex()
{
    // Not recursive: a method that holds this lock must not call another one that takes it.
    static QMutex m;
    return m;
}

// Only the value is sealed. Service and account stay readable in the file, which lets items be
// found, listed and removed without the key.
struct Item {
    QString service;
    QString account;
    QByteArray sealed;  // IV | cipher text | HMAC
};

// Missing is a normal state: nothing stored yet, or no key made yet. Damaged also covers a file
// that exists but cannot be opened.
enum class FileState { Ok, Missing, Damaged };

// Logs even when the caller passed no error. The messages are fixed text and name no service,
// account or value.
void reportKeychainError(Error *error, Keychain::ErrorCode code, const char *message)
{
    logWarning("sys", "Keychain: %s", message);
    if (error)
        *error = Error(Keychain::kErrorDomain, code, QString::fromLatin1(message));
}

// Run at the start of an operation, so that what the error holds afterwards comes from that call
// and not from an earlier one.
void clear(Error *error)
{
    if (error)
        *error = Error();
}

// mkpath() also succeeds when the folder is already there, so an existing folder is put back to
// owner-only access as well.
bool ensureFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// QSaveFile collects the bytes in a temporary file that takes the target's place on commit().
// Every early return skips the commit, so the previous file stays whole.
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
    // Bytes of a wrong length are already in the output here, so callers must go by the returned
    // state and not by what the key holds.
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
    // object() gives an empty object when the document holds none, so the lookups below are valid
    // even before isObject() is checked. A missing format then reads as 0, which is not kFormat.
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
        // One bad entry condemns the whole store, and the list is emptied so that no caller uses
        // or writes back part of it. An entry that is not an object ends here too, because its
        // fields come back undefined instead of as strings.
        if (!service.isString() || !account.isString() || !data.ok() || data.data.isEmpty()) {
            items->clear();
            return FileState::Damaged;
        }
        items->push_back({service.toString(), account.toString(), data.data});
    }
    return FileState::Ok;
}

// Writes the full list each time. An empty list still makes a valid file, which reads back as Ok
// and not as Missing.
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
    // Service "ab" with account "c" gives 00 00 00 02 a b 00 00 00 01 c, while "a" with "bc" gives
    // 00 00 00 01 a 00 00 00 02 b c. Without the lengths both would end in the same three bytes.
    QByteArray out;
    for (const QByteArray &part : {ivAndCipher, service.toUtf8(), account.toUtf8()}) {
        // A fixed byte order keeps the MAC the same on every machine. Changing it, or the order of
        // the parts, would make the stored items fail their check.
        const quint32 length = qToBigEndian(quint32(part.size()));
        out.append(reinterpret_cast<const char *>(&length), sizeof length);
        out.append(part);
    }
    return out;
}

// Returns IV, cipher text and MAC in one piece, or an empty array on failure. A success always
// starts with the IV, so callers can take empty as the sign of failure.
QByteArray seal(
    const QByteArray &key, const QString &service, const QString &account, const QByteArray &value)
{
    // A fresh IV for each call makes the same value sealed twice come out as different bytes.
    const QByteArray iv = Crypto::randomBytes(Crypto::kAesBlockSize);
    if (iv.size() != Crypto::kAesBlockSize)
        return {};
    const Crypto::Result cipher
        = Crypto::aes128CbcEncrypt(value, key.left(Crypto::kAesKeySize), iv);
    if (!cipher.ok())
        return {};
    // The MAC covers the encrypted form and not the value, so unseal() can refuse a changed item
    // before it decrypts anything.
    const QByteArray body = iv + cipher.data;
    return body
        + Crypto::hmacSha256(key.mid(Crypto::kAesKeySize), macInput(body, service, account));
}

std::optional<QByteArray> unseal(const QByteArray &key, const Item &item)
{
    // Signed on purpose: 10 sealed bytes give -22, which the next test refuses. The smallest body
    // let through is an IV and one cipher block, 32 bytes, so a sealed value has at least 64.
    const qsizetype bodySize = item.sealed.size() - kMacSize;
    if (bodySize < 2 * Crypto::kAesBlockSize)
        return std::nullopt;
    const QByteArray body = item.sealed.left(bodySize);
    const QByteArray mac = Crypto::hmacSha256(
        key.mid(Crypto::kAesKeySize), macInput(body, item.service, item.account));
    // The length is compared first, so a MAC that could not be computed is a mismatch. The slice
    // starts at bodySize and is therefore exactly kMacSize long.
    if (mac.size() != kMacSize
        || !Crypto::equalInConstantTime(mac, QByteArrayView(item.sealed).sliced(bodySize)))
        return std::nullopt;
    const Crypto::Result plain = Crypto::aes128CbcDecrypt(body.mid(Crypto::kAesBlockSize),
        key.left(Crypto::kAesKeySize), body.left(Crypto::kAesBlockSize));
    if (!plain.ok())
        return std::nullopt;
    return plain.data;
}

// Gives the first match, or end(). The iterator is good only until the vector next grows or loses
// an item.
auto findItem(std::vector<Item> &items, const QString &service, const QString &account)
{
    return std::find_if(items.begin(), items.end(),
        [&](const Item &item) { return item.service == service && item.account == account; });
}

// What tells one version of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;  // nanoseconds
    qint64 changed = 0;

    // Compares every field. Device and inode show a file that was replaced by a rename, as
    // writeOwnerOnly() does, even when its size is unchanged.
    bool operator==(const FileStamp &) const = default;
};

qint64 nanoseconds(const timespec &time)
{
    // Widened before the multiplication, so the product is computed in 64 bits whatever the width
    // of time_t.
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp stampOf(const QString &path)
{
    struct stat st { };
    // A failed stat() gives the default stamp. Two absent files therefore compare equal, and the
    // absence itself can be cached.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {
        true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

qint64 nowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// A file changed this shortly before it was read may change again without a new stamp: the
// kernel stamps files from a clock that moves only every few milliseconds.
constexpr qint64 kSettledAfter = 2000000000;  // nanoseconds

// The store and key files of one folder as last read, so that the many reads of a start parse
// the store and read the key once. Used while both files keep their stamps; a file
// read too soon after its last change is read again next time. Guarded by storeMutex().
struct CachedFolder {
    FileStamp storeStamp;
    FileStamp keyStamp;
    // False in a new entry, so the first look at a folder reads its files.
    bool settled = false;
    FileState storeState = FileState::Missing;
    std::vector<Item> items;
    FileState keyState = FileState::Missing;
    QByteArray key;
};

std::map<QString, CachedFolder> &cachedFolders()
{
    static std::map<QString, CachedFolder> folders;
    return folders;
}

// The folder's files as they are now: from the cache while their stamps hold, else read.
CachedFolder &currentFolder(const QString &storePath, const QString &keyPath)
{
    // Makes an empty entry for a folder not met before. The reference survives the adding of other
    // folders, but forgetFolder() ends it, so callers keep storeMutex() locked for as long as they
    // use it.
    CachedFolder &cached = cachedFolders()[storePath];
    const FileStamp store = stampOf(storePath);
    const FileStamp key = stampOf(keyPath);
    if (cached.settled && cached.storeStamp == store && cached.keyStamp == key)
        return cached;
    const qint64 readAt = nowNanoseconds();
    // Nothing of the previous read may remain, such as a key whose file has since gone.
    cached = CachedFolder();
    cached.storeState = readStore(storePath, &cached.items);
    cached.keyState = readKey(keyPath, &cached.key);
    // Stamped before the reads, so a change during them shows as a new stamp next time; and
    // trusted only when neither file was written within the clock's step of the reading.
    cached.storeStamp = store;
    cached.keyStamp = key;
    // With a last change 0.5 s before readAt the entry is not settled and the next call reads
    // again; with 3 s it is. An absent file counts as changed at time 0 and does not hold this
    // back. A file dated ahead of the clock gives a negative difference, so it is read each time
    // until the clock has passed it.
    cached.settled = readAt - std::max(store.modified, key.modified) > kSettledAfter;
    return cached;
}

// After a write through this process: the next read reads the files again.
void forgetFolder(const QString &storePath)
{
    cachedFolders().erase(storePath);
}

}  // namespace

// Only keeps the path; the disk is first touched by an operation.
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

// The checks run from the store to the item to the key. An item that is not there is thus a plain
// absence even when the key is lost, and MissingKey is reported only when there is a value that
// the key should open.
std::optional<QByteArray> Keychain::get(
    const QString &service, const QString &account, Error *error) const
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    CachedFolder &files = currentFolder(storePath(), keyPath());
    if (files.storeState == FileState::Damaged) {
        reportKeychainError(
            error, ErrorCode::CorruptStore, "store file is damaged; it reads as empty");
        return std::nullopt;
    }
    const auto it = findItem(files.items, service, account);
    if (it == files.items.end())
        return std::nullopt;
    if (files.keyState != FileState::Ok) {
        reportKeychainError(error, ErrorCode::MissingKey, "the store's key is missing or damaged");
        return std::nullopt;
    }
    std::optional<QByteArray> value = unseal(files.key, *it);
    if (!value)
        reportKeychainError(error, ErrorCode::CorruptItem, "an item fails its integrity check");
    return value;
}

std::optional<QString> Keychain::getString(
    const QString &service, const QString &account, Error *error) const
{
    // Takes no lock of its own, because get() does and the mutex is not recursive.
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
    // Done before anything is written, so that every way out, failed ones included, leaves no
    // stale entry. The lock is held to the end, so no reader in this process can fill the cache
    // halfway through.
    forgetFolder(storePath());
    if (!ensureFolder(folder())) {
        reportKeychainError(error, ErrorCode::WriteFailed, "cannot create the keychain folder");
        return false;
    }
    std::vector<Item> items;
    // Reads the file itself and not the cache, so the list written back below starts from what is
    // on disk now. After Missing or Damaged the list is empty.
    const FileState storeState = readStore(storePath(), &items);
    if (storeState == FileState::Damaged)
        logWarning("sys", "Keychain: store file is damaged; replacing it");

    QByteArray key;
    if (readKey(keyPath(), &key) != FileState::Ok) {
        // Values sealed under a lost key can never be opened again.
        if (!items.empty())
            logWarning("sys", "Keychain: key is missing or damaged; dropping the items it sealed");
        items.clear();
        // A key is made on first use or when the old one is unusable. It goes to disk before the
        // store does, so no item is ever saved under a key that was not saved itself.
        key = Crypto::randomBytes(kKeyFileSize);
        if (key.size() != kKeyFileSize || !writeOwnerOnly(keyPath(), key)) {
            reportKeychainError(error, ErrorCode::WriteFailed, "cannot create the keychain key");
            return false;
        }
    }

    // An intact key is reused, even when the store was damaged and starts over.
    const QByteArray sealed = seal(key, service, account, value);
    if (sealed.isEmpty()) {
        reportKeychainError(error, ErrorCode::WriteFailed, "cannot encrypt the value");
        return false;
    }
    const auto it = findItem(items, service, account);
    // Replacing in place keeps one item for each service and account pair, where adding a second
    // would leave the old value as the first match.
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

// Works without the key, since nothing is unsealed. False with a clear error means that there was
// no such item; false with an error set means that the store was damaged or could not be written.
bool Keychain::remove(const QString &service, const QString &account, Error *error)
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    forgetFolder(storePath());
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

// Needs no key either, so accounts are listed even when their values can no longer be opened. A
// store that does not exist gives an empty list and no error.
QStringList Keychain::accounts(const QString &service, Error *error) const
{
    clear(error);
    QMutexLocker lock(&storeMutex());
    const CachedFolder &files = currentFolder(storePath(), keyPath());
    if (files.storeState == FileState::Damaged) {
        reportKeychainError(
            error, ErrorCode::CorruptStore, "store file is damaged; it reads as empty");
        return {};
    }
    QStringList out;
    for (const Item &item : files.items) {
        if (item.service == service)
            out.append(item.account);
    }
    out.sort();
    return out;
}

}  // namespace sys
