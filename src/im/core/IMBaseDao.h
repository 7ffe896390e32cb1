// Base of the IM data-access objects: the object's database and its identity cache.
//
// Threads: a DAO does all its cache and database work on its database's serial queue and
// hands callers copies; the canonical records in the cache never leave the queue. A caller
// that changes a copy writes it back through the DAO, which makes it the cached record.
#pragma once

#include "im/core/IdentityScope.h"

#include "sys/ModelDatabase.h"

#include <functional>
#include <memory>
#include <vector>

class ZQIMStorage;

class IMBaseDao {
public:
    IMBaseDao();
    // The same with its database.
    explicit IMBaseDao(const std::shared_ptr<sys::ModelDatabase> &dbHelper);
    virtual ~IMBaseDao();
    IMBaseDao(const IMBaseDao &) = delete;
    IMBaseDao &operator=(const IMBaseDao &) = delete;

    [[nodiscard]] IdentityScope &identityScope() { return _identityScope; }
    // Neither keeps the database or the storage alive: the storage owns both.
    [[nodiscard]] std::shared_ptr<sys::ModelDatabase> dbHelper() const { return _dbHelper.lock(); }
    void setDbHelper(const std::shared_ptr<sys::ModelDatabase> &dbHelper) { _dbHelper = dbHelper; }
    [[nodiscard]] std::shared_ptr<ZQIMStorage> imStroage() const { return _imStroage.lock(); }
    void setImStroage(const std::weak_ptr<ZQIMStorage> &storage) { _imStroage = storage; }

    void attachEntityKey(const IdentityScope::Key &key, const sys::ModelPtr &entity, bool lock);
    void detach(const IdentityScope::Key &key);
    void detach(const IdentityScope::Key &key, bool lock);
    void clear();
    // Drops the cached records the predicate accepts (repairs that rewrite rows in SQL).
    // Call on the queue.
    void detachWhere(const IdentityScope::Predicate &predicate);

    // Row ids of the rows matching `condition`, read before a delete so their cached records
    // can be detached with them. Call on the queue.
    static std::vector<qint64> rowIdsWhere(sys::ModelDatabase &db, const sys::FieldTable &table,
        const QString &condition, const sys::SqlArgs &args);

    // Runs `work` on the database's queue inside one transaction (committed when it returns
    // true), so a batch of DAO calls made in it shares one commit. False without a database.
    virtual bool transaction(const std::function<bool()> &work);

protected:
    // Runs `work` on the database's queue and waits (inline when already on it). False, and
    // `work` not run, when the database is gone.
    bool onQueue(const std::function<void(sys::ModelDatabase &db)> &work) const;

    template <class T> std::shared_ptr<T> cached(const IdentityScope::Key &key, bool lock = true)
    {
        return std::static_pointer_cast<T>(_identityScope.objectByKey(key, lock));
    }
    // A copy for the caller, so the cached record stays the queue's.
    template <class T> static std::shared_ptr<T> copyOf(const std::shared_ptr<T> &record)
    {
        return record ? std::make_shared<T>(*record) : nullptr;
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> copiesOf(const std::vector<std::shared_ptr<T>> &records)
    {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(records.size());
        for (const auto &record : records)
            out.push_back(std::make_shared<T>(*record));
        return out;
    }

    static void logOperation(const QString &text, const sys::FieldTable &table);
    static void logCacheHit(const sys::FieldTable &table);

private:
    IdentityScope _identityScope;
    std::weak_ptr<sys::ModelDatabase> _dbHelper;
    std::weak_ptr<ZQIMStorage> _imStroage;
};
