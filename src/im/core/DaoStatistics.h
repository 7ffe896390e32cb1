// The hook the IM data-access objects call after a database use or a cache hit. It records
// nothing; it is the place to count them.
#pragma once

#include <QString>

namespace sys {
template <class T> class Singleton;
}

class DaoStatistics final {
public:
    static DaoStatistics *sharedInstance();

    // `text`: the condition used, or a word such as "insert"; `className`: the record class.
    void logDBOperationSQL(const QString &text, const QString &className);
    void logDBCacheSQL(const QString &text, const QString &className);
    void statistics();

    [[nodiscard]] qint64 sqlCount() const { return _sqlCount; }
    [[nodiscard]] qint64 cacheCount() const { return _cacheCount; }

private:
    friend class sys::Singleton<DaoStatistics>;
    DaoStatistics() = default;

    const qint64 _sqlCount = 0;
    const qint64 _cacheCount = 0;
};
