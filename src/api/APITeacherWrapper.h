// The teacher API's endpoint catalogue on the main web station: its transport operations and
// its one endpoint; replies carry their payload under "info" inside "data".
#pragma once

#include "api/APIWrapperFrame.h"

#include <QString>

class QObject;

class APITeacherWrapper {
public:
    static inline const QString kErrorDomain = QStringLiteral("APITeacherWrapper");

    // Blocks and a context object come last, as in the institution catalogue; code 11 is an
    // ordinary failure here.
    static sys::Error errorWithCode(qint64 code, const QString &reason);
    static qint64 GETHTTP(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    static qint64 getChatCardInfoWithUrl(
        const QString &url, APISuccessBlock success, APIFailureBlock failure, QObject *context);
};
