// The in-app purchase receipts: "pay/iosPayPurchaseReturn" checks a receipt the store stand-in
// signed and credits its study coins to the wallet once per store transaction.
#include "server/core/Wallet.h"
#include "server/pay/PayDeskService.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QtGlobal>

namespace platformserver {

namespace {

// The store stand-in signs with the same setting (its variable and its development default).
QByteArray appleStoreKey()
{
    const QByteArray key = qgetenv("ORBILO_STORE_KEY");
    return key.isEmpty() ? QByteArray("orbilo-local-store") : key;
}

PayReply appleRefusal(qint64 code, const char *msg)
{
    return PayReply::error(code, QString::fromUtf8(msg));
}

}  // namespace

PayReply PayDeskService::iosPayPurchaseReturn(PayRequest &request)
{
    const sys::Crypto::Result decoded = sys::Crypto::base64Decode(param(request, "receipt"));
    const sys::Value receipt = decoded.ok() ? sys::Json::parse(decoded.data) : sys::Value();
    const QString transaction = receipt["transaction_id"].toString();
    const QString product = receipt["product_id"].toString();
    const QByteArray signedText
        = (transaction + u'|' + product + u'|' + QString::number(receipt["time"].toInt())).toUtf8();
    const QByteArray expected = sys::Crypto::hmacSha256(appleStoreKey(), signedText).toHex();
    const QByteArray given = receipt["signature"].toString().toLatin1();
    // A forged or damaged receipt credits nothing, whatever else the request says.
    if (transaction.isEmpty() || product.isEmpty() || given.size() != expected.size()
        || sys::Crypto::hmacSha256(appleStoreKey(), given)
            != sys::Crypto::hmacSha256(appleStoreKey(), expected))
        return appleRefusal(kPayCodeReceiptInvalid, "购买凭证无效");
    if (param(request, "product_id") != product)
        return appleRefusal(kPayCodeReceiptInvalid, "购买凭证无效");
    const sys::DictionaryPtr coin
        = _store.platform().recordWhere(kPayCoinProductKind, QStringLiteral("product_id"), product);
    const std::optional<sys::Decimal> coins
        = coin ? payAmountOf(coin->value("coin_money")) : std::nullopt;
    if (!coins)
        return appleRefusal(kPayCodeProductMissing, "商品不存在");
    // The registered user must be the one the app signed in as.
    if (param(request, "user_id") != QString::number(request.account->userNumber))
        return appleRefusal(kPayCodeUserMismatch, "用户与登录账号不符");

    // The coins and the receipt's record are one transaction: a receipt sent again finds its
    // record, and a crash between the two writes leaves neither.
    std::optional<PayReply> refusal;
    const InstitutionData institution = data(_store, request);
    const bool kept = _store.transaction([&]() {
        if (_store.platform().recordWhere(
                kPayAppleReceiptKind, QStringLiteral("transaction_id"), transaction)) {
            refusal = appleRefusal(kPayCodeReceiptUsed, "该购买凭证已使用");
            return false;
        }
        const LedgerEntry entry{QStringLiteral("12"), QStringLiteral("学币充值"),
            QStringLiteral("apple_receipt"), QStringLiteral("购买%1学币").arg(coins->toString()),
            QStringLiteral("已到账"), QString(), request.account->id};
        return Wallet(institution).add(Wallet::Purse::Coins, *coins, entry) == Wallet::Result::Done
            && _store.platform().addRecord(kPayAppleReceiptKind,
                   sys::Dictionary::create({
                       {"transaction_id", transaction},
                       {"product_id", product},
                       {"account_id", request.account->id},
                       {"institution_id", institution.id()},
                   }))
            > 0;
    });
    if (refusal)
        return *refusal;
    if (!kept)
        return appleRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    return PayReply::ok(sys::Dictionary::create(
        {{"coin_balance", walletMoneyText(Wallet(institution).held(Wallet::Purse::Coins))}}));
}

}  // namespace platformserver
