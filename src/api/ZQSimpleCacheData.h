// Simple data object whose refresh is skipped (reported with -2) while its saved copy, stamped
// with "last_modify", is younger than dataCacheTime seconds.
#pragma once

#include "api/TaskItem.h"
#include "api/ZQSimpleData.h"

#include <QPointer>

class ZQSimpleCacheData : public ZQSimpleData {
    Q_OBJECT
public:
    static constexpr const char *kLastModifyKey = "last_modify";

    explicit ZQSimpleCacheData(QObject *parent = nullptr);

    // Stamps "last_modify" with the current second, then saves.
    void saveCache() override;
    // Seconds a saved copy stays fresh.
    virtual qint64 dataCacheTime() const { return 0; }

protected:
    void prepareRefreshQueue(TaskQueue *queue) override;
};

// The freshness step put first in a ZQSimpleCacheData refresh: completes at once with -2 while
// the saved copy is fresh, else with 0.
class CheckCacheTimeTask : public TaskItem {
public:
    explicit CheckCacheTimeTask(ZQSimpleCacheData *data) : _simpleCacheData(data) { }

    qint64 DoTask() override;
    ZQSimpleCacheData *simpleCacheData() const { return _simpleCacheData.data(); }

private:
    QPointer<ZQSimpleCacheData> _simpleCacheData;
};
