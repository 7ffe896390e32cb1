/*
 * Keeps accounts, sessions, one-time codes, JSON records, settings and uploads in one SQLite
 * database, with uploaded bytes as files beside it. open() must succeed first: it prepares the
 * tables and, in a fresh folder, fills them from the seed. Records are JSON documents filed by
 * kind, id and institution; InstitutionData is a view of the Store bound to one institution.
 * Database access is serialised by _mutex, which has to be recursive because many methods call
 * others while holding it. Lookups report a failed query the same way as a missing row: empty,
 * null or false.
 */
#include "server/core/Store.h"

#include "server/core/PayPassword.h"
#include "sys/Crypto.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace platformserver {

namespace {

// The count is not stored beside the hashes, so changing it makes every password already in the
// accounts table fail checkPassword.
constexpr int kPasswordIterations = 20000;
// Ten minutes, in the same unit as now(), because keepCode adds the two to get the expiry.
constexpr qint64 kCodeLifetimeSeconds = 600;

// Tokens and codes are kept only as digests: the database file gives no one a session.
QString digest(const QString &secret)
{
    // Unsalted on purpose of lookup: the same token must give the same digest, since
    // tokenStateOfDigest finds its row by equality.
    return sys::Crypto::sha256Hex(secret);
}

// Takes a count of bytes, not characters: 24 bytes give a 48-character token, 12 bytes a
// 24-character storage id.
QString randomHex(int bytes)
{
    return QString::fromLatin1(sys::Crypto::randomBytes(bytes).toHex());
}

// Whole seconds since the epoch; token creation and code expiry are both kept in this unit and
// compared as integers.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Gives null for text that is not a JSON object. Callers depend on that to skip a damaged row or
// to treat it as a missing record.
sys::DictionaryPtr parseDictionary(const QString &json)
{
    return sys::Json::parse(json.toUtf8(), {true, false}).dictionary();
}

QString toJson(const sys::Value &value)
{
    return QString::fromUtf8(sys::Json::serialize(value));
}

// Kinds that belong to the platform rather than to an institution.
const QStringList &platformKinds()
{
    // Both seed() and migrate() use this list to decide the owner of a record. Adding a kind here
    // changes where a new folder puts it, but does not move rows that an existing folder already
    // holds under an institution.
    static const QStringList kinds = {QStringLiteral("discover"), QStringLiteral("launch_ads"),
        QStringLiteral("recommend_call_lines"), QStringLiteral("account_managers"),
        QStringLiteral("reminders"), QStringLiteral("pay_banks"),
        QStringLiteral("pay_bank_prefixes"), QStringLiteral("pay_notices"),
        QStringLiteral("pay_coin_products"), QStringLiteral("regions")};
    return kinds;
}

// The same shape with every value blank: what a new institution's profile starts as.
sys::Value blankShape(const sys::Value &value)
{
    // For example {"name": "A", "tags": [1, 2], "level": 3} becomes {"name": "", "tags": [],
    // "level": 0}. The keys survive at every depth of nested dictionaries, so readers of a new
    // profile find the same fields as in the seeded one.
    switch (value.type()) {
    case sys::Value::Type::Dictionary: {
        const sys::DictionaryPtr blank = sys::Dictionary::create();
        for (const auto &[key, item] : value.dictionary()->items())
            blank->set(key, blankShape(item));
        return blank;
    }
    // An array is emptied rather than blanked item by item: its items are content, not shape, and
    // dictionaries inside it are dropped with them.
    case sys::Value::Type::Array:
        return sys::Array::create();
    case sys::Value::Type::String:
        return QString("");
    case sys::Value::Type::Bool:
        return false;
    case sys::Value::Type::Int:
    case sys::Value::Type::Double:
        return 0;
    // Any other type, such as a JSON null, has no blank form of its own and is kept as it is.
    default:
        return value;
    }
}

std::function<void(const QString &kind)> &writeHook()
{
    // A function-local static, so one hook serves all Store objects in the process; it starts out
    // empty and afterWrite checks for that.
    static std::function<void(const QString &kind)> hook;
    return hook;
}

}  // namespace

// Looks only at the explicit list and ignores the account type. An account made by createMaster
// has an empty list and gets false for every code, so a caller that wants masters to pass must
// test the type itself.
bool Account::hasPermission(qint64 code) const
{
    if (!auth)
        return false;
    for (const sys::Value &item : auth->items()) {
        if (item.toInt() == code)
            return true;
    }
    return false;
}

// The profile is an ordinary record of kind "institution" whose record id equals the institution's
// own id, which is why _id appears here both as owner (through record) and as id.
sys::DictionaryPtr InstitutionData::profile() const
{
    return record(QStringLiteral("institution"), _id);
}

// Replaces the whole profile; fields absent from the given dictionary are lost. Start from
// profile() to change only some of them.
bool InstitutionData::saveProfile(const sys::DictionaryPtr &profile) const
{
    return saveRecord(QStringLiteral("institution"), _id, profile);
}

// The returned view works on this Store, so it must not be used after the Store is gone.
InstitutionData Store::of(qint64 institution)
{
    return InstitutionData(*this, institution);
}

// The platform is addressed like an institution with a reserved id, so its kinds and settings go
// through the same queries as everyone else's.
InstitutionData Store::platform()
{
    return of(kPlatform);
}

// The error pointer is written without a check on the failure paths, so it must not be null. The
// lock is held throughout, and the steps below re-enter the Store under it.
bool Store::open(const QString &folder, const QString &seedFolder, QString *error)
{
    std::lock_guard lock(_mutex);
    _folder = folder;
    // Kept past seeding because createMaster reads the seed's institution.json again for the shape
    // of a new profile.
    _seedFolder = seedFolder;
    // mkpath also creates the data folder itself as the parent, so the database file opened next
    // has somewhere to go.
    if (!QDir().mkpath(folder + QStringLiteral("/uploads"))) {
        *error = QStringLiteral("could not create %1").arg(folder);
        return false;
    }
    if (!_db.open(folder + QStringLiteral("/platform.db"))) {
        *error = _db.lastError().message;
        return false;
    }
    // With write-ahead logging readers of the file do not block its writer. Recent commits may sit
    // in the -wal file beside platform.db, so copying the .db file alone from a running server can
    // miss them.
    _db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Has to be asked before createTables, which creates the accounts table and would make every
    // folder look used.
    const bool fresh = !_db.tableExists(QStringLiteral("accounts"));
    if (!createTables() || (!fresh && (!migrate() || !upgrade()))) {
        *error = _db.lastError().message;
        return false;
    }
    if (fresh && !seed(seedFolder, error))
        return false;
    return true;
}

bool Store::createTables()
{
    // The primary key of records is (kind, id) without the institution: ids are unique per kind
    // across all institutions. The write methods rely on this, and it is why saveRecord checks the
    // owner before replacing a row.
    const QStringList statements = {
        "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, user_number INTEGER UNIQUE,"
        " type INTEGER, mobile TEXT, country_code TEXT, user_name TEXT, name TEXT, avatar TEXT,"
        " auth TEXT, password_salt BLOB, password_hash TEXT,"
        " institution_id INTEGER NOT NULL DEFAULT 1)",
        "CREATE TABLE IF NOT EXISTS tokens (digest TEXT PRIMARY KEY, account_id INTEGER,"
        " replaced INTEGER DEFAULT 0, created INTEGER)",
        "CREATE TABLE IF NOT EXISTS codes (mobile TEXT, purpose TEXT, digest TEXT, expires "
        "INTEGER, attempts INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS records (kind TEXT, id INTEGER, data TEXT,"
        " institution_id INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (kind, id))",
        "CREATE INDEX IF NOT EXISTS records_by_institution ON records (institution_id, kind, id)",
        "CREATE TABLE IF NOT EXISTS settings (account_id INTEGER, key TEXT, value TEXT,"
        " PRIMARY KEY (account_id, key))",
        "CREATE TABLE IF NOT EXISTS institution_settings (institution_id INTEGER, key TEXT,"
        " value TEXT, PRIMARY KEY (institution_id, key))",
        "CREATE TABLE IF NOT EXISTS uploads (storage_id TEXT PRIMARY KEY, file_name TEXT,"
        " mime_type TEXT, path TEXT, institution_id INTEGER NOT NULL DEFAULT 0,"
        " private INTEGER NOT NULL DEFAULT 0)",
        // The last id given per kind, so that an id is never given twice.
        "CREATE TABLE IF NOT EXISTS id_sequences (kind TEXT PRIMARY KEY, last INTEGER NOT NULL)",
    };
    // Each statement is IF NOT EXISTS, so the list can run at every start. It follows that editing
    // a column here has no effect on a table that already exists.
    for (const QString &sql : statements) {
        if (!_db.execute(sql))
            return false;
    }
    return true;
}

// A data folder from before institutions were kept apart: everything in it was the seed's
// institution's, but for the platform's own kinds and switches.
bool Store::migrate()
{
    if (_db.columnsOfTable(QStringLiteral("records")).contains(QStringLiteral("institution_id")))
        return true;
    sys::SqlArgs kinds;
    QStringList marks;
    // One question mark per kind, joined by commas below, lets the kind names be bound as values
    // instead of being written into the SQL text.
    for (const QString &kind : platformKinds()) {
        kinds.push_back(kind);
        marks << QStringLiteral("?");
    }
    return _db.transaction([&](sys::Database &db) {
        return db.execute(QStringLiteral("ALTER TABLE records ADD COLUMN institution_id INTEGER"
                                         " NOT NULL DEFAULT 1"))
            && db.execute(QStringLiteral("ALTER TABLE accounts ADD COLUMN institution_id INTEGER"
                                         " NOT NULL DEFAULT 1"))
            && db.execute(
                QStringLiteral("ALTER TABLE codes ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0"))
            && db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS records_by_institution ON"
                                         " records (institution_id, kind, id)"))
            && db.execute(QStringLiteral("UPDATE records SET institution_id = 0 WHERE kind IN (%1)")
                              .arg(marks.join(u',')),
                kinds)
            && db.execute(QStringLiteral("INSERT OR REPLACE INTO institution_settings"
                                         " SELECT CASE key WHEN 'imOffline' THEN 0 ELSE 1 END,"
                                         " key, value FROM settings WHERE account_id = 0"))
            && db.execute(QStringLiteral("DELETE FROM settings WHERE account_id = 0"));
    });
}

// A data folder from before uploads had owners and institutions one pay password: uploads stay
// public until a route makes them private, and an owner's own pay password of the payment
// module becomes the institution's.
bool Store::upgrade()
{
    // The column doubles as the version mark: it is added in the same transaction as the rest, so
    // finding it means the whole step was done.
    if (_db.columnsOfTable(QStringLiteral("uploads")).contains(QStringLiteral("private")))
        return true;
    // The two bound values are the same key, first as the name written and then as the name looked
    // for. Rows are read by account id and later conflicts ignored, so with several masters the
    // lowest id wins, and a password the institution already has stays.
    return _db.transaction([](sys::Database &db) {
        return db.execute(QStringLiteral("ALTER TABLE uploads ADD COLUMN institution_id INTEGER"
                                         " NOT NULL DEFAULT 0"))
            && db.execute(
                QStringLiteral("ALTER TABLE uploads ADD COLUMN private INTEGER NOT NULL DEFAULT 0"))
            && db.execute(QStringLiteral("INSERT OR IGNORE INTO institution_settings"
                                         " SELECT a.institution_id, ?, s.value FROM settings s"
                                         " JOIN accounts a ON a.id = s.account_id"
                                         " WHERE s.key = ? AND a.type = 1 ORDER BY a.id"),
                {kPayPasswordSetting, kPayPasswordSetting});
    });
}

// Runs once, on a fresh folder, with all rows in one transaction, so a failing insert does not
// leave half a seed behind.
bool Store::seed(const QString &seedFolder, QString *error)
{
    // Gives nil both for a file that cannot be opened and for one that does not parse; only the
    // second is logged. The caller decides whether that is fatal: it is for the accounts and the
    // profile, while any other file is passed over.
    auto readSeed = [&](const QString &name) -> sys::Value {
        QFile file(seedFolder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString parseError;
        const sys::Value value = sys::Json::parse(file.readAll(), {true, false}, &parseError);
        if (value.isNil())
            sys::logError("server", "seed %@: %@", name, parseError);
        return value;
    };
    const sys::ArrayPtr accounts = readSeed(QStringLiteral("accounts.json")).array();
    const sys::DictionaryPtr profile = readSeed(QStringLiteral("institution.json")).dictionary();
    if (!accounts || !profile) {
        *error = QStringLiteral("the seed folder %1 lacks accounts.json or institution.json")
                     .arg(seedFolder);
        return false;
    }
    return _db.transaction([&](sys::Database &db) {
        for (const sys::Value &entry : accounts->items()) {
            const sys::DictionaryPtr a = entry.dictionary();
            if (!a)
                continue;
            // A fresh salt for each account, so two accounts seeded with the same password still
            // have different hashes.
            const QByteArray salt = sys::Crypto::randomBytes(16);
            // Without a type an account is a master; without an institution, the seed's.
            const qint64 type = a->contains(QStringLiteral("type")) ? a->value("type").toInt() : 1;
            const qint64 institution = a->contains(QStringLiteral("institution"))
                ? a->value("institution").toInt()
                : kSeedInstitution;
            if (!db.execute(QStringLiteral("INSERT INTO accounts (id, user_number, type, mobile,"
                                           " country_code, user_name, name, avatar, auth,"
                                           " password_salt, password_hash, institution_id)"
                                           " VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {a->value("id").toInt(), a->value("user_number").toInt(), type,
                        a->value("mobile").toString(""), a->value("countryCode").toString("+86"),
                        a->value("userName").toString(""), a->value("name").toString(""),
                        a->value("avatar").toString(""),
                        toJson(a->value("auth").array() ? a->value("auth") : sys::Array::create()),
                        sys::Value::bytes(salt),
                        hashPassword(a->value("password").toString(""), salt), institution}))
                return false;
            // The owner's pay password of the institution, set as the payment module would.
            const QString payPassword = a->value("pay_password").toString("");
            // Only a master's entry can set it. The call goes back into this same Store while
            // open() holds the lock and the transaction is running, so both must allow nesting
            // here.
            if (type == 1 && !payPassword.isEmpty()
                && !setInstitutionPayPassword(*this, institution, payPassword))
                return false;
        }
        // Stored under the institution's own id, where InstitutionData::profile() looks for it.
        if (!db.execute(
                QStringLiteral(
                    "INSERT INTO records (kind, id, data, institution_id) VALUES (?,?,?,?)"),
                {QStringLiteral("institution"), kSeedInstitution, toJson(profile),
                    kSeedInstitution}))
            return false;
        // Every other JSON file is a kind named after it: a file called "regions.json" fills the
        // kind "regions". Dropping a new array file into the seed folder is enough to add a kind.
        const QStringList files = QDir(seedFolder).entryList({QStringLiteral("*.json")});
        for (const QString &file : files) {
            if (file == QLatin1String("accounts.json") || file == QLatin1String("institution.json"))
                continue;
            const sys::ArrayPtr items = readSeed(file).array();
            // A file whose top level is not an array is passed over without stopping the seeding.
            if (!items)
                continue;
            const QString kind = QFileInfo(file).completeBaseName();
            const qint64 institution
                = platformKinds().contains(kind) ? kPlatform : kSeedInstitution;
            for (const sys::Value &item : items->items()) {
                const sys::DictionaryPtr d = item.dictionary();
                // Items keep the ids written in the seed, and the plain INSERT makes a repeated id
                // within one file fail the whole seeding. These rows never touch id_sequences;
                // addRecord allows for that by also looking at the highest id stored.
                if (d
                    && !db.execute(QStringLiteral("INSERT INTO records (kind, id, data,"
                                                  " institution_id) VALUES (?,?,?,?)"),
                        {kind, d->value("id").toInt(), toJson(d), institution}))
                    return false;
            }
        }
        return true;
    });
}

// PBKDF2 with HMAC-SHA256, 32 bytes out, so the text is 64 hex characters. Password, salt and
// iteration count fully determine the result, which lets checkPassword recompute it from the
// stored salt.
QString Store::hashPassword(const QString &password, const QByteArray &salt)
{
    const QByteArray utf8 = password.toUtf8();
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
        kPasswordIterations, EVP_sha256(), sizeof out, out);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex());
}

// The condition is appended to the SQL as it stands, so it must be fixed text with question marks,
// and anything from a request belongs in values. The password columns are left out of the
// selection, so an Account never carries them.
std::vector<Account> Store::accountsWhere(const QString &condition, const sys::SqlArgs &values)
{
    std::lock_guard lock(_mutex);
    std::vector<Account> found;
    const auto rows = _db.query(QStringLiteral("SELECT id, user_number, type, mobile, country_code,"
                                               " user_name, name, avatar, auth, institution_id"
                                               " FROM accounts ")
            + condition,
        values);
    // A failed query is turned into an empty list here, which callers cannot tell from there being
    // no such account.
    for (const sys::DictionaryPtr &r : rows ? *rows : std::vector<sys::DictionaryPtr>{}) {
        Account a;
        a.id = r->value("id").toInt();
        a.userNumber = r->value("user_number").toInt();
        a.type = int(r->value("type").toInt());
        a.institution = r->value("institution_id").toInt();
        a.mobile = r->value("mobile").toString("");
        a.countryCode = r->value("country_code").toString("");
        a.userName = r->value("user_name").toString("");
        a.name = r->value("name").toString("");
        a.avatar = r->value("avatar").toString("");
        a.auth = sys::Json::parse(r->value("auth").toString("[]").toUtf8()).array();
        // Keeps auth non-null for accounts read from the database, even when the stored text is
        // not a JSON array.
        if (!a.auth)
            a.auth = sys::Array::create();
        found.push_back(std::move(a));
    }
    return found;
}

// A column name cannot be bound as a parameter, hence the quoting; the value can and is. With
// several matches the one returned is not defined, since there is no ORDER BY.
std::optional<Account> Store::accountWhere(const QString &column, const sys::Value &value)
{
    std::vector<Account> found = accountsWhere(
        QStringLiteral("WHERE %1 = ? LIMIT 1").arg(sys::Database::quoteIdentifier(column)),
        {value});
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<Account> Store::accounts()
{
    return accountsWhere(QStringLiteral("ORDER BY id"), {});
}

// The empty number is refused because seeded accounts without a mobile are stored with an empty
// text, and a lookup would otherwise return one of them.
std::optional<Account> Store::accountByMobile(const QString &mobile)
{
    return mobile.isEmpty() ? std::nullopt : accountWhere(QStringLiteral("mobile"), mobile);
}

// Empty names are refused for a stronger reason than empty mobiles: createMaster stores '' as the
// user name of each account it makes, so an empty name would match some unrelated master.
std::optional<Account> Store::accountByUserName(const QString &userName)
{
    return userName.isEmpty() ? std::nullopt : accountWhere(QStringLiteral("user_name"), userName);
}

std::optional<Account> Store::accountById(qint64 id)
{
    return accountWhere(QStringLiteral("id"), id);
}

std::optional<Account> Store::accountByUserNumber(qint64 userNumber)
{
    return accountWhere(QStringLiteral("user_number"), userNumber);
}

// An unknown account, a failed query and an empty password all give false. The empty password is
// refused here even when the account was seeded without one and its stored hash is that of the
// empty text.
bool Store::checkPassword(qint64 accountId, const QString &password)
{
    std::lock_guard lock(_mutex);
    const auto rows = _db.query(
        QStringLiteral("SELECT password_salt, password_hash FROM accounts WHERE id = ?"),
        {accountId});
    if (!rows || rows->empty() || password.isEmpty())
        return false;
    const QString expected = rows->front()->value("password_hash").toString("");
    const QString actual = hashPassword(password, rows->front()->value("password_salt").toBytes());
    // The comparison takes the same time wherever the first difference lies. Only the common
    // length is compared, to stay inside both buffers, so the size check after it is what rejects
    // a shorter stored hash, an empty one included.
    return CRYPTO_memcmp(expected.toLatin1().constData(), actual.toLatin1().constData(),
               size_t(std::min(expected.size(), actual.size())))
        == 0
        && expected.size() == actual.size();
}

// Draws a new salt with each change. The change count turns an update that matched no account into
// false, since SQLite itself reports such an update as a success. Existing tokens are left as they
// are.
bool Store::setPassword(qint64 accountId, const QString &password)
{
    std::lock_guard lock(_mutex);
    const QByteArray salt = sys::Crypto::randomBytes(16);
    return _db.execute(QStringLiteral(
                           "UPDATE accounts SET password_salt = ?, password_hash = ? WHERE id = ?"),
               {sys::Value::bytes(salt), hashPassword(password, salt), accountId})
        && _db.changes() == 1;
}

// Type 1 is a master. Should an institution have several, the one with the lowest id is taken as
// its owner, so the answer is stable between calls.
std::optional<Account> Store::institutionOwner(qint64 institution)
{
    std::vector<Account> found = accountsWhere(
        QStringLiteral("WHERE institution_id = ? AND type = 1 ORDER BY id LIMIT 1"), {institution});
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

// Creates the account together with a new institution and its blank profile, or nothing at all. An
// empty result covers an empty mobile, a mobile already in use and a failed write alike.
std::optional<Account> Store::createMaster(
    const QString &mobile, const QString &countryCode, const QString &password)
{
    if (mobile.isEmpty())
        return std::nullopt;
    QFile seedProfile(_seedFolder + QStringLiteral("/institution.json"));
    sys::Value shape = seedProfile.open(QIODevice::ReadOnly)
        ? blankShape(sys::Json::parse(seedProfile.readAll(), {true, false}))
        : sys::Value();
    // Without a readable seed profile the new institution still gets a dictionary with these two
    // fields, so that its profile record exists.
    if (!shape.isDictionary())
        shape = sys::Dictionary::create({{"short_name", ""}, {"audit_status", 0}});
    qint64 id = 0;
    {
        std::lock_guard lock(_mutex);
        // Asked under the same lock as the insert. The mobile column has no UNIQUE constraint, so
        // this check is what keeps two simultaneous registrations from both succeeding.
        if (accountByMobile(mobile))
            return std::nullopt;
        const bool made = _db.transaction([&](sys::Database &db) {
            const auto rows = db.query(QStringLiteral(
                "SELECT COALESCE(MAX(id), 0) AS id, COALESCE(MAX(user_number), 0) AS number,"
                " COALESCE(MAX(institution_id), 0) AS institution FROM accounts"));
            if (!rows || rows->empty())
                return false;
            // With highest values 12, 1005 and 4 in the table, the new account gets id 13, user
            // number 1006 and institution 5. Reading and inserting share one transaction and lock,
            // so no other call can take the same numbers in between.
            id = rows->front()->value("id").toInt() + 1;
            const qint64 number = rows->front()->value("number").toInt() + 1;
            // The lower bound keeps a new master out of the seed's institution even when no
            // account belongs to that one.
            const qint64 institution = std::max<qint64>(
                rows->front()->value("institution").toInt() + 1, kSeedInstitution + 1);
            const QByteArray salt = sys::Crypto::randomBytes(16);
            // The mobile is also stored as the display name, the user name stays empty, and the
            // permission list is an empty array.
            return db.execute(QStringLiteral("INSERT INTO accounts (id, user_number, type, mobile,"
                                             " country_code, user_name, name, avatar, auth,"
                                             " password_salt, password_hash, institution_id)"
                                             " VALUES (?,?,1,?,?,'',?,'','[]',?,?,?)"),
                       {id, number, mobile, countryCode, mobile, sys::Value::bytes(salt),
                           hashPassword(password, salt), institution})
                && db.execute(QStringLiteral("INSERT OR REPLACE INTO records (kind, id, data,"
                                             " institution_id) VALUES (?,?,?,?)"),
                    {QStringLiteral("institution"), institution, toJson(shape), institution});
        });
        if (!made)
            return std::nullopt;
    }
    return accountById(id);
}

// The lock is held until the body returns, so other threads wait for all of it; keep slow work
// out. Store methods called by the body on the same thread re-enter the lock and join the
// transaction. The body returns false to give up its changes.
bool Store::transaction(const std::function<bool()> &body)
{
    std::lock_guard lock(_mutex);
    return _db.transaction([&body](sys::Database &) { return body(); });
}

// Another thread's transaction holds the lock until it ends, so waiting for the lock here means
// that true refers to a transaction of the calling thread.
bool Store::inTransaction()
{
    std::lock_guard lock(_mutex);
    return _db.inTransaction();
}

void Store::setWriteHookForTesting(std::function<void(const QString &kind)> hook)
{
    writeHook() = std::move(hook);
}

// Called by the writers after their own step, with the lock already held. The hook therefore runs
// only when the write is part of a larger transaction that is still open, the point at which a
// test can interfere between two of its writes.
void Store::afterWrite(const QString &kind)
{
    if (writeHook() && _db.inTransaction())
        writeHook()(kind);
}

// Returns the token itself, the one time it is available; the table gets its digest only. Earlier
// tokens of the account are marked as replaced rather than deleted, so that tokenState can tell a
// session displaced by a newer sign-in from an unknown token.
QString Store::issueToken(qint64 accountId)
{
    std::lock_guard lock(_mutex);
    const QString token = randomHex(24);
    _db.transaction([&](sys::Database &db) {
        return db.execute(QStringLiteral("UPDATE tokens SET replaced = 1 WHERE account_id = ?"),
                   {accountId})
            && db.execute(QStringLiteral("INSERT INTO tokens (digest, account_id, created)"
                                         " VALUES (?,?,?)"),
                {digest(token), accountId, now()});
    });
    return token;
}

// An empty token is stopped before hashing, because the digest of an empty text is not empty and
// would pass the check in tokenStateOfDigest.
Store::TokenState Store::tokenState(const QString &token, qint64 *accountId)
{
    if (token.isEmpty())
        return TokenState::Unknown;
    return tokenStateOfDigest(digest(token), accountId);
}

QString Store::tokenDigest(const QString &token)
{
    return digest(token);
}

// Gives an empty text when the account has no session in force, and tokenStateOfDigest answers
// Unknown for that.
QString Store::activeTokenDigest(qint64 accountId)
{
    std::lock_guard lock(_mutex);
    return _db
        .scalar(QStringLiteral("SELECT digest FROM tokens WHERE account_id = ? AND replaced = 0"
                               " ORDER BY created DESC LIMIT 1"),
            {accountId})
        .toString("");
}

// Covers tokens filed under the negated id as well as the account's own, so ids of zero or below
// are refused first. Tokens already replaced stay, and their holders still get Replaced. False
// also means that there was no session to end.
bool Store::endSession(qint64 accountId)
{
    if (accountId <= 0)
        return false;
    std::lock_guard lock(_mutex);
    return _db.execute(
               QStringLiteral("DELETE FROM tokens WHERE account_id IN (?, ?) AND replaced = 0"),
               {accountId, -accountId})
        && _db.changes() > 0;
}

// For callers that hold only the digest, such as one from activeTokenDigest. The account id is
// written for a replaced token too, so check the returned state before using it; for Unknown it is
// left untouched. A null pointer is allowed.
Store::TokenState Store::tokenStateOfDigest(const QString &tokenDigest, qint64 *accountId)
{
    if (tokenDigest.isEmpty())
        return TokenState::Unknown;
    std::lock_guard lock(_mutex);
    const auto rows = _db.query(
        QStringLiteral("SELECT account_id, replaced FROM tokens WHERE digest = ?"), {tokenDigest});
    if (!rows || rows->empty())
        return TokenState::Unknown;
    if (accountId)
        *accountId = rows->front()->value("account_id").toInt();
    return rows->front()->value("replaced").toInt() ? TokenState::Replaced : TokenState::Active;
}

QString Store::issueCode(const QString &mobile, const QString &purpose)
{
    quint32 n = 0;
    RAND_bytes(reinterpret_cast<unsigned char *>(&n), sizeof n);
    // Padded to six digits: 7000042 leaves 42, which becomes "000042". The code has to be handled
    // as text, since as a number it would lose its zeros and its digest would no longer match.
    const QString code = QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0'));
    keepCode(mobile, purpose, code, kCodeLifetimeSeconds);
    return code;
}

// Holds one secret per mobile and purpose. A new one removes the old, which stops working at once
// even if unexpired, and starts again with no attempts used. The secret can be any text, as only
// its digest is stored.
void Store::keepCode(
    const QString &mobile, const QString &purpose, const QString &secret, qint64 lifetimeSeconds)
{
    std::lock_guard lock(_mutex);
    _db.transaction([&](sys::Database &db) {
        return db.execute(QStringLiteral("DELETE FROM codes WHERE mobile = ? AND purpose = ?"),
                   {mobile, purpose})
            && db.execute(QStringLiteral("INSERT INTO codes (mobile, purpose, digest, expires,"
                                         " attempts) VALUES (?,?,?,?,0)"),
                {mobile, purpose, digest(secret), now() + lifetimeSeconds});
    });
}

// Checks a code and uses it up: a right one is deleted, so it works once. None means there is
// nothing to check against (no code, or an expired one), while Wrong means that a live code exists
// and did not match.
Store::CodeCheck Store::takeCode(const QString &mobile, const QString &purpose, const QString &code)
{
    if (mobile.isEmpty())
        return CodeCheck::None;
    std::lock_guard lock(_mutex);
    const auto rows = _db.query(QStringLiteral("SELECT digest, attempts FROM codes WHERE mobile = ?"
                                               " AND purpose = ? AND expires >= ?"),
        {mobile, purpose, now()});
    if (!rows || rows->empty())
        return CodeCheck::None;
    const QByteArray expected = rows->front()->value("digest").toString("").toLatin1();
    const QByteArray given = digest(code).toLatin1();
    // An empty code is never right, yet it still goes on to count as an attempt.
    const bool right = !code.isEmpty() && expected.size() == given.size()
        && CRYPTO_memcmp(expected.constData(), given.constData(), size_t(given.size())) == 0;
    // Counts the present try as well. If the limit were 5, the fifth wrong code would still answer
    // Wrong but delete the row, and a sixth try, even with the right code, would get None.
    const qint64 attempts = rows->front()->value("attempts").toInt() + 1;
    if (right || attempts >= kCodeAttempts)
        _db.execute(QStringLiteral("DELETE FROM codes WHERE mobile = ? AND purpose = ?"),
            {mobile, purpose});
    else
        _db.execute(
            QStringLiteral("UPDATE codes SET attempts = ? WHERE mobile = ? AND purpose = ?"),
            {attempts, mobile, purpose});
    return right ? CodeCheck::Right : CodeCheck::Wrong;
}

// Newest first. The match function sees parsed documents, so filtering happens here and not in
// SQL: each call reads and parses all rows of the kind, whatever page is asked for. It runs under
// the lock.
Page Store::records(qint64 institution, const QString &kind, qint64 page, qint64 pageSize,
    const std::function<bool(const sys::DictionaryPtr &)> &match)
{
    std::lock_guard lock(_mutex);
    Page result;
    const auto rows = _db.query(QStringLiteral("SELECT data FROM records WHERE institution_id = ?"
                                               " AND kind = ? ORDER BY id DESC"),
        {institution, kind});
    if (!rows)
        return result;
    pageSize = std::clamp<qint64>(pageSize, 1, 100);
    // A page number from a request can be anything: one past every possible record is as good
    // as any larger one, and the product cannot overflow.
    const qint64 lastPage = qint64(rows->size()) / pageSize + 1;
    page = std::clamp<qint64>(page, 1, lastPage + 1);
    const qint64 first = (page - 1) * pageSize;
    for (const sys::DictionaryPtr &row : *rows) {
        const sys::DictionaryPtr item = parseDictionary(row->value("data").toString(""));
        if (!item || (match && !match(item)))
            continue;
        // total is at this moment the position of the item among the matches, so unreadable and
        // rejected rows leave no gaps in a page. Page 2 of size 10 takes positions 10 to 19.
        if (result.total >= first && result.total < first + pageSize)
            result.items.push_back(item);
        // Counting goes on past the page, so total ends as the number of all matches; with 25 of
        // them page 2 has more (20 < 25) and page 3 does not.
        ++result.total;
    }
    result.hasMore = first + pageSize < result.total;
    return result;
}

// Oldest first and excluding afterId itself, so a caller can pass the last id it has seen to get
// only what was added since. Rows that do not parse are left out.
std::vector<sys::DictionaryPtr> Store::recordsAfter(
    qint64 institution, const QString &kind, qint64 afterId)
{
    std::lock_guard lock(_mutex);
    std::vector<sys::DictionaryPtr> found;
    const auto rows = _db.query(QStringLiteral("SELECT data FROM records WHERE institution_id = ?"
                                               " AND kind = ? AND id > ? ORDER BY id"),
        {institution, kind, afterId});
    for (const sys::DictionaryPtr &row : rows ? *rows : std::vector<sys::DictionaryPtr>{}) {
        if (const sys::DictionaryPtr item = parseDictionary(row->value("data").toString("")))
            found.push_back(item);
    }
    return found;
}

// Crosses institutions, so each item comes with its owner. One id works as the cursor for all of
// them because ids of a kind are shared across institutions.
std::vector<InstitutionRecord> Store::everyRecordAfter(const QString &kind, qint64 afterId)
{
    std::lock_guard lock(_mutex);
    std::vector<InstitutionRecord> found;
    const auto rows = _db.query(QStringLiteral("SELECT data, institution_id FROM records"
                                               " WHERE kind = ? AND id > ? ORDER BY id"),
        {kind, afterId});
    for (const sys::DictionaryPtr &row : rows ? *rows : std::vector<sys::DictionaryPtr>{}) {
        if (const sys::DictionaryPtr item = parseDictionary(row->value("data").toString("")))
            found.push_back({row->value("institution_id").toInt(), item});
    }
    return found;
}

// Null for an id that exists under another institution, just as for one that does not exist at
// all.
sys::DictionaryPtr Store::record(qint64 institution, const QString &kind, qint64 id)
{
    std::lock_guard lock(_mutex);
    return parseDictionary(_db.scalar(QStringLiteral("SELECT data FROM records WHERE"
                                                     " institution_id = ? AND kind = ? AND id = ?"),
                                  {institution, kind, id})
                               .toString(""));
}

// The key is appended to '$.' and so acts as a JSON path: a dot in it reaches into a nested
// object. SQLite compares with types, so a number in the document does not equal a text of the
// same digits. With several matches any one may come back.
sys::DictionaryPtr Store::recordWhere(
    qint64 institution, const QString &kind, const QString &key, const sys::Value &value)
{
    std::lock_guard lock(_mutex);
    const auto rows = _db.query(QStringLiteral("SELECT data FROM records WHERE institution_id = ?"
                                               " AND kind = ? AND"
                                               " json_extract(data, '$.' || ?) = ? LIMIT 1"),
        {institution, kind, key, value});
    if (!rows || rows->empty())
        return nullptr;
    return parseDictionary(rows->front()->value("data").toString(""));
}

// Searches all institutions and reports the owner, for callers that know a value but not whose it
// is. The lowest id wins among several matches.
std::optional<InstitutionRecord> Store::anyRecordWhere(
    const QString &kind, const QString &key, const sys::Value &value)
{
    std::lock_guard lock(_mutex);
    const auto rows = _db.query(QStringLiteral("SELECT data, institution_id FROM records WHERE"
                                               " kind = ? AND json_extract(data, '$.' || ?) = ?"
                                               " ORDER BY id LIMIT 1"),
        {kind, key, value});
    if (!rows || rows->empty())
        return std::nullopt;
    const sys::DictionaryPtr data = parseDictionary(rows->front()->value("data").toString(""));
    if (!data)
        return std::nullopt;
    return InstitutionRecord{rows->front()->value("institution_id").toInt(), data};
}

// Returns the new id, or 0 when nothing was stored. The id is chosen, written into the document
// and recorded as given in one transaction, so a failed insert does not use it up.
qint64 Store::addRecord(qint64 institution, const QString &kind, const sys::DictionaryPtr &data,
    const RecordCompletion &complete)
{
    std::lock_guard lock(_mutex);
    qint64 id = 0;
    const bool stored = _db.transaction([&](sys::Database &db) {
        // Past the highest id ever given, not only the highest kept: a removed record's id is
        // not given again.
        id = db.scalar(QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(id) FROM records"
                                      " WHERE kind = ?1), 0), COALESCE((SELECT last FROM"
                                      " id_sequences WHERE kind = ?1), 0)) + 1"),
                   {kind})
                 .toInt();
        // Works on a copy, so the caller's dictionary gets neither the id nor what the completion
        // adds. The completion runs before the insert, which lets it store values made from the
        // id; whatever it hands to its caller counts only if addRecord returns a positive id.
        const sys::DictionaryPtr record = data->mutableCopy();
        record->set(QStringLiteral("id"), id);
        if (complete)
            complete(id, record);
        // With 7 the highest id stored and 9 the last one given, the new id is 10. An id of zero
        // or below, as from a failed query, stops here before anything is written.
        return id > 0
            && db.execute(QStringLiteral("INSERT OR REPLACE INTO id_sequences (kind, last)"
                                         " VALUES (?,?)"),
                {kind, id})
            && db.execute(QStringLiteral("INSERT INTO records (kind, id, data, institution_id)"
                                         " VALUES (?,?,?,?)"),
                {kind, id, toJson(record), institution});
    });
    if (!stored)
        return 0;
    afterWrite(kind);
    return id;
}

// Writes the whole document and creates the row when there is none. The id goes into the column
// only, so data should already contain a matching "id" if readers expect one.
bool Store::saveRecord(
    qint64 institution, const QString &kind, qint64 id, const sys::DictionaryPtr &data)
{
    std::lock_guard lock(_mutex);
    // A record of another institution under the same id is never overwritten.
    const sys::Value owner = _db.scalar(
        QStringLiteral("SELECT institution_id FROM records WHERE kind = ? AND id = ?"), {kind, id});
    // Needed because the replace below goes by (kind, id) alone and would hand another
    // institution's row over to this one.
    if (!owner.isNothing() && owner.toInt() != institution)
        return false;
    if (!_db.execute(QStringLiteral("INSERT OR REPLACE INTO records (kind, id, data,"
                                    " institution_id) VALUES (?,?,?,?)"),
            {kind, id, toJson(data), institution}))
        return false;
    afterWrite(kind);
    return true;
}

// Changes only the given fields. Reading, merging and saving happen under one lock, so two updates
// of different fields cannot undo each other. A missing record gives false and is not created.
bool Store::updateRecord(
    qint64 institution, const QString &kind, qint64 id, const sys::DictionaryPtr &fields)
{
    std::lock_guard lock(_mutex);
    const sys::DictionaryPtr stored = record(institution, kind, id);
    if (!stored)
        return false;
    const sys::DictionaryPtr updated = stored->mutableCopy();
    // The merge is shallow: a nested dictionary or array in fields replaces the stored one
    // entirely.
    for (const auto &[key, value] : fields->items())
        updated->set(key, value);
    return saveRecord(institution, kind, id, updated);
}

bool Store::removeRecord(qint64 institution, const QString &kind, qint64 id)
{
    std::lock_guard lock(_mutex);
    // The removed id becomes the kind's high-water mark when it is above it: a seeded record
    // never went through addRecord, so without this its id would be given again.
    const bool removed = _db.transaction([&](sys::Database &db) {
        // changes() must come straight after the DELETE, since the next statement would overwrite
        // the count. It makes removing an absent or foreign record fail before the mark is moved.
        // If 5 is the highest id and is removed, the mark becomes 5 and the next record gets 6.
        return db.execute(QStringLiteral("DELETE FROM records WHERE institution_id = ? AND"
                                         " kind = ? AND id = ?"),
                   {institution, kind, id})
            && db.changes() == 1
            && db.execute(QStringLiteral("INSERT INTO id_sequences (kind, last) VALUES (?1, ?2)"
                                         " ON CONFLICT (kind) DO UPDATE SET last = MAX(last, ?2)"),
                {kind, id});
    });
    if (!removed)
        return false;
    afterWrite(kind);
    return true;
}

// A nil value means the key was never set, which differs from a stored false, zero or empty text;
// callers can use that to fall back to a default.
sys::Value Store::setting(qint64 accountId, const QString &key)
{
    std::lock_guard lock(_mutex);
    const QString json
        = _db.scalar(QStringLiteral("SELECT value FROM settings WHERE account_id = ? AND key = ?"),
                 {accountId, key})
              .toString();
    if (json.isNull())
        return {};
    return sys::Json::parse(json.toUtf8(), {true, true});
}

// Values of any type are kept as JSON text, so setting() gives a bool back as a bool and not as a
// number.
bool Store::setSetting(qint64 accountId, const QString &key, const sys::Value &value)
{
    std::lock_guard lock(_mutex);
    return _db.execute(
        QStringLiteral("INSERT OR REPLACE INTO settings (account_id, key, value) VALUES (?,?,?)"),
        {accountId, key, toJson(value)});
}

// The counterpart of setting() for a whole institution, in a table of its own, so an account and
// an institution with the same id never share a key.
sys::Value Store::institutionSetting(qint64 institution, const QString &key)
{
    std::lock_guard lock(_mutex);
    const QString json = _db.scalar(QStringLiteral("SELECT value FROM institution_settings"
                                                   " WHERE institution_id = ? AND key = ?"),
                                {institution, key})
                             .toString();
    if (json.isNull())
        return {};
    return sys::Json::parse(json.toUtf8(), {true, true});
}

bool Store::setInstitutionSetting(qint64 institution, const QString &key, const sys::Value &value)
{
    std::lock_guard lock(_mutex);
    return _db.execute(QStringLiteral("INSERT OR REPLACE INTO institution_settings"
                                      " (institution_id, key, value) VALUES (?,?,?)"),
        {institution, key, toJson(value)});
}

// The file is written before the lock is taken, so a large upload does not hold up the database,
// and before its row, so a row is never added for content that failed to write. New uploads start
// out public; makeUploadPrivate changes that.
std::optional<Upload> Store::storeUpload(
    const QByteArray &content, const QString &fileName, const QString &mimeType, qint64 institution)
{
    Upload upload;
    upload.storageId = randomHex(12);
    // Only the storage id names the file on disk: the client's file name never becomes a path.
    upload.path = _folder + QStringLiteral("/uploads/") + upload.storageId;
    // Drops any folders from the client's name: "photos/a.png" is kept as "a.png", for display
    // only.
    upload.fileName = QFileInfo(fileName).fileName();
    upload.mimeType = mimeType;
    upload.institution = institution;
    QFile file(upload.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return std::nullopt;
    file.close();
    std::lock_guard lock(_mutex);
    // The path column gets the storage id and not the full path, so the data folder can be moved;
    // upload() puts the current folder in front again.
    if (!_db.execute(QStringLiteral("INSERT INTO uploads (storage_id, file_name, mime_type, path,"
                                    " institution_id) VALUES (?,?,?,?,?)"),
            {upload.storageId, upload.fileName, upload.mimeType, upload.storageId, institution}))
        return std::nullopt;
    return upload;
}

// Finds any institution's upload, private ones included, without judging who is asking. The caller
// has to check institution and isPrivate before it hands out the content.
std::optional<Upload> Store::upload(const QString &storageId)
{
    std::lock_guard lock(_mutex);
    const auto rows = _db.query(QStringLiteral("SELECT file_name, mime_type, path, institution_id,"
                                               " private FROM uploads WHERE storage_id = ?"),
        {storageId});
    if (!rows || rows->empty())
        return std::nullopt;
    Upload u;
    u.storageId = storageId;
    u.fileName = rows->front()->value("file_name").toString("");
    u.mimeType = rows->front()->value("mime_type").toString("");
    u.path = _folder + QStringLiteral("/uploads/") + rows->front()->value("path").toString("");
    u.institution = rows->front()->value("institution_id").toInt();
    u.isPrivate = rows->front()->value("private").toInt() != 0;
    return u;
}

// Takes over an upload that has no owner yet or is already the institution's own. One owned by
// another institution matches no row, so the answer is false and nothing changes. Repeating the
// call succeeds, since SQLite counts matched rows even when their values stay the same.
bool Store::makeUploadPrivate(const QString &storageId, qint64 institution)
{
    std::lock_guard lock(_mutex);
    return institution != kPlatform
        && _db.execute(QStringLiteral("UPDATE uploads SET private = 1, institution_id = ?"
                                      " WHERE storage_id = ? AND institution_id IN (0, ?)"),
            {institution, storageId, institution})
        && _db.changes() == 1;
}

// Made on first use and then kept as a platform setting, in hex because settings are JSON text.
// Holding the lock from the read to the write keeps two first callers from each making a key of
// their own.
QByteArray Store::fileGrantKey()
{
    std::lock_guard lock(_mutex);
    const QString key = institutionSetting(kPlatform, QStringLiteral("fileGrantKey")).toString();
    if (!key.isEmpty())
        return QByteArray::fromHex(key.toLatin1());
    const QByteArray made = sys::Crypto::randomBytes(32);
    setInstitutionSetting(
        kPlatform, QStringLiteral("fileGrantKey"), QString::fromLatin1(made.toHex()));
    return made;
}

}  // namespace platformserver
