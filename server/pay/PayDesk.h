// The payment API's order, card, bank, password and study-coin paths on the local payment
// host, over the institution's payment records of the platform's store: orders to pay
// ("pay_orders"), saved cards ("pay_cards"), the wallet with the balance and the study-coin
// balance ("pay_wallets"), SMS requests of card payments ("pay_verifications"), and the
// platform's bank lists, card-number prefixes, notice and study-coin products. Amounts are
// exact decimals kept as text; an order is paid once: a second payment is refused, never
// charged, and what it takes from the wallet moves through the Wallet in the same transaction
// as the order. Verification codes go to the server's log (no SMS exists), each send within the
// code guard's limits; the pay password is the institution's one (PayPassword.h); card numbers,
// security codes, expiry dates, ID numbers, codes and passwords are never logged nor stored (a
// bound card keeps its masked number only), and the holder's identity is shown only to the
// owner and the wallet right.
#pragma once

#include "server/core/Store.h"
#include "server/core/Wallet.h"

#include <QString>

#include <optional>

namespace platformserver {

class CodeGuard;
class PayHost;

// The desk's answer codes and texts.
inline constexpr qint64 kPayCodeOrderMissing = 2003001001;  // "订单不存在"
inline constexpr qint64 kPayCodeOrderPaid = 2003001002;  // "订单已支付，请勿重复支付"
inline constexpr qint64 kPayCodeMoneyMismatch = 2003001003;  // "支付金额与订单金额不符"
inline constexpr qint64 kPayCodeBalanceShort = 2003001004;  // "余额不足"
inline constexpr qint64 kPayCodePasswordWrong = 2003001005;  // "支付密码错误"
inline constexpr qint64 kPayCodePasswordMissing = 2003001006;  // "请先设置支付密码"
inline constexpr qint64 kPayCodeSmsWrong = 2003001007;  // "验证码错误或已失效"
inline constexpr qint64 kPayCodeCardMissing = 2003001008;  // "银行卡不存在"
inline constexpr qint64 kPayCodeMethodUnsupported = 2003001009;  // "暂不支持该支付方式"
inline constexpr qint64 kPayCodeCoinShort = 2003001010;  // "学币不足"
inline constexpr qint64 kPayCodeCardRefused = 2003001011;  // "该银行卡不支持此笔支付"
// Too many wrong pay passwords: "支付密码错误次数过多，请N分钟后再试".
inline constexpr qint64 kPayCodePasswordLocked = 2003001012;
// Only the institution's owner sets its pay password: "请联系机构负责人设置支付密码".
inline constexpr qint64 kPayCodeOwnerOnly = 2003001013;
inline constexpr qint64 kPayCodeTooFrequent = 2003001014;  // "验证码发送太频繁，请稍后再试"
// A saved card that expired or whose phone changed: the app rebinds it with its masked number.
inline constexpr qint64 kPayCodeCardRebind = 2003000009;  // "银行卡信息已失效，请重新绑定"
inline constexpr qint64 kPayCodeReceiptUsed = 2003000008;  // "该购买凭证已使用"
inline constexpr qint64 kPayCodeReceiptInvalid = 2003001101;  // "购买凭证无效"
inline constexpr qint64 kPayCodeProductMissing = 2003001102;  // "商品不存在"
inline constexpr qint64 kPayCodeUserMismatch = 2003001103;  // "用户与登录账号不符"

// Record kinds (the institution's unless said otherwise).
inline const QString kPayOrderKind = QStringLiteral("pay_orders");
inline const QString kPayCardKind = QStringLiteral("pay_cards");
inline const QString kPayVerificationKind = QStringLiteral("pay_verifications");
// The platform's own.
inline const QString kPayBankKind = QStringLiteral("pay_banks");
inline const QString kPayBankPrefixKind = QStringLiteral("pay_bank_prefixes");
inline const QString kPayNoticeKind = QStringLiteral("pay_notices");
inline const QString kPayCoinProductKind = QStringLiteral("pay_coin_products");
// A saved card's "card_id" is this plus its record's id (the seed's cards have their own).
inline constexpr qint64 kPayCardIdBase = 1000;
// Store transactions whose receipts were credited.
inline const QString kPayAppleReceiptKind = QStringLiteral("pay_apple_receipts");

// Order states, as "order/getPurchase" answers them.
inline constexpr qint64 kPayOrderUnpaid = 0;
inline constexpr qint64 kPayOrderPaid = 1;
inline constexpr qint64 kPayOrderFailed = 2;

// The verification-code purposes in the store: the pay password's, and a card payment's SMS
// request by its token.
inline const QString kPayPasswordCodePurpose = QStringLiteral("pay_password");
QString payCardCodePurpose(const QString &token);

// Serves the desk's paths on the host (before it starts); the desk lives as long as the host's
// routes. Its code sends count in `codes` (the platform's guard, so one client's codes are
// counted together), else in a guard of its own.
void installPayDesk(PayHost &host, Store &store, CodeGuard *codes = nullptr);

// An order of any institution by its purchase id, for the command line: "<purchase id>
// <state> <amount> [<way paid>]"; nullopt when there is none.
std::optional<QString> payOrderStateLine(Store &store, const QString &purchaseId);

}  // namespace platformserver
