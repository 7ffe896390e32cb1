// The store's payment queue for in-app purchases: products from the catalogue in
// assets/store-products.json, payments, transactions and their observers. Unfinished
// transactions are kept in the app home (owner-only) and delivered again once an observer
// attaches after a restart, as a store does. A purchased transaction carries a receipt signed
// with the store key that the local platform server shares.
#pragma once

#include "sys/Decimal.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vendor {

enum class PaymentTransactionState {
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
    Deferred = 4
};

// The store's error codes of a failed transaction.
namespace StoreErrorCode {
enum : qint64 {
    Unknown = 0,
    ClientInvalid = 1,
    PaymentCancelled = 2,
    PaymentInvalid = 3,
    PaymentNotAllowed = 4
};
}

struct StoreProduct {
    QString productIdentifier;
    QString title;
    sys::Decimal price;
};

struct PaymentTransaction {
    QString transactionIdentifier;
    QString productIdentifier;
    PaymentTransactionState transactionState = PaymentTransactionState::Purchasing;
    // Set once purchased.
    QByteArray transactionReceipt;
    // Set once failed.
    qint64 errorCode = StoreErrorCode::Unknown;
    QString failureReason;
};

class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(const QList<PaymentTransaction> &transactions) = 0;
};

class PaymentQueue {
public:
    // The key that signs receipts; the local platform server reads the same variable.
    static constexpr const char *kStoreKeyEnvironment = "ORBILO_STORE_KEY";
    static constexpr const char *kDefaultStoreKey = "orbilo-local-store";
    static inline const QString kCatalogueFileName = QStringLiteral("store-products.json");

    virtual ~PaymentQueue() = default;
    static PaymentQueue &defaultQueue();
    static void setDefaultQueue(std::unique_ptr<PaymentQueue> queue);

    static QByteArray storeKey();
    // A JSON receipt: transaction id, product id, time and the HMAC-SHA256 (hex) of
    // "id|product|time" under the store key.
    static QByteArray makeReceipt(
        const QString &transactionIdentifier, const QString &productIdentifier, qint64 time);

    virtual bool canMakePayments() const { return true; }
    // The catalogue's products among `identifiers`, answered on a later turn while `context`
    // lives.
    void requestProducts(const QStringList &identifiers, QObject *context,
        std::function<void(const QList<StoreProduct> &)> answer);
    // Unfinished, answered transactions are delivered to a new observer on a later turn.
    void addTransactionObserver(PaymentTransactionObserver *observer);
    void removeTransactionObserver(PaymentTransactionObserver *observer);
    // A purchasing transaction is appended at once; the buyer's answer comes later.
    void addPayment(const StoreProduct &product);
    void finishTransaction(const QString &transactionIdentifier);
    const QList<PaymentTransaction> &transactions() const { return _transactions; }
    QList<StoreProduct> catalogue() const;
    // Where unfinished transactions are kept (Library/Vendor, 0600).
    static QString filePath();

protected:
    PaymentQueue();
    // Asks the buyer about the open transaction; the answer goes to complete().
    virtual void confirmPayment(const PaymentTransaction &transaction, const StoreProduct &product)
        = 0;
    // Purchased (with a receipt), failed (with the code and reason) or deferred; nothing for a
    // transaction that is no longer open.
    void complete(const QString &transactionIdentifier, PaymentTransactionState state,
        qint64 errorCode = StoreErrorCode::Unknown, const QString &failureReason = QString());
    QObject *lifeObject() const { return _life.get(); }

private:
    void notify(const PaymentTransaction &transaction);
    void save() const;

    QList<PaymentTransaction> _transactions;
    QList<PaymentTransactionObserver *> _observers;
    // Lets late deliveries see that the queue is gone.
    std::unique_ptr<QObject> _life = std::make_unique<QObject>();
};

// The desktop stand-in: a small window asks to buy or cancel.
class DesktopPaymentQueue final : public PaymentQueue {
protected:
    void confirmPayment(
        const PaymentTransaction &transaction, const StoreProduct &product) override;
};

}  // namespace vendor
