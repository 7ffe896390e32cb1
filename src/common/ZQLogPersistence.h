// The statistics records' store: adds, counts, reads a batch and deletes sent records.
#pragma once

#include "common/ZQLogMessage.h"

#include <vector>

class ZQLogPersistence {
public:
    static ZQLogPersistence *shareInstance();

    bool addLogMessage(ZQLogMessage &message);
    std::vector<ZQLogMessagePtr> allMessages();
    qint64 countForMessages();
    // At most `count` records, oldest first.
    std::vector<ZQLogMessagePtr> getMessages(qint64 count);
    // Deletes each record by its row id, all in one transaction; false when any is not
    // deleted (a record without a row id, or a database failure), and then none is.
    bool removeMessages(const std::vector<ZQLogMessagePtr> &messages);

private:
    std::vector<ZQLogMessagePtr> search(const sys::ModelQuery &query);
};
