// The foundation module's error value, whose code can be composed from the configured prefix
// and the last four digits of an underlying error's code.
#pragma once

#include "sys/Error.h"

#include <QString>

class ZQCFError {
public:
    // Reasons given to wrapped errors that bring none of their own.
    static inline const QString kNetworkReason = QStringLiteral("网络错误，请检查网络");
    static inline const QString kUnknownReason = QStringLiteral("未知错误");

    ZQCFError() = default;

    static void configDefaultWithDomain(const QString &domain, const QString &query,
        const QString &subsystem, const QString &platform);
    static ZQCFError errorWithDomain(const QString &domain, qint64 code, const QString &reason);
    // The configured domain; the code is kept as given, not composed.
    static ZQCFError errorWithCode(qint64 code, const QString &reason);
    // query + subsystem + platform + the code's last four digits (zero-padded), as an integer.
    static qint64 errorCodeWithCode(qint64 code);
    static ZQCFError errorWithError(const sys::Error &error);

    qint64 code() const { return _code; }
    void setCode(qint64 v) { _code = v; }
    QString reason() const { return _reason; }
    void setReason(const QString &v) { _reason = v; }
    QString domain() const { return _domain; }
    void setDomain(const QString &v) { _domain = v; }
    qint64 originalCode() const { return _originalCode; }
    void setOriginalCode(qint64 v) { _originalCode = v; }
    QString originalReason() const { return _originalReason; }
    void setOriginalReason(const QString &v) { _originalReason = v; }

    // The error as the platform's error value; the reason is its message and failure reason.
    sys::Error toError() const;

private:
    qint64 _code = 0;
    QString _reason;
    QString _domain;
    qint64 _originalCode = 0;
    QString _originalReason;
};
