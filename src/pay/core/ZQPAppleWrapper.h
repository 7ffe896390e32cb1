// Hands an in-app purchase receipt to the payment API, which credits the study coins.
#pragma once

#include "pay/core/ZQPError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ZQPAppleProductModel;

class ZQPAppleWrapper {
public:
    static inline const QString kPath = QStringLiteral("pay/iosPayPurchaseReturn");
    // The payment API's answer to a receipt it has credited already.
    static constexpr qint64 kCodeReceiptCredited = 2003000008;

    // `done` is true when the payment API accepted the receipt or had credited it before;
    // the error is the answer's (none on success). A record of another user than the
    // registered one is refused here and never sent.
    using Result = std::function<void(const std::optional<ZQPError> &, bool done)>;
    static void submitReceiptWithProduct(const ZQPAppleProductModel &product,
        const QByteArray &receipt, const QString &userId, qint64 userRole, Result result,
        QObject *context = nullptr);
};
