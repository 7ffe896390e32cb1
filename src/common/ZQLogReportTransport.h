// The network road of the statistics batch upload: one POST of a JSON body whose reply is
// taken as raw bytes. The module request executor (or the HTTP client) provides it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class ZQLogReportTransport {
public:
    using Success = std::function<void(const QByteArray &reply)>;
    // (error domain, code, message)
    using Failure = std::function<void(const QString &, qint64, const QString &)>;

    virtual ~ZQLogReportTransport() = default;

    // Called on the main thread. Exactly one of the blocks runs later, on the main thread:
    // success for a reply with a status of 200 to 299, failure for anything else.
    virtual void postJson(const QUrl &url, const QByteArray &jsonBody, int timeoutSeconds,
        Success success, Failure failure)
        = 0;
};
