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
    sys::ArrayPtr auth;  // the permission codes the platform gives the account

    bool hasPermission(qint64 code) const;
};

struct Upload {
    QString storageId;
    QString fileName;
    QString mimeType;
    QString path;  // inside the data folder's uploads/
    qint64 institution = 0;  // the uploader's; 0 for one from before uploads had an owner
    // An identity document or a receipt: served only to a sign-in of its institution.
    bool isPrivate = false;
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
    // The institution's owner: its first master account.
    std::optional<Account> institutionOwner(qint64 institution);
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
    // The digest of the account's active token; empty when it has none.
    QString activeTokenDigest(qint64 accountId);
    // Ends the account's sign-in at its sign-out: its live token and the IM token issued with
    // it (under the negated id) answer Unknown from now on, not only once the account signs in
    // again, and what was granted under them (file grants, pay sessions) ends with them. False
    // when neither was live.
    bool endSession(qint64 accountId);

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

    // Runs `body` as one SQLite transaction: every write of the store it makes (from this
    // thread; other threads wait, and other processes of the same data folder too) is kept
    // when it answers true and undone when it answers false. Nested calls are savepoints.
    bool transaction(const std::function<bool()> &body);
    bool inTransaction();
    // Called with the kind after each record write inside a transaction, before it commits; the
    // program sets it to stop dead between two writes that belong together (tests of a kill).
    static void setWriteHookForTesting(std::function<void(const QString &kind)> hook);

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
    // Stores a new record with the next id of its kind (kept in its "id"); answers the id, 0
    // when it could not be stored. Ids of a kind are unique across institutions and never
    // given twice, also after the record with the highest one was removed. `complete` may fill
    // fields made from the id before the record is stored.
    using RecordCompletion = std::function<void(qint64 id, const sys::DictionaryPtr &record)>;
    qint64 addRecord(qint64 institution, const QString &kind, const sys::DictionaryPtr &data,
        const RecordCompletion &complete = nullptr);
    bool saveRecord(
        qint64 institution, const QString &kind, qint64 id, const sys::DictionaryPtr &data);
    // Sets `fields` in the stored record, leaving its other fields as they are; false when the
    // institution has no such record.
    bool updateRecord(
        qint64 institution, const QString &kind, qint64 id, const sys::DictionaryPtr &fields);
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

    // Keeps the bytes under uploads/ with a random storage id, owned by the uploader's
    // institution; nullopt when the disk refuses.
    std::optional<Upload> storeUpload(const QByteArray &content, const QString &fileName,
        const QString &mimeType, qint64 institution = 0);
    std::optional<Upload> upload(const QString &storageId);
    // Makes an upload of the institution private (an upload from before owners were kept
    // becomes the institution's); false for another institution's.
    bool makeUploadPrivate(const QString &storageId, qint64 institution);
    // The key private files' addresses are signed with: random, made at the first start.
    QByteArray fileGrantKey();

private:
    bool createTables();
    bool migrate();
    bool upgrade();
    void afterWrite(const QString &kind);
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
    qint64 addRecord(const QString &kind, const sys::DictionaryPtr &data,
        const Store::RecordCompletion &complete = nullptr) const
    {
        return _store->addRecord(_id, kind, data, complete);
    }
    bool saveRecord(const QString &kind, qint64 id, const sys::DictionaryPtr &data) const
    {
        return _store->saveRecord(_id, kind, id, data);
    }
    bool updateRecord(const QString &kind, qint64 id, const sys::DictionaryPtr &fields) const
    {
        return _store->updateRecord(_id, kind, id, fields);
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
    Store &store() const { return *_store; }

private:
    Store *_store;
    qint64 _id;
};

}  // namespace platformserver
