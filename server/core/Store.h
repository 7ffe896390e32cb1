// The server's data: one SQLite file in its data folder, seeded from the fixture files at first
// start. Accounts, tokens, verification codes and uploads have tables of their own; the
// business records (students, leads, courses, orders, ...) are JSON documents by kind, each
// kept under the institution it belongs to. Routes read and write them only through the
// InstitutionData of the signed-in account (ApiRequest::data), so one institution never sees
// or changes another's; the platform's own records (advertisements, phone lines, ...) live
// under kPlatform. Every call is safe from the server's worker threads.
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
    qint64 institution = 0;  // the institution it belongs to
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

// A record of some institution, for the services that serve every institution (the IM service,
// the command line).
struct InstitutionRecord {
    qint64 institution = 0;
    sys::DictionaryPtr data;
};

class InstitutionData;

class Store {
public:
    enum class TokenState { Unknown, Active, Replaced };
    enum class CodeCheck { Right, Wrong, None };

    // The platform's own records and settings, apart from every institution's.
    static constexpr qint64 kPlatform = 0;
    // The institution the seed files describe (the demo sign-in's).
    static constexpr qint64 kSeedInstitution = 1;
    // Wrong tries after which a code is gone.
    static constexpr int kCodeAttempts = 5;

    // Opens <folder>/platform.db; an empty database is seeded from `seedFolder`.
    bool open(const QString &folder, const QString &seedFolder, QString *error);
    const QString &folder() const { return _folder; }

    std::optional<Account> accountByMobile(const QString &mobile);
    std::optional<Account> accountByUserName(const QString &userName);
    std::optional<Account> accountById(qint64 id);
    std::optional<Account> accountByUserNumber(qint64 userNumber);
    // Every account, in the order of their ids.
    std::vector<Account> accounts();
    bool checkPassword(qint64 accountId, const QString &password);
    bool setPassword(qint64 accountId, const QString &password);
    // A new institution, empty but for its profile (the seed's shape with every value blank),
    // and its master with the next free user number; none when the mobile number already has
    // an account.
    std::optional<Account> createMaster(
        const QString &mobile, const QString &countryCode, const QString &password);

    // A new random token for the account; the account's earlier tokens answer Replaced from now.
    QString issueToken(qint64 accountId);
    TokenState tokenState(const QString &token, qint64 *accountId);
    // The same by the digest a token is kept as, for a service that keeps only that digest of
    // a token it was shown (the payment host's sessions).
    TokenState tokenStateOfDigest(const QString &digest, qint64 *accountId);
    static QString tokenDigest(const QString &token);

    // A six-digit code for the mobile number and purpose, valid for ten minutes; it replaces
    // the one before.
    QString issueCode(const QString &mobile, const QString &purpose);
    // The same for a secret of the caller's (a grant that a code was checked).
    void keepCode(const QString &mobile, const QString &purpose, const QString &secret,
        qint64 lifetimeSeconds);
    // Checks a code: right ones are used up; each wrong one counts, and the kCodeAttempts-th
    // wrong one ends the code as well.
    CodeCheck takeCode(const QString &mobile, const QString &purpose, const QString &code);

    // One institution's data; kPlatform for the platform's own.
    InstitutionData of(qint64 institution);
    InstitutionData platform();

    // Records of a kind of one institution, newest first, one page (1-based) of `pageSize`;
    // `match` filters. A page beyond the records is empty.
    Page records(qint64 institution, const QString &kind, qint64 page, qint64 pageSize,
        const std::function<bool(const sys::DictionaryPtr &)> &match = nullptr);
    sys::DictionaryPtr record(qint64 institution, const QString &kind, qint64 id);
    // Every record of a kind whose id is above `afterId`, oldest first.
    std::vector<sys::DictionaryPtr> recordsAfter(
        qint64 institution, const QString &kind, qint64 afterId = 0);
    sys::DictionaryPtr recordWhere(
        qint64 institution, const QString &kind, const QString &key, const sys::Value &value);
    // Stores a new record with the next id of its kind (kept in its "id"); answers the id.
    // Ids of a kind are unique across institutions.
    qint64 addRecord(qint64 institution, const QString &kind, const sys::DictionaryPtr &data);
    bool saveRecord(
        qint64 institution, const QString &kind, qint64 id, const sys::DictionaryPtr &data);
    bool removeRecord(qint64 institution, const QString &kind, qint64 id);
    // Every institution's records of a kind above `afterId`, oldest first.
    std::vector<InstitutionRecord> everyRecordAfter(const QString &kind, qint64 afterId = 0);
    // The first record of any institution whose `key` holds `value`.
    std::optional<InstitutionRecord> anyRecordWhere(
        const QString &kind, const QString &key, const sys::Value &value);

    // Per account.
    sys::Value setting(qint64 accountId, const QString &key);
    bool setSetting(qint64 accountId, const QString &key, const sys::Value &value);
    // Per institution (kPlatform: the platform's own switches).
    sys::Value institutionSetting(qint64 institution, const QString &key);
    bool setInstitutionSetting(qint64 institution, const QString &key, const sys::Value &value);

    // Keeps the bytes under uploads/ with a random storage id; nullopt when the disk refuses.
    std::optional<Upload> storeUpload(
        const QByteArray &content, const QString &fileName, const QString &mimeType);
    std::optional<Upload> upload(const QString &storageId);

private:
    bool createTables();
    bool migrate();
    bool seed(const QString &seedFolder, QString *error);
    std::optional<Account> accountWhere(const QString &column, const sys::Value &value);
    std::vector<Account> accountsWhere(const QString &condition, const sys::SqlArgs &values);
    static QString hashPassword(const QString &password, const QByteArray &salt);

    std::recursive_mutex _mutex;
    sys::Database _db;
    QString _folder;
    QString _seedFolder;
};

// One institution's records and settings: what a signed-in account's routes may read and
// change. A route reaches it through ApiRequest::data, bound by the server to the institution
// of the account the request signed in as.
class InstitutionData {
public:
    InstitutionData(Store &store, qint64 institution) : _store(&store), _id(institution) { }

    qint64 id() const { return _id; }
    Page records(const QString &kind, qint64 page, qint64 pageSize,
        const std::function<bool(const sys::DictionaryPtr &)> &match = nullptr) const
    {
        return _store->records(_id, kind, page, pageSize, match);
    }
    sys::DictionaryPtr record(const QString &kind, qint64 id) const
    {
        return _store->record(_id, kind, id);
    }
    std::vector<sys::DictionaryPtr> recordsAfter(const QString &kind, qint64 afterId = 0) const
    {
        return _store->recordsAfter(_id, kind, afterId);
    }
    sys::DictionaryPtr recordWhere(
        const QString &kind, const QString &key, const sys::Value &value) const
    {
        return _store->recordWhere(_id, kind, key, value);
    }
    qint64 addRecord(const QString &kind, const sys::DictionaryPtr &data) const
    {
        return _store->addRecord(_id, kind, data);
    }
    bool saveRecord(const QString &kind, qint64 id, const sys::DictionaryPtr &data) const
    {
        return _store->saveRecord(_id, kind, id, data);
    }
    bool removeRecord(const QString &kind, qint64 id) const
    {
        return _store->removeRecord(_id, kind, id);
    }
    sys::Value setting(const QString &key) const { return _store->institutionSetting(_id, key); }
    bool setSetting(const QString &key, const sys::Value &value) const
    {
        return _store->setInstitutionSetting(_id, key, value);
    }
    // The institution's profile document (kind "institution", the institution's id).
    sys::DictionaryPtr profile() const;
    bool saveProfile(const sys::DictionaryPtr &profile) const;

private:
    Store *_store;
    qint64 _id;
};

}  // namespace platformserver
