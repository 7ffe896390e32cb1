/*
 * Answers each payment from the script stored for its product. confirmPayment looks the script up
 * at once but calls complete() from a zero timer, so the answer arrives after confirmPayment has
 * returned.
 */
#include "vendor/testing/FakePaymentQueue.h"

#include <QTimer>

namespace vendor::testing {

void FakePaymentQueue::setOutcome(
    const QString &productIdentifier, Outcome outcome, qint64 errorCode, const QString &reason)
{
    _scripts.insert(productIdentifier, Script{outcome, errorCode, reason});
}

void FakePaymentQueue::confirmPayment(
    const PaymentTransaction &transaction, const StoreProduct &product)
{
    // A copy, so a setOutcome call made before the timer fires changes later payments only.
    const Script script = _scripts.value(product.productIdentifier);
    const QString identifier = transaction.transactionIdentifier;
    QTimer::singleShot(0, lifeObject(), [this, script, identifier] {
        switch (script.outcome) {
        case Outcome::Purchase:
            complete(identifier, PaymentTransactionState::Purchased);
            break;
        case Outcome::Fail:
            complete(identifier, PaymentTransactionState::Failed, script.errorCode, script.reason);
            break;
        case Outcome::Defer:
            complete(identifier, PaymentTransactionState::Deferred);
            break;
        // Nothing is completed here; answer() can still do it.
        case Outcome::Never:
            break;
        }
    });
}

}  // namespace vendor::testing
