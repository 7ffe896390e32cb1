// What the three endpoint catalogues share: their block types, the URL of a GET, queueing on
// the request manager, and the mapping of a finished request to exactly one of two blocks.
#pragma once

#include "api/HTTPRequest.h"
#include "api/HTTPResult.h"
#include "sys/Error.h"
#include "sys/Value.h"

#include <QString>

#include <functional>

class QObject;

// Success of an endpoint: the request that carried it and the envelope's data (nil when none).
using APISuccessBlock = std::function<void(const HTTPRequestPtr &request, const sys::Value &data)>;
// Failure of an endpoint: the request and an error in the catalogue's domain.
using APIFailureBlock = std::function<void(const HTTPRequestPtr &request, const sys::Error &error)>;

namespace APIWrapperFrame {

// The reason of a failure whose reply carries no "msg".
inline const QString kNoNetworkText = QStringLiteral("现在连不上网络，请稍后重试");

enum class Envelope {
    Institution,  // success data: the body's "data"
    Teacher,  // success data: "info" inside the body's "data"
};

// OncePost: a POST that moves money, never sent twice by the transport
// (APIManager::requestAPIWithOncePost).
enum class Transport { Get, Post, HttpsPost, OncePost };

// How one catalogue reads its replies.
struct Catalogue {
    QString domain;
    Envelope envelope = Envelope::Institution;
    qint64 successCode = 0;
    // Code 11 goes to the authority-change handler and to neither block.
    bool authorityChangeSignsOut = false;
};

// Receives the error of a code-11 reply of the institution POST (the account layer signs out).
using AuthorityChangedHandler = std::function<void(const sys::Error &error)>;
void setAuthorityChangedHandler(AuthorityChangedHandler handler);
bool hasAuthorityChangedHandler();

// Domain, code, and the reason as failure reason and message (a null reason becomes "").
sys::Error errorWithCode(const QString &domain, qint64 code, const QString &reason);

// `base` + "/" + `path`; the "/" is added whatever the path begins with.
QString joinBase(const QString &base, const QString &path);

// The URL of a GET: "?" unless the URL holds one, then the query text and one "&" when there
// are parameters.
QString getUrl(const QString &url, const sys::DictionaryPtr &parameter);

// Queues the request on the shared request manager and returns its task id. `url` is complete
// (a GET's query included); `parameter` is the form body of a POST.
qint64 send(const Catalogue &catalogue, Transport transport, const QString &url,
    const sys::DictionaryPtr &parameter, APISuccessBlock success, APIFailureBlock failure,
    QObject *context);

// Calls exactly one block for the finished request (or the authority-change handler).
void deliver(const Catalogue &catalogue, const HTTPRequestPtr &request, const HTTPResult &result,
    const APISuccessBlock &success, const APIFailureBlock &failure);

}  // namespace APIWrapperFrame
