// The payment API's calls about paying an order: the card form check, payments by a new card,
// a saved card, the balance, a vendor app or study coins, the POS order, a saved card's
// details, the order with its pay methods, its payment state and the system notice. Each call
// checks its arguments first (a failed check answers at once with 1003013002 and sends
// nothing), builds its fields and posts them through ZQPAPIManager. Blocks run on the main
// thread, once, unless `context` is given and gone by then.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/core/ZQPHTTPResult.h"
#include "sys/Model.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ZQPCardInfoModel;
class ZQPOrderInfoModel;
class ZQPPayCardModel;
class ZQPPayInfoModel;
class ZQPPayResultModel;
class ZQPSystemNoticeModel;
class ZQPVendorPayPosModel;
class ZQPVendorPayWXModel;

class ZQPPayWrapper {
public:
    static inline const QString kOrderEmptyReason = QStringLiteral("订单不能为空");
    static inline const QString kParameterOrderEmptyReason
        = QStringLiteral("参数错误 订单不能为空");
    static inline const QString kParameterReason = QStringLiteral("参数错误");
    static inline const QString kSmsCodeMissingReason = QStringLiteral("请输入手机验证码");
    static inline const QString kPayPasswordEmptyReason = QStringLiteral("支付密码不能为空");
    static inline const QString kCardEmptyReason = QStringLiteral("银行卡不能为空");
    static inline const QString kCardIdEmptyReason = QStringLiteral("银行卡id不能为空");
    static inline const QString kSmsCodeNotAskedReason = QStringLiteral("请先获取手机验证码");
    static inline const QString kSmsCodeEmptyReason = QStringLiteral("请填写手机验证码");
    static inline const QString kCardCodeEmptyReason = QStringLiteral("请输入卡校验码");
    static inline const QString kPosOrderMissingReason
        = QStringLiteral("请求POS支付第三方订单失败");

    // Order status values the vendor payments act on.
    static constexpr qint64 kOrderStatusPaid = 1;
    static constexpr qint64 kOrderStatusFailed = 2;

    using ResultModelBlock = std::function<void(const std::shared_ptr<ZQPPayResultModel> &)>;
    using ResultModelErrorBlock = std::function<void(
        const std::shared_ptr<ZQPPayResultModel> &, const std::optional<ZQPError> &)>;
    // Third type and token of a requested SMS code; both null when the request failed.
    using VerifyBlock = std::function<void(
        const QString &thirdType, const QString &token, const std::optional<ZQPError> &)>;
    // A vendor order (ZQPVendorPay*Model), or none when the payment is done.
    using VendorOrderBlock
        = std::function<void(const sys::ModelPtr &, const std::optional<ZQPError> &)>;
    using BalanceBlock = std::function<void(
        const std::shared_ptr<ZQPVendorPayWXModel> &, const std::optional<ZQPError> &)>;
    using PosBlock = std::function<void(
        const std::shared_ptr<ZQPVendorPayPosModel> &, const std::optional<ZQPError> &)>;
    using CardInfoBlock = std::function<void(
        const std::shared_ptr<ZQPCardInfoModel> &, const std::optional<ZQPError> &)>;
    using PayInfoBlock = std::function<void(
        const std::shared_ptr<ZQPPayInfoModel> &, const std::optional<ZQPError> &)>;
    using StatusBlock = std::function<void(qint64 status, const std::optional<ZQPError> &)>;
    using NoticeBlock = std::function<void(
        const std::shared_ptr<ZQPSystemNoticeModel> &, const std::optional<ZQPError> &)>;

    // The first failing rule of a card form (ID number, name, phone, card kind, bank, card
    // number, then a credit card's security code and expiry); none when all pass.
    [[nodiscard]] static std::optional<ZQPError> checkCardInfo(const ZQPCardInfoModel &cardInfo);

    // Pays with a card being added ("pay/bankPay"). "money" is the order's exact amount. The
    // form's security code and expiry are cleared once the request is built.
    static void payWithCardInfo(const std::shared_ptr<ZQPCardInfoModel> &cardInfo,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &smsCode,
        const QString &thirdType, const QString &bankToken, ResultModelBlock result,
        QObject *context = nullptr);
    // Asks for the SMS code of an add-card payment ("pay/bankPayVerify"). The form keeps its
    // secrets: the payment that follows sends them again.
    static void getBankPayVerify(const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
        const std::shared_ptr<ZQPCardInfoModel> &cardInfo, VerifyBlock result,
        QObject *context = nullptr);
    // One-key payment of a saved card with the pay password ("pay/keyPay").
    static void passwordPayWithOrderInfo(const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
        const std::shared_ptr<ZQPPayCardModel> &payCard, const QString &pwd,
        ResultModelErrorBlock result, QObject *context = nullptr);
    // A saved credit card confirmed by SMS code and security code ("pay/fastPay").
    static void cvsAndSmsPayWithCardInfo(const std::shared_ptr<ZQPPayCardModel> &cardInfo,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &thirdType,
        const QString &token, const QString &smsCode, const QString &cvv, ResultModelBlock result,
        QObject *context = nullptr);
    // A saved debit card confirmed by SMS code ("pay/fastPay").
    static void smsPayWithCardInfo(const std::shared_ptr<ZQPPayCardModel> &cardInfo,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &thirdType,
        const QString &token, const QString &smsCode, ResultModelBlock result,
        QObject *context = nullptr);
    // Asks for the SMS code of a saved-card payment ("pay/fastPayVerify").
    static void verifyPaySmsWithCardInfo(const std::shared_ptr<ZQPPayCardModel> &cardInfo,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, bool isCredit, VerifyBlock result,
        QObject *context = nullptr);
    // A payment the server hands to a vendor, or a study-coin payment ("pay/thirdPay"). With
    // "coinpay" the password goes along, with "huabai" the periods. The answer is read by the
    // method sent: a vendor order for "weixinpay", "alipay", "unionpay" and "huabai"; none
    // (the payment is done) for any other.
    static void thirdPayByOrderId(const QString &orderId, const QString &orderPrice,
        const QString &payMethod, const QString &pwd, qint64 periods, VendorOrderBlock result,
        QObject *context = nullptr);
    static void thirdPayByOrderId(const QString &orderId, const QString &orderPrice,
        const QString &payMethod, qint64 periods, VendorOrderBlock result,
        QObject *context = nullptr);
    // Pays from the account balance ("pay/thirdPay" with "balancepay"); callers act on the
    // error alone.
    static void balancePayByOrderId(const QString &orderId, const QString &orderPrice,
        const QString &pwd, BalanceBlock result, QObject *context = nullptr);
    // The POS order of an order ("pay/posPay"); one without a purchase id is 1003013200.
    static void posPayByOrderId(
        const QString &orderId, PosBlock result, QObject *context = nullptr);
    // A saved card's details for rebinding ("pay/cardInfo").
    static void getPayCardInfo(qint64 cardId, CardInfoBlock result, QObject *context = nullptr);
    // The order with its pay methods and saved cards ("order/orderInfo"). The pay account is
    // updated from the answer only while the app token taken now is still the registered one.
    static void getOrderWithOrderId(
        const QString &orderId, PayInfoBlock result, QObject *context = nullptr);
    // The order's payment state ("order/getPurchase"): 1 paid, 2 failed. A request that fails
    // answers 2 together with its error: with an error the outcome is unknown, not failed.
    static void getOrderPayStatusWithOrderId(
        const QString &orderId, StatusBlock result, QObject *context = nullptr);
    // Tells the server that a UnionPay payment finished ("pay/unionReturn"); only a
    // ZQPVendorPayUPModel is reported, and the answer is not read.
    static void reportVendorPayStatus(const sys::ModelPtr &vendorOrder);
    static void getSystemNotice(NoticeBlock result, QObject *context = nullptr);

    // The road of every call of the payment wrappers: `path` on the payment API's base URL,
    // through ZQPAPIManager's login, common fields and signature.
    static void POSTPath(const QString &path, const sys::DictionaryPtr &body,
        std::function<void(const ZQPHTTPResult &)> result, QObject *context);
    // A parameter error (1003013002) with the reason.
    static ZQPError parameterError(const QString &reason);
};
