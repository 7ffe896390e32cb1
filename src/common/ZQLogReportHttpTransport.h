// The statistics upload's network road over the HTTP client: a JSON-body POST whose reply is
// taken as raw bytes.
#pragma once

#include "common/ZQLogReportTransport.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace sys {
class HttpClient;
}

class ZQLogReportHttpTransport final : public ZQLogReportTransport {
public:
    // The shared HTTP client unless one is given (tests give one that trusts their
    // certificate). Can be made on any thread; used on the main thread.
    explicit ZQLogReportHttpTransport(sys::HttpClient *client = nullptr);
    ~ZQLogReportHttpTransport() override;

    void postJson(const QUrl &url, const QByteArray &jsonBody, int timeoutSeconds, Success success,
        Failure failure) override;

private:
    QPointer<sys::HttpClient> _client;
    bool _ownClient = false;
    // Made on the main thread at the first request; requests still running die with it.
    std::unique_ptr<QObject> _context;
};
