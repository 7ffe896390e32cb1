// The payment desk's routes and the state they share (inside server/pay only).
#pragma once

#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "sys/Decimal.h"

#include <functional>
#include <mutex>
#include <optional>

namespace platformserver {

class PayDeskService {
public:
    // Without a host (a command deciding an order) the codes it sends are only logged.
    explicit PayDeskService(Store &store, const PayHost *host = nullptr)
        : _store(store), _host(host)
    { }

    // Orders and payments.
    PayReply orderInfo(PayRequest &request);
    PayReply orderStatus(PayRequest &request);
    PayReply studyCoin(PayRequest &request);
    PayReply bankPay(PayRequest &request);
    PayReply bankPayVerify(PayRequest &request);
    PayReply keyPay(PayRequest &request);
    PayReply fastPay(PayRequest &request);
    PayReply fastPayVerify(PayRequest &request);
    PayReply thirdPay(PayRequest &request);
    PayReply posPay(PayRequest &request);
    // Cards, banks, passwords, the notice.
    PayReply cardInfo(PayRequest &request);
    PayReply suggestBank(PayRequest &request);
    PayReply supportBankList(PayRequest &request);
    PayReply sendMobileVerify(PayRequest &request);
    PayReply mobileVerify(PayRequest &request);
    PayReply setPayPassword(PayRequest &request);
    PayReply systemNotice(PayRequest &request);
    // The vendor apps' orders (PayVendorDesk.cpp).
    PayReply vendorOrder(
        PayRequest &request, const sys::DictionaryPtr &order, const QString &method);
    PayReply unionReturn(PayRequest &request);
    PayReply vendorNotify(PayRequest &request);
    // Ends the pending vendor order with that number and, when paid, its order, under the
    // settle lock; the refusal when there is none pending or the order was paid meanwhile.
    PayReply decideVendorOrder(const QString &vendorNo, bool paid);
    // In-app purchase receipts.
    PayReply iosPayPurchaseReturn(PayRequest &request);

    static QString param(const PayRequest &request, const char *key);
    static InstitutionData data(Store &store, const PayRequest &request);
    sys::DictionaryPtr wallet(const PayRequest &request);
    // The institution's order named by the request's "purchase_id", and its saved card named
    // by "unique_id"; nullptr when there is none.
    sys::DictionaryPtr orderOf(const PayRequest &request);
    sys::DictionaryPtr savedCardOf(const PayRequest &request);
    bool hasPayPassword(const PayRequest &request);
    // Nullopt when the password is right; else the refusal.
    std::optional<PayReply> refusalOfPassword(const PayRequest &request, const QString &password);
    // A code for the SMS request of a card payment, tied to the order and the card; answers
    // its token.
    QString issueVerification(const PayRequest &request, const QString &thirdType,
        const QString &purchaseId, const QString &cardKey, const QString &cardTail);
    // Takes the code of a card payment's SMS request; the refusal when it is not that request's.
    std::optional<PayReply> refusalOfVerification(
        const PayRequest &request, const QString &purchaseId, const QString &cardKey);
    // Marks the order paid by `way` if it is unpaid and `money` is its amount; the balance or
    // the study coins are taken by `charge` (answering a refusal) under the same lock.
    PayReply settle(const PayRequest &request, const sys::DictionaryPtr &order,
        const std::optional<sys::Decimal> &money, const QString &way,
        const std::function<std::optional<PayReply>()> &charge = nullptr);

    Store &_store;
    const PayHost *_host;
    // Payments of one host are settled one at a time: read, check and mark as one step.
    std::mutex _settleMutex;
};

std::optional<sys::Decimal> payAmountOf(const sys::Value &value);
// The card number's key in the desk's records: a digest, never the number.
QString payCardKey(const QString &cardNumber);

}  // namespace platformserver
