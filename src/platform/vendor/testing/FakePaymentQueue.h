// A scripted store payment queue: each product's payments are bought, fail with a store code,
// stay deferred or are never answered, on a later turn of the event loop.
#pragma once

#include "vendor/PaymentQueue.h"

#include <QHash>

namespace vendor::testing {

class FakePaymentQueue final : public PaymentQueue {
public:
    enum class Outcome { Purchase, Fail, Defer, Never };

    bool canMakePayments() const override { return _canMakePayments; }
    void setCanMakePayments(bool can) { _canMakePayments = can; }
    // Products without a script are bought.
    void setOutcome(const QString &productIdentifier, Outcome outcome,
        qint64 errorCode = StoreErrorCode::Unknown, const QString &reason = QString());
    // Answers a deferred or unanswered transaction now.
    void answer(const QString &transactionIdentifier, PaymentTransactionState state,
        qint64 errorCode = StoreErrorCode::Unknown)
    {
        complete(transactionIdentifier, state, errorCode);
    }

protected:
    void confirmPayment(
        const PaymentTransaction &transaction, const StoreProduct &product) override;

private:
    struct Script {
        Outcome outcome = Outcome::Purchase;
        qint64 errorCode = StoreErrorCode::Unknown;
        QString reason;
    };
    QHash<QString, Script> _scripts;
    bool _canMakePayments = true;
};

}  // namespace vendor::testing
