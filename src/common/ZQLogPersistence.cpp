/*
 * Reads, counts, adds and deletes statistics records in the database that ZQLogMessage opens. It
 * keeps no state of its own: each call fetches the shared store and passes the work on.
 */
#include "common/ZQLogPersistence.h"

#include "sys/Singleton.h"

ZQLogPersistence *ZQLogPersistence::shareInstance()
{
    return sys::Singleton<ZQLogPersistence>::instance();
}

bool ZQLogPersistence::addLogMessage(ZQLogMessage &message)
{
    return ZQLogMessage::getUsingDatabase()->insert(message);
}

std::vector<ZQLogMessagePtr> ZQLogPersistence::search(const sys::ModelQuery &query)
{
    return ZQLogMessage::getUsingDatabase()->searchOf<ZQLogMessage>(query);
}

std::vector<ZQLogMessagePtr> ZQLogPersistence::allMessages()
{
    return search({{}, {}, QStringLiteral("rowid")});
}

qint64 ZQLogPersistence::countForMessages()
{
    return ZQLogMessage::getUsingDatabase()->count(ZQLogMessage::fields());
}

std::vector<ZQLogMessagePtr> ZQLogPersistence::getMessages(qint64 count)
{
    // Zero or a negative count is answered here, so it never reaches the query as a limit.
    if (count <= 0)
        return {};
    return search({{}, {}, QStringLiteral("rowid"), 0, count});
}

bool ZQLogPersistence::removeMessages(const std::vector<ZQLogMessagePtr> &messages)
{
    // A table name cannot be bound as a parameter, so it is quoted into the text; the row id is
    // bound for each record.
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid=?")
                            .arg(sys::Database::quoteIdentifier(
                                sys::TableMapping::of(ZQLogMessage::fields()).tableName()));
    return ZQLogMessage::getUsingDatabase()->transaction([&messages, &sql](sys::Database &db) {
        for (const ZQLogMessagePtr &m : messages) {
            // A record without a positive row id was not read from the store; returning false
            // gives up the whole transaction.
            if (!m || m->rowid <= 0)
                return false;
            if (!db.execute(sql, {m->rowid}))
                return false;
        }
        return true;
    });
}
