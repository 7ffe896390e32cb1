// Error value handed to failure callbacks: a domain, an integer code and a readable message.
#pragma once

#include <QString>

namespace sys {

struct Error {
    QString domain;
    qint64 code = 0;
    QString message;

    Error() = default;
    Error(QString errorDomain, qint64 errorCode, QString text)
        : domain(std::move(errorDomain)), code(errorCode), message(std::move(text))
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
