// The in-app purchase receipts: "pay/iosPayPurchaseReturn" checks a receipt the store stand-in
// signed and credits its study coins to the wallet once per store transaction.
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

    std::lock_guard lock(_settleMutex);
    if (_store.platform().recordWhere(
            kPayAppleReceiptKind, QStringLiteral("transaction_id"), transaction))
        return appleRefusal(kPayCodeReceiptUsed, "该购买凭证已使用");
    const sys::DictionaryPtr purse = wallet(request);
    const std::optional<sys::Decimal> held = payAmountOf(purse->value("coin_balance"));
    const std::optional<sys::Decimal> total = held ? held->add(*coins) : std::nullopt;
    if (!total)
        return appleRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    purse->set(QStringLiteral("coin_balance"), total->toString());
    if (!data(_store, request).saveRecord(kPayWalletKind, purse->value("id").toInt(), purse))
        return appleRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    _store.platform().addRecord(kPayAppleReceiptKind,
        sys::Dictionary::create({
            {"transaction_id", transaction},
            {"product_id", product},
            {"account_id", request.account->id},
        }));
    return PayReply::ok(sys::Dictionary::create({{"coin_balance", purse->value("coin_balance")}}));
}

}  // namespace platformserver
