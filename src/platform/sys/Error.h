// Error value handed to failure callbacks: a domain, an integer code, a readable message (the
// description of the code), an optional failure reason of the app's own and extra information.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace sys {

struct Error {
    QString domain;
    qint64 code = 0;
    QString message;
    // The app's own reason for the failure; a null text when there is none.
    QString failureReason;
    // Anything else a caller may need (a server reply, the failing URL...).
    Value userInfo;

    Error() = default;
    Error(QString errorDomain, qint64 errorCode, QString text, QString reason = QString(),
        Value info = Value())
        : domain(std::move(errorDomain)),
          code(errorCode),
          message(std::move(text)),
          failureReason(std::move(reason)),
          userInfo(std::move(info))
    { }

    // No error: the empty domain.
    bool isNull() const { return domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }
    bool is(const QString &errorDomain, qint64 errorCode) const
    {
        return domain == errorDomain && code == errorCode;
    }
    bool operator==(const Error &o) const { return domain == o.domain && code == o.code; }
    QString description() const;
};

}  // namespace sys
