/*
 * Carries a purchase from payment to finish: addPayment opens a transaction and asks the buyer,
 * complete settles it and tells the observers, and finishTransaction drops it once settled. These
 * steps write the list to disk when they change it, and the constructor reads it back, so a
 * settled purchase that was not finished reaches an observer again after a restart. First
 * deliveries to observers and the buyer's answer are tied to the queue's life object, so they are
 * dropped when the queue is destroyed.
 */
#include "vendor/PaymentQueue.h"

#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/Crypto.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUuid>

namespace vendor {

namespace {

// The keys here must match those the constructor reads. The receipt is raw bytes, so it travels
// through JSON as Base64: the two bytes {} become e30=.
sys::DictionaryPtr storedTransaction(const PaymentTransaction &transaction)
{
    return sys::Dictionary::create({
        {"id", transaction.transactionIdentifier},
        {"product", transaction.productIdentifier},
        {"state", static_cast<qint64>(transaction.transactionState)},
        {"receipt", QString::fromLatin1(transaction.transactionReceipt.toBase64())},
        {"errorCode", transaction.errorCode},
        {"reason", transaction.failureReason},
    });
}

}  // namespace

PaymentQueue &PaymentQueue::defaultQueue()
{
    std::unique_ptr<PaymentQueue> &queue = serviceSlot<PaymentQueue>();
    if (!queue)
        queue = std::make_unique<DesktopPaymentQueue>();
    return *queue;
}

// Destroys the queue in place, so references from defaultQueue() end here and its observers are
// not carried over. After null, the next defaultQueue() builds a desktop queue, which loads the
// stored transactions again.
void PaymentQueue::setDefaultQueue(std::unique_ptr<PaymentQueue> queue)
{
    serviceSlot<PaymentQueue>() = std::move(queue);
}

QByteArray PaymentQueue::storeKey()
{
    // An unset variable and an empty one both select the default key, so receipts are not signed
    // with an empty key.
    const QByteArray key = qgetenv(kStoreKeyEnvironment);
    return key.isEmpty() ? QByteArray(kDefaultStoreKey) : key;
}

QByteArray PaymentQueue::makeReceipt(
    const QString &transactionIdentifier, const QString &productIdentifier, qint64 time)
{
    // The order and the separators are part of the signature: T1, coins6 and 1700000000 sign as
    // T1|coins6|1700000000. A verifier has to rebuild exactly these UTF-8 bytes from the receipt's
    // fields.
    const QByteArray signedText
        = (transactionIdentifier + u'|' + productIdentifier + u'|' + QString::number(time))
              .toUtf8();
    return sys::Json::serialize(sys::Value(sys::Dictionary::create({
        {"transaction_id", transactionIdentifier},
        {"product_id", productIdentifier},
        {"time", time},
        {"signature", QString::fromLatin1(sys::Crypto::hmacSha256(storeKey(), signedText).toHex())},
    })));
}

QString PaymentQueue::filePath()
{
    return VendorFiles::folder() + QStringLiteral("/StoreTransactions.json");
}

// A missing, unreadable or non-list file leaves the queue empty. Skipped entries stay in the file
// only until the next save, which writes just the transactions held in memory.
PaymentQueue::PaymentQueue()
{
    QByteArray bytes;
    if (!QFile::exists(filePath()) || !sys::readWholeFile(filePath(), &bytes))
        return;
    const sys::ArrayPtr list = sys::Json::parse(bytes).array();
    if (!list)
        return;
    for (const sys::Value &item : list->items()) {
        PaymentTransaction transaction;
        transaction.transactionIdentifier = item["id"].toString();
        transaction.productIdentifier = item["product"].toString();
        const qint64 state = item["state"].toInt();
        // The range check guards the cast below: 0 to 4 are the values from Purchasing to
        // Deferred. Without an identifier a transaction could not be finished by name.
        if (transaction.transactionIdentifier.isEmpty() || state < 0 || state > 4)
            continue;
        transaction.transactionState = static_cast<PaymentTransactionState>(state);
        transaction.transactionReceipt
            = QByteArray::fromBase64(item["receipt"].toString().toLatin1());
        transaction.errorCode = item["errorCode"].toInt();
        transaction.failureReason = item["reason"].toString();
        _transactions.append(transaction);
    }
}

void PaymentQueue::save() const
{
    // The whole list is rewritten each time. A failed write is only logged, and the queue goes on
    // with what it holds in memory.
    auto list = sys::Array::create();
    for (const PaymentTransaction &transaction : _transactions)
        list->append(storedTransaction(transaction));
    QString error;
    // Receipts are payment proofs: the owner alone reads the file.
    if (!VendorFiles::writePrivate(filePath(), sys::Json::serialize(sys::Value(list)), &error))
        sys::logWarning("vendor", "store transactions not saved: %@", error);
}

QList<StoreProduct> PaymentQueue::catalogue() const
{
    QList<StoreProduct> products;
    const QString path = sys::Bundle::pathForResource(kCatalogueFileName, QString());
    QByteArray bytes;
    if (path.isEmpty() || !sys::readWholeFile(path, &bytes))
        return products;
    const sys::ArrayPtr list = sys::Json::parse(bytes).array();
    if (!list)
        return products;
    for (const sys::Value &item : list->items()) {
        StoreProduct product;
        product.productIdentifier = item["productIdentifier"].toString();
        product.title = item["title"].toString();
        const std::optional<sys::Decimal> price
            = sys::Decimal::fromString(item["price"].toString());
        // A product without an identifier or with a price that does not parse is left out, while
        // the rest of the catalogue still loads.
        if (product.productIdentifier.isEmpty() || !price)
            continue;
        product.price = *price;
        products.append(product);
    }
    return products;
}

void PaymentQueue::requestProducts(const QStringList &identifiers, QObject *context,
    std::function<void(const QList<StoreProduct> &)> answer)
{
    // The result follows the catalogue's order, not the caller's: asking for b, x, a from a
    // catalogue of a, b gives a, b. Unknown identifiers are left out without an error.
    QList<StoreProduct> found;
    for (const StoreProduct &product : catalogue()) {
        if (identifiers.contains(product.productIdentifier))
            found.append(product);
    }
    QTimer::singleShot(0, context, [answer = std::move(answer), found] { answer(found); });
}

void PaymentQueue::addTransactionObserver(PaymentTransactionObserver *observer)
{
    if (!observer || _observers.contains(observer))
        return;
    _observers.append(observer);
    // The delivery waits for a later turn, so the observer is not called from inside its own
    // registration. The life object as context keeps the captured queue pointer from being used
    // after the queue is gone.
    QTimer::singleShot(0, _life.get(), [this, observer] {
        // The observer may have been removed, and even destroyed, since the timer was set; the
        // pointer is used only while it is still registered.
        if (!_observers.contains(observer))
            return;
        QList<PaymentTransaction> answered;
        for (const PaymentTransaction &transaction : _transactions) {
            if (transaction.transactionState != PaymentTransactionState::Purchasing
                && transaction.transactionState != PaymentTransactionState::Deferred)
                answered.append(transaction);
        }
        if (!answered.isEmpty())
            observer->paymentQueueUpdatedTransactions(answered);
    });
}

void PaymentQueue::removeTransactionObserver(PaymentTransactionObserver *observer)
{
    _observers.removeAll(observer);
}

void PaymentQueue::addPayment(const StoreProduct &product)
{
    PaymentTransaction transaction;
    transaction.transactionIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    transaction.productIdentifier = product.productIdentifier;
    // The transaction must be in the list before the buyer is asked, since complete() looks it up
    // there by identifier. Saving first also records the open payment before any observer runs.
    _transactions.append(transaction);
    save();
    notify(transaction);
    confirmPayment(transaction, product);
}

void PaymentQueue::complete(const QString &transactionIdentifier, PaymentTransactionState state,
    qint64 errorCode, const QString &failureReason)
{
    // Only an open transaction is settled, so a repeated answer changes nothing: once Purchased, a
    // second call finds no match and the first receipt stands. Deferred sets the state alone and
    // leaves the transaction open for a later answer.
    for (PaymentTransaction &transaction : _transactions) {
        if (transaction.transactionIdentifier != transactionIdentifier
            || (transaction.transactionState != PaymentTransactionState::Purchasing
                && transaction.transactionState != PaymentTransactionState::Deferred))
            continue;
        transaction.transactionState = state;
        if (state == PaymentTransactionState::Purchased) {
            transaction.transactionReceipt = makeReceipt(transactionIdentifier,
                transaction.productIdentifier, QDateTime::currentSecsSinceEpoch());
        } else if (state == PaymentTransactionState::Failed) {
            transaction.errorCode = errorCode;
            transaction.failureReason = failureReason;
        }
        save();
        notify(transaction);
        // Leaves the loop at once, because an observer may have called finishTransaction() and
        // changed the list being walked.
        return;
    }
}

void PaymentQueue::finishTransaction(const QString &transactionIdentifier)
{
    const qsizetype before = _transactions.size();
    // A transaction still Purchasing or Deferred is kept even when named, so that its answer can
    // still find it. The file is rewritten only if something was removed.
    _transactions.removeIf([&](const PaymentTransaction &transaction) {
        return transaction.transactionIdentifier == transactionIdentifier
            && transaction.transactionState != PaymentTransactionState::Purchasing
            && transaction.transactionState != PaymentTransactionState::Deferred;
    });
    if (_transactions.size() != before)
        save();
}

void PaymentQueue::notify(const PaymentTransaction &transaction)
{
    // An observer may detach itself while it is told.
    const QList<PaymentTransactionObserver *> observers = _observers;
    for (PaymentTransactionObserver *observer : observers) {
        // The copy keeps the loop steady, while this check against the live list spares an
        // observer that an earlier one has just removed.
        if (_observers.contains(observer))
            observer->paymentQueueUpdatedTransactions({transaction});
    }
}

void DesktopPaymentQueue::confirmPayment(
    const PaymentTransaction &transaction, const StoreProduct &product)
{
    // Both values are filled in by one arg() call, so a title that itself contains %2 is not
    // replaced by the price.
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("App Store"),
        QStringLiteral("%1\n¥%2").arg(product.title, product.price.toString()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *buy = box->addButton(QStringLiteral("购买"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    // Copied because the answer comes after this method has returned, when the transaction
    // reference may no longer be valid.
    const QString identifier = transaction.transactionIdentifier;
    QObject::connect(box, &QMessageBox::finished, lifeObject(), [this, box, buy, identifier] {
        // Anything but the buy button, closing the window included, counts as a cancelled payment.
        if (box->clickedButton() == buy)
            complete(identifier, PaymentTransactionState::Purchased);
        else
            complete(identifier, PaymentTransactionState::Failed, StoreErrorCode::PaymentCancelled,
                QStringLiteral("交易取消"));
    });
    box->open();
}

}  // namespace vendor
