// One request-statistics record: who sent a request, from which device and network, to which
// URL, how long it took and how it ended, and its line in the request log.
#pragma once

#include "sys/Error.h"

#include <QString>

class ZQCNLogStatisticsModel {
public:
    // Fields filled from the executor's delegate, the clock, the device and the network type.
    ZQCNLogStatisticsModel();

    // A record for the URL and duration (in the caller's unit); with an error its code and its
    // failure reason (else its message) take the place of 200 and the empty reason.
    static ZQCNLogStatisticsModel logStatisticsWithUrl(
        const QString &url, qint64 duration, const sys::Error &error = sys::Error());

    // Tab-separated "name:value" fields ended by a line feed. Secrets in the URL and the
    // reason (tokens, passwords, registered secrets) are masked.
    QString keyValueLogStr() const;

    QString from;
    QString app;
    QString userId;
    qint64 userRole = 0;
    qint64 time = 0;
    QString type;
    QString os;
    QString version;
    QString deviceId;
    QString net;
    qint64 duration = 0;
    QString url;
    qint64 code = 200;
    QString reason;
};
