// Small secure store of secrets by service and account: one owner-only file of values each
// sealed with AES-128-CBC and an HMAC under a per-install key kept in its own owner-only file.
#pragma once

#include "sys/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sys {

class Keychain {
public:
    inline static const QString kErrorDomain = QStringLiteral("sys.keychain");
    static constexpr const char *kStoreFileName = "keychain.json";
    static constexpr const char *kKeyFileName = "keychain.key";

    // Codes of errors in kErrorDomain; an error's message never holds a stored value.
    enum ErrorCode : qint64 {
        CorruptStore = 1,  // the store file cannot be read; it reads as empty
        CorruptItem = 2,  // one value fails its seal (tampered, or sealed under another key)
        MissingKey = 3,  // values exist but the key that sealed them is gone or damaged
        WriteFailed = 4,
    };

    // An empty folder means AppHome::library() + "/Keychain", looked up on every call so that
    // a test that moves the app home moves the store with it.
    explicit Keychain(const QString &folder = QString());

    // The app's shared store in the default folder.
    static Keychain &defaultKeychain();

    // Absent values give nullopt; `error` tells a damaged store or item from a plain absence
    // (it stays null for an item that is simply not there).
    std::optional<QByteArray> get(
        const QString &service, const QString &account, Error *error = nullptr) const;
    std::optional<QString> getString(
        const QString &service, const QString &account, Error *error = nullptr) const;

    // Adds or replaces. A damaged store is replaced by one holding only this value.
    bool set(const QString &service, const QString &account, const QByteArray &value,
        Error *error = nullptr);
    bool setString(const QString &service, const QString &account, const QString &value,
        Error *error = nullptr);

    // True when an item was removed.
    bool remove(const QString &service, const QString &account, Error *error = nullptr);

    // Accounts that hold a value under `service`, sorted.
    QStringList accounts(const QString &service, Error *error = nullptr) const;

    QString folder() const;
    QString storePath() const;
    QString keyPath() const;

private:
    QString _folder;
};

}  // namespace sys
