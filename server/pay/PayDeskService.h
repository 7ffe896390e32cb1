// The payment desk's routes and the state they share (inside server/pay only).
#pragma once

#include "server/core/CodeGuard.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "sys/Decimal.h"

#include <functional>
#include <memory>
#include <optional>

namespace platformserver {

class PayDeskService {
public:
    // Without a host (a command deciding an order) the codes it sends are only logged. Code
    // sends are limited by `codes` (the platform's), else by a guard of the desk's own.
    explicit PayDeskService(Store &store, const PayHost *host = nullptr, CodeGuard *codes = nullptr)
        : _store(store),
          _host(host),
          _ownCodes(codes ? nullptr : std::make_unique<CodeGuard>()),
          _codes(codes ? *codes : *_ownCodes)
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
    // The institution's order named by the request's "purchase_id", and its saved card named
    // by "unique_id"; nullptr when there is none.
    sys::DictionaryPtr orderOf(const PayRequest &request);
    sys::DictionaryPtr savedCardOf(const PayRequest &request);
    bool hasPayPassword(const PayRequest &request);
    // Nullopt when the password is right; else the refusal.
    std::optional<PayReply> refusalOfPassword(const PayRequest &request, const QString &password);
    // A code for the SMS request of a card payment, tied to the order and the card; answers
    // its token, or the refusal when codes were asked for too often.
    PayReply issueVerification(const PayRequest &request, const QString &thirdType,
        const QString &purchaseId, const QString &cardKey, const QString &cardTail);
    // Whether a code of the channel may go to `mobile` now, counted by the code guard.
    bool allowCodeSend(const PayRequest &request, const QString &mobile, const QString &channel);
    // Takes the code of a card payment's SMS request; the refusal when it is not that request's.
    std::optional<PayReply> refusalOfVerification(
        const PayRequest &request, const QString &purchaseId, const QString &cardKey);
    // Marks the order paid by `way` if it is unpaid and `money` is its amount; the balance or
    // the study coins are taken by `charge` (answering a refusal) in the same transaction, which
    // a refusal rolls back whole.
    using Charge = std::function<std::optional<PayReply>(const sys::DictionaryPtr &order)>;
    PayReply settle(const PayRequest &request, const sys::DictionaryPtr &order,
        const std::optional<sys::Decimal> &money, const QString &way,
        const Charge &charge = nullptr);

    Store &_store;
    const PayHost *_host;
    std::unique_ptr<CodeGuard> _ownCodes;
    CodeGuard &_codes;
};

std::optional<sys::Decimal> payAmountOf(const sys::Value &value);
// The card number's key in the desk's records: a digest, never the number.
QString payCardKey(const QString &cardNumber);

}  // namespace platformserver
