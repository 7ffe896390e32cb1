// The server's data: one SQLite file in its data folder, seeded from the fixture files at first
// start. Accounts, tokens, verification codes and uploads have tables of their own; the
// business records (students, leads, courses, orders, ...) are JSON documents by kind.
// Every call is safe from the server's worker threads.
#pragma once

#include "sys/Database.h"
#include "sys/Value.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platformserver {

struct Account {
    qint64 id = 0;
    qint64 userNumber = 0;
    int type = 0;  // 1 the institution's master, 2 an employee
    QString mobile;
    QString countryCode;
    QString userName;
    QString name;
    QString avatar;
    sys::ArrayPtr auth;
};

struct Upload {
    QString storageId;
    QString fileName;
    QString mimeType;
    QString path;  // inside the data folder's uploads/
};

struct Page {
    std::vector<sys::DictionaryPtr> items;
    qint64 total = 0;
    bool hasMore = false;
};

class Store {
public:
    enum class TokenState { Unknown, Active, Replaced };

    // Opens <folder>/platform.db; an empty database is seeded from `seedFolder`.
    bool open(const QString &folder, const QString &seedFolder, QString *error);
    const QString &folder() const { return _folder; }

    std::optional<Account> accountByMobile(const QString &mobile);
    std::optional<Account> accountByUserName(const QString &userName);
    std::optional<Account> accountById(qint64 id);
    // Every account, in the order of their ids.
    std::vector<Account> accounts();
    bool checkPassword(qint64 accountId, const QString &password);
    bool setPassword(qint64 accountId, const QString &password);
    // A new institution master with the next free user number; none when the mobile number
    // already has an account.
    std::optional<Account> createMaster(
        const QString &mobile, const QString &countryCode, const QString &password);

    // A new random token for the account; the account's earlier tokens answer Replaced from now.
    QString issueToken(qint64 accountId);
    TokenState tokenState(const QString &token, qint64 *accountId);

    // A six-digit code for the mobile number and purpose, valid for ten minutes.
    QString issueCode(const QString &mobile, const QString &purpose);
    // True once for a valid code; the code is used up.
    bool takeCode(const QString &mobile, const QString &purpose, const QString &code);
    bool checkCode(const QString &mobile, const QString &purpose, const QString &code);

    // The institution's profile document.
    sys::DictionaryPtr institution();
    bool saveInstitution(const sys::DictionaryPtr &profile);

    // Records of a kind, newest first, one page (1-based) of `pageSize`; `match` filters.
    Page records(const QString &kind, qint64 page, qint64 pageSize,
        const std::function<bool(const sys::DictionaryPtr &)> &match = nullptr);
    sys::DictionaryPtr record(const QString &kind, qint64 id);
    // Every record of a kind whose id is above `afterId`, oldest first.
    std::vector<sys::DictionaryPtr> recordsAfter(const QString &kind, qint64 afterId = 0);
    sys::DictionaryPtr recordWhere(
        const QString &kind, const QString &key, const sys::Value &value);
    // Stores a new record with the next id of its kind (kept in its "id"); answers the id.
    qint64 addRecord(const QString &kind, const sys::DictionaryPtr &data);
    bool saveRecord(const QString &kind, qint64 id, const sys::DictionaryPtr &data);
    bool removeRecord(const QString &kind, qint64 id);

    sys::Value setting(qint64 accountId, const QString &key);
    bool setSetting(qint64 accountId, const QString &key, const sys::Value &value);

    // Keeps the bytes under uploads/ with a random storage id; nullopt when the disk refuses.
    std::optional<Upload> storeUpload(
        const QByteArray &content, const QString &fileName, const QString &mimeType);
    std::optional<Upload> upload(const QString &storageId);

private:
    bool createTables();
    bool seed(const QString &seedFolder, QString *error);
    std::optional<Account> accountWhere(const QString &column, const sys::Value &value);
    std::vector<Account> accountsWhere(const QString &condition, const sys::SqlArgs &values);
    static QString hashPassword(const QString &password, const QByteArray &salt);

    std::recursive_mutex _mutex;
    sys::Database _db;
    QString _folder;
};

}  // namespace platformserver
