// Image fetcher over the app's HttpClient: its certificate policy, shared cookies and cancel.
#pragma once

#include "sys/ImageLoader.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace sys {

class HttpClient;

// Largest picture the fetcher accepts, in decoded bytes; above an API reply's limit.
inline constexpr qint64 kImageMaxBodySize = 64 * 1024 * 1024;

class HttpImageFetcher final : public ImageFetcher {
public:
    // nullptr: the app's shared client, looked up on every fetch.
    explicit HttpImageFetcher(HttpClient *client = nullptr);
    ~HttpImageFetcher() override;

    quint64 fetch(const QUrl &url, QObject *context, Progress progress, Done done) override;
    void cancel(quint64 id) override;

private:
    HttpClient *client() const;

    bool _shared;
    QPointer<HttpClient> _client;
    // Requests still wanted; the client reports a cancel as a failure, which must stay silent.
    std::shared_ptr<QSet<quint64>> _live;
};

// A network failure of the loader carrying the HTTP client's error: its message, its description
// as failure reason, and its domain and code in userInfo.
Error imageNetworkError(const Error &cause);

inline const QString kImageLoaderUnderlyingDomainKey = QStringLiteral("underlyingDomain");
inline const QString kImageLoaderUnderlyingCodeKey = QStringLiteral("underlyingCode");

}  // namespace sys
