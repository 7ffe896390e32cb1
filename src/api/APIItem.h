// One request of the request queue: its account, transport request, callbacks, URL and body.
#pragma once

#include "api/HTTPRequest.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

class APIAccount;

struct APIItem {
    using FinishCallback = HTTPRequest::ResultCallback;
    using ProgressCallback = HTTPRequest::ProgressCallback;

    bool useHttps = false;
    qint32 requestType = HTTPRequest::kTypeGet;
    bool atMostOnce = false;  // a money POST (HTTPRequest::atMostOnce)
    // The account current when the request was queued.
    std::weak_ptr<APIAccount> account;
    HTTPRequestPtr httpRequest;
    FinishCallback finishCallback;
    ProgressCallback progressCallback;
    qint64 taskID = 0;
    QString url;
    // The file description of an upload; nil otherwise.
    sys::Value file;
    // The body of a POST (a mutable dictionary); nil for a GET.
    sys::Value postBody;
    // The callbacks are dropped, and the request cancelled, once the caller's context is gone.
    QPointer<QObject> context;
    bool hasContext = false;
    QMetaObject::Connection contextWatch;
};

using APIItemPtr = std::shared_ptr<APIItem>;
