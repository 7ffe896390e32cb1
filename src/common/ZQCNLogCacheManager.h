// The folder of rolled request-log files, "ZQCNLogStatisticsDir" in Caches.
#pragma once

#include <QString>

class ZQCNLogCacheManager {
public:
    static constexpr const char *kDirName = "ZQCNLogStatisticsDir";

    // Created (with its parents) when missing.
    static QString logStatisticsDirPath();
    // The file of that name in the folder; a null string for an empty name or one that would
    // lead out of the folder.
    static QString getLogStatisticsWithFileName(const QString &fileName);
};
