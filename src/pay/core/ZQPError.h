// The payment module's error value: a domain, a 64-bit code, the reason shown to the user and,
// for a converted platform error, that error's own code and reason. Never thrown.
#pragma once

#include "sys/Error.h"

#include <QString>

class ZQPError {
public:
    static inline const QString kZQPErrorDomain = QStringLiteral("ZQPaySDK");
    // Module codes are "100301" and four digits; the payment API's own codes pass through.
    static constexpr qint64 kModuleCodePrefix = 100301;

    static constexpr qint64 kCodeDefault = 1003013000;
    static constexpr qint64 kCodeParameter = 1003013002;
    static constexpr qint64 kCodeAccountMismatch = 1003013009;
    static constexpr qint64 kCodeCustomInfoIncomplete = 1003013013;
    static constexpr qint64 kCodeLoginCancelled = 1003013014;
    static constexpr qint64 kCodeVendorStartFailed = 1003013015;
    static constexpr qint64 kCodeNotCurrentUser = 1003013016;
    static constexpr qint64 kCodeUnsupportedPayType = 1003013017;
    static constexpr qint64 kCodePurchasesNotAllowed = 1003013100;
    static constexpr qint64 kCodePurchaseCancelled = 1003013101;
    static constexpr qint64 kCodeProductInvalid = 1003013102;
    static constexpr qint64 kCodeWeixinRequestRefused = 1003013150;
    static constexpr qint64 kCodePosOrderMissing = 1003013200;

    static inline const QString kUnknownReason = QStringLiteral("未知错误");
    static inline const QString kNetworkReason = QStringLiteral("您的网络不流畅哦");

    ZQPError() = default;

    static ZQPError errorWithDomain(const QString &domain, qint64 code, const QString &reason);
    static ZQPError errorWithCode(qint64 code, const QString &reason);
    // "100301" and the last four digits of the code (zero-padded, sign dropped):
    // -1001 gives 1003011001, 7 gives 1003010007, 123456 gives 1003013456.
    static qint64 errorCodeWithCode(qint64 code);
    // A platform error in the module's terms: its failure reason (else "您的网络不流畅哦" for the
    // URL-loading domain, "未知错误" for any other) for the user, its domain, the module code
    // of its code, and its own code and reason kept.
    static ZQPError errorWithError(const sys::Error &error);

    const QString &reason() const { return _reason; }
    void setReason(const QString &reason) { _reason = reason; }
    qint64 code() const { return _code; }
    void setCode(qint64 code) { _code = code; }
    const QString &domain() const { return _domain; }
    void setDomain(const QString &domain) { _domain = domain; }
    qint64 originalCode() const { return _originalCode; }
    void setOriginalCode(qint64 code) { _originalCode = code; }
    const QString &originalReason() const { return _originalReason; }
    void setOriginalReason(const QString &reason) { _originalReason = reason; }

    bool operator==(const ZQPError &) const = default;

private:
    QString _reason;
    qint64 _code = 0;
    QString _domain = kZQPErrorDomain;
    qint64 _originalCode = 0;
    QString _originalReason;
};
