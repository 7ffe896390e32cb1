/*
 * Hands out one shared object through the singleton; its hook methods have empty bodies, so calls
 * change nothing.
 */
#include "im/core/DaoStatistics.h"

#include "sys/Singleton.h"

DaoStatistics *DaoStatistics::sharedInstance()
{
    return sys::Singleton<DaoStatistics>::instance();
}

void DaoStatistics::logDBOperationSQL(const QString &, const QString &) { }

void DaoStatistics::logDBCacheSQL(const QString &, const QString &) { }

void DaoStatistics::statistics() { }
