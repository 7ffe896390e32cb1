/*
 * Pays orders and reads payment data over the payment API. A call refuses bad arguments through
 * its block, builds a dictionary body and hands it to POSTPath with a lambda that turns the answer
 * into a result model, a mapped model, a status or a pair of strings. SMS-confirmed payments take
 * two steps: the verify call yields a third type and a token, and the payment must bring both back
 * with the code. Nothing is kept between calls here, but the add-card payment clears the security
 * code on the caller's form and the order call updates the shared account manager.
 */
#include "pay/core/ZQPPayWrapper.h"

#include "api/Amount.h"
#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/NSStringzqpBankNum.h"
#include "pay/core/NSStringzqpPhone.h"
#include "pay/core/NSStringzqpPredicate.h"
#include "pay/core/ZQPAPIManager.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/core/ZQPVendorPayModel.h"

using namespace NSDictionaryZQPJsonUtils;

namespace {

const QString kPurchaseIdKey = QStringLiteral("purchase_id");
const QString kMoneyKey = QStringLiteral("money");
// These two letters go out as "card_type" for saved cards, in the SMS request and in the payment
// alike. "D" is also what getPayCardInfo falls back to when the server names no type.
const QString kCreditCardType = QStringLiteral("C");
const QString kDebitCardType = QStringLiteral("D");

// Turns a null QString into an empty, non-null one and leaves other text alone. Qt tells the two
// apart, and QString("") is not null while QString() is.
QString zqpText(const QString &text)
{
    return text.isNull() ? QString("") : text;
}

// The order's amount as the number the server reads ("12.50" goes out as 12.5), taken from the
// exact amount so no binary fraction ever reaches the wire.
sys::Value zqpMoneyNumber(const ZQPOrderInfoModel &order)
{
    // Dereferences the optional amount, so a caller must have passed zqpRefusalOfAmount first.
    // Both add-card calls do that before they build their fields.
    return sys::Value(order.productPriceAmount()->toString());
}

// An order whose amount could not be read is never paid with a made-up one.
std::optional<ZQPError> zqpRefusalOfAmount(const ZQPOrderInfoModel &order)
{
    // As in the other checks here, nullopt means there is no objection and the call may go on.
    if (order.productPriceAmount())
        return std::nullopt;
    return ZQPError::errorWithCode(ZQPError::kCodeParameter, Amount::kUnreadableMessage);
}

std::shared_ptr<ZQPPayResultModel> zqpResultOfError(const ZQPError &error)
{
    return ZQPPayResultModel::payResultWithZQPError(error);
}

// The fields the add-card payment and its SMS request share (the card's secrets go separately).
sys::DictionaryPtr zqpAddCardFields(const ZQPCardInfoModel &card, const ZQPOrderInfoModel &order)
{
    // A missing bank gives empty texts instead of a null dereference. Note that "card_name"
    // carries the bank's code, while checkCardInfo tests the bank's name.
    const std::shared_ptr<ZQPBankInfoModel> &bank = card.bankInfo;
    return sys::Dictionary::create({
        {kPurchaseIdKey, order.orderId()},
        {"owner_name", zqpText(card.name)},
        {"owner_id", zqpText(card.idNum)},
        {"owner_mobile", zqpText(card.phone)},
        {"card_type", zqpText(bank ? bank->cardType : QString())},
        {"card_name", zqpText(bank ? bank->code : QString())},
        {kMoneyKey, zqpMoneyNumber(order)},
    });
}

void zqpAddCardSecrets(const ZQPCardInfoModel &card, const sys::DictionaryPtr &body)
{
    // For a card that is not credit the two keys are left out altogether, not sent empty.
    if (card.bankInfo && card.bankInfo->isCredit()) {
        body->set(QStringLiteral("cvv"), zqpText(card.cardCode));
        body->set(QStringLiteral("exp"), zqpText(card.periodDate));
    }
}

// The order id of a call that logs its absence; false (and logged) when empty.
bool zqpOrderIdGiven(const QString &orderId)
{
    if (!orderId.isEmpty())
        return true;
    ZQPLog::error("订单不能为空：%@", zqpText(orderId));
    return false;
}

// Shared by both SMS requests. A failure hands over null strings with the error. A success that
// lacks a key hands over an empty string and no error, and the payment call that follows then
// refuses the empty third type or token.
void zqpVerifyAnswer(const ZQPHTTPResult &result, const ZQPPayWrapper::VerifyBlock &block)
{
    if (result.error()) {
        block(QString(), QString(), result.error());
        return;
    }
    block(zqp_stringValueForKey(result.data(), QStringLiteral("third_type"), QString("")),
        zqp_stringValueForKey(result.data(), QStringLiteral("token"), QString("")), std::nullopt);
}

// Maps answer data to a model and returns exactly one of the two: a model with no error, or a null
// model with the error. Without an adapter ZQPJSONAdapter fills in a ZQPError itself; with one,
// the sys::Error it reports is converted first.
template <class T>
std::pair<std::shared_ptr<T>, std::optional<ZQPError>> zqpMapped(
    const sys::Value &data, const sys::JsonAdapter *adapter = nullptr)
{
    if (adapter) {
        sys::Error error;
        auto model = adapter->modelOfClass<T>(data, &error);
        if (!model)
            return {nullptr, ZQPError::errorWithError(error)};
        return {model, std::nullopt};
    }
    ZQPError error;
    auto model = ZQPJSONAdapter::modelOfClass<T>(data, &error);
    if (!model)
        return {nullptr, error};
    return {model, std::nullopt};
}

}  // namespace

// Adds the slash between host and path itself, so paths are given without a leading one, as in
// "pay/keyPay". The block may be null, as reportVendorPayStatus passes it.
void ZQPPayWrapper::POSTPath(const QString &path, const sys::DictionaryPtr &body,
    std::function<void(const ZQPHTTPResult &)> result, QObject *context)
{
    ZQPAPIManager::POSTHttps(
        ZQPAPIUrlDeploy::hostApiStr() + u'/' + path, body, std::move(result), context);
}

ZQPError ZQPPayWrapper::parameterError(const QString &reason)
{
    return ZQPError::errorWithCode(ZQPError::kCodeParameter, reason);
}

// Returns the reason of the first rule that fails, so the order of the tables decides what the
// user is told. With an empty ID number and a bad phone, for example, the answer is "身份证号不能为空" and
// the phone is not mentioned.
std::optional<ZQPError> ZQPPayWrapper::checkCardInfo(const ZQPCardInfoModel &card)
{
    const QString cardType = card.bankInfo ? card.bankInfo->cardType : QString();
    const QString bankName = card.bankInfo ? card.bankInfo->name : QString();
    // The whole table is worked out before the loop reads it, so the format predicates also run on
    // empty text. Each "empty" rule stands before its format rule so that a blank field gets the
    // more fitting message.
    const std::pair<bool, const char *> rules[] = {
        {card.idNum.isEmpty(), "身份证号不能为空"},
        {!NSStringzqpPredicate::zqp_isLegalOwnerId(card.idNum), "身份证号不合法"},
        {card.name.isEmpty(), "姓名不能为空"},
        {!NSStringzqpPredicate::zqp_isLegalOwnerName(card.name), "姓名不合法"},
        {card.phone.isEmpty(), "手机号不能为空"},
        {!NSStringzqpPhone::zqp_isLegalPhone(card.phone), "手机号不合法"},
        {cardType.isEmpty(), "请选择是信用卡还是储蓄卡"},
        {bankName.isEmpty(), "请选择银行卡名称"},
        {card.cardNum.isEmpty(), "请输入银行卡号"},
        {!NSStringzqpBankNum::zqp_isLegalBankNum(card.cardNum), "请输入合法的银行卡号"},
    };
    for (const auto &[fails, reason] : rules) {
        if (fails)
            return parameterError(QString::fromUtf8(reason));
    }
    // bankInfo cannot be null here: without it cardType is empty and the loop above has already
    // returned. Moving this line up, or dropping that rule, would break the dereference.
    if (!card.bankInfo->isCredit())
        return std::nullopt;
    const std::pair<bool, const char *> creditRules[] = {
        {card.cardCode.isEmpty(), "请输入信用卡校验码"},
        {!NSStringzqpPredicate::zqp_isLegalCardCode(card.cardCode), "请输入合法的信用卡校验码"},
        {card.periodDate.isEmpty(), "请输入信用卡有效期"},
        {!NSStringzqpPredicate::zqp_isLegalCardPeriod(card.periodDate), "请输入合法的信用卡有效期"},
    };
    for (const auto &[fails, reason] : creditRules) {
        if (fails)
            return parameterError(QString::fromUtf8(reason));
    }
    return std::nullopt;
}

void ZQPPayWrapper::payWithCardInfo(const std::shared_ptr<ZQPCardInfoModel> &cardInfo,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &smsCode,
    const QString &thirdType, const QString &bankToken, ResultModelBlock result, QObject *context)
{
    // The checks run in a fixed order and the first refusal wins: order, card form, amount, SMS
    // code, then third type and token. A null card is checked as a blank form, so the code below
    // relies on a blank form failing a rule before it dereferences cardInfo.
    std::optional<ZQPError> refused;
    if (!orderInfo || orderInfo->orderId().isEmpty())
        refused = parameterError(kOrderEmptyReason);
    else if (!cardInfo)
        refused = checkCardInfo(ZQPCardInfoModel());
    else
        refused = checkCardInfo(*cardInfo);
    // With nothing refused so far, orderInfo is known to be non-null and can be dereferenced.
    if (!refused)
        refused = zqpRefusalOfAmount(*orderInfo);
    if (!refused && smsCode.isEmpty())
        refused = parameterError(kSmsCodeMissingReason);
    // Both values come from the block of getBankPayVerify, so that call has to succeed before this
    // one.
    if (!refused && (thirdType.isEmpty() || bankToken.isEmpty()))
        refused = parameterError(kParameterReason);
    if (refused) {
        // The block runs before this function returns, so a caller must be ready for the answer
        // when it makes the call. The same holds for the refusals in the other methods.
        result(zqpResultOfError(*refused));
        return;
    }
    const sys::DictionaryPtr body = zqpAddCardFields(*cardInfo, *orderInfo);
    body->set(QStringLiteral("sms_code"), smsCode);
    body->set(QStringLiteral("third_type"), thirdType);
    body->set(QStringLiteral("token"), bankToken);
    body->set(QStringLiteral("card_num"), zqpText(cardInfo->cardNum));
    // Must come before the security code is cleared below, since it copies the code from the form
    // into the body.
    zqpAddCardSecrets(*cardInfo, body);
    // The security code, a secret, lives no longer than the request that needs it; what else
    // was typed stays on the form.
    cardInfo->cardCode.clear();
    POSTPath(
        QStringLiteral("pay/bankPay"), body,
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(zqpResultOfError(*answer.error()));
                return;
            }
            // Without a "pay_flag" the fallback 0 is used, which is a plain success that does not
            // offer setting a pay password.
            result(ZQPPayResultModel::payResultWithPayFlag(
                zqp_integerValueForKey(answer.data(), QStringLiteral("pay_flag"), 0)));
        },
        context);
}

void ZQPPayWrapper::getBankPayVerify(const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
    const std::shared_ptr<ZQPCardInfoModel> &cardInfo, VerifyBlock result, QObject *context)
{
    // Applies the same order, form and amount checks as payWithCardInfo, so a form that passes
    // here fails there only if it has changed or if the SMS code, third type or token is missing.
    std::optional<ZQPError> refused;
    if (!orderInfo || orderInfo->orderId().isEmpty())
        refused = parameterError(kOrderEmptyReason);
    else
        refused = cardInfo ? checkCardInfo(*cardInfo) : checkCardInfo(ZQPCardInfoModel());
    if (!refused)
        refused = zqpRefusalOfAmount(*orderInfo);
    if (refused) {
        result(QString(), QString(), refused);
        return;
    }
    // Sends the same order, card and amount fields as the payment, but without the SMS code, third
    // type and token, which do not exist yet.
    const sys::DictionaryPtr body = zqpAddCardFields(*cardInfo, *orderInfo);
    body->set(QStringLiteral("card_num"), zqpText(cardInfo->cardNum));
    zqpAddCardSecrets(*cardInfo, body);
    POSTPath(
        QStringLiteral("pay/bankPayVerify"), body,
        [result](const ZQPHTTPResult &answer) { zqpVerifyAnswer(answer, result); }, context);
}

void ZQPPayWrapper::passwordPayWithOrderInfo(const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
    const std::shared_ptr<ZQPPayCardModel> &payCard, const QString &pwd,
    ResultModelErrorBlock result, QObject *context)
{
    std::optional<ZQPError> refused;
    if (!orderInfo || orderInfo->orderId().isEmpty())
        refused = parameterError(kOrderEmptyReason);
    else if (pwd.isEmpty())
        refused = parameterError(kPayPasswordEmptyReason);
    else if (!payCard)
        refused = parameterError(kCardEmptyReason);
    if (refused) {
        // A refusal comes with a null model, while a failed request below comes with a model that
        // holds the error. A block must therefore test the error, or the pointer, before it reads
        // the model.
        result(nullptr, refused);
        return;
    }
    // Here the amount goes out as the text of productPrice, not as the exact number the add-card
    // calls build, so it needs no zqpRefusalOfAmount check.
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kPurchaseIdKey, orderInfo->orderId()},
        {"unique_id", zqpText(payCard->uniqueId)},
        {"card_type", zqpText(payCard->cardType)},
        {"pay_password", pwd},
        {kMoneyKey, zqpText(orderInfo->productPrice())},
        {"card_id", payCard->cardId},
    });
    POSTPath(
        QStringLiteral("pay/keyPay"), body,
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(zqpResultOfError(*answer.error()), answer.error());
                return;
            }
            result(ZQPPayResultModel::payResultWithZQPError(std::nullopt), std::nullopt);
        },
        context);
}

namespace {

// The saved-card payment confirmed by SMS code (and, for a credit card, the security code).
void zqpFastPay(const std::shared_ptr<ZQPPayCardModel> &card,
    const std::shared_ptr<ZQPOrderInfoModel> &order, const QString &thirdType, const QString &token,
    const QString &smsCode, const std::optional<QString> &cvv,
    const ZQPPayWrapper::ResultModelBlock &result, QObject *context)
{
    // cvv has three cases: nullopt means a debit payment, an empty string is refused, and other
    // text means a credit payment. The third type and token are tested before the SMS code, so a
    // user who never asked for a code is told to get one instead of being told to fill it in.
    std::optional<ZQPError> refused;
    if (!order)
        refused = ZQPPayWrapper::parameterError(ZQPPayWrapper::kOrderEmptyReason);
    else if (!card)
        refused = ZQPPayWrapper::parameterError(ZQPPayWrapper::kCardEmptyReason);
    else if (thirdType.isEmpty() || token.isEmpty())
        refused = ZQPPayWrapper::parameterError(ZQPPayWrapper::kSmsCodeNotAskedReason);
    else if (smsCode.isEmpty())
        refused = ZQPPayWrapper::parameterError(ZQPPayWrapper::kSmsCodeEmptyReason);
    else if (cvv && cvv->isEmpty())
        refused = ZQPPayWrapper::parameterError(ZQPPayWrapper::kCardCodeEmptyReason);
    if (refused) {
        result(zqpResultOfError(*refused));
        return;
    }
    // "card_type" follows from whether cvv was given and not from the card's own cardType. The
    // caller thus chooses credit or debit by the method it calls.
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kPurchaseIdKey, zqpText(order->orderId())},
        {"unique_id", zqpText(card->uniqueId)},
        {"card_type", cvv ? kCreditCardType : kDebitCardType},
        {kMoneyKey, zqpText(order->productPrice())},
        {"sms_code", smsCode},
        {"token", token},
        {"third_type", thirdType},
    });
    if (cvv)
        body->set(QStringLiteral("cvv"), *cvv);
    ZQPPayWrapper::POSTPath(
        QStringLiteral("pay/fastPay"), body,
        [result](const ZQPHTTPResult &answer) {
            // The answer's error is passed on as it is, and an empty one makes the result a
            // success.
            result(ZQPPayResultModel::payResultWithZQPError(answer.error()));
        },
        context);
}

}  // namespace

void ZQPPayWrapper::cvsAndSmsPayWithCardInfo(const std::shared_ptr<ZQPPayCardModel> &cardInfo,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &thirdType,
    const QString &token, const QString &smsCode, const QString &cvv, ResultModelBlock result,
    QObject *context)
{
    // Passing a string, even an empty one, makes the optional engaged. A forgotten security code
    // is therefore refused and does not turn the payment into a debit one.
    zqpFastPay(cardInfo, orderInfo, thirdType, token, smsCode, zqpText(cvv), result, context);
}

void ZQPPayWrapper::smsPayWithCardInfo(const std::shared_ptr<ZQPPayCardModel> &cardInfo,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &thirdType,
    const QString &token, const QString &smsCode, ResultModelBlock result, QObject *context)
{
    // nullopt marks the debit case, so no "cvv" is checked or sent.
    zqpFastPay(cardInfo, orderInfo, thirdType, token, smsCode, std::nullopt, result, context);
}

// isCredit should match the payment that follows: true goes with cvsAndSmsPayWithCardInfo, which
// sends "C", and false with smsPayWithCardInfo, which sends "D".
void ZQPPayWrapper::verifyPaySmsWithCardInfo(const std::shared_ptr<ZQPPayCardModel> &cardInfo,
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, bool isCredit, VerifyBlock result,
    QObject *context)
{
    std::optional<ZQPError> refused;
    if (!orderInfo)
        refused = parameterError(kOrderEmptyReason);
    else if (!cardInfo)
        refused = parameterError(kCardEmptyReason);
    if (refused) {
        result(QString(), QString(), refused);
        return;
    }
    // Builds the order, card, type and amount fields the same way as zqpFastPay does, so the code
    // is requested for the payment that is later confirmed.
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kPurchaseIdKey, zqpText(orderInfo->orderId())},
        {"unique_id", zqpText(cardInfo->uniqueId)},
        {"card_type", isCredit ? kCreditCardType : kDebitCardType},
        {kMoneyKey, zqpText(orderInfo->productPrice())},
    });
    POSTPath(
        QStringLiteral("pay/fastPayVerify"), body,
        [result](const ZQPHTTPResult &answer) { zqpVerifyAnswer(answer, result); }, context);
}

void ZQPPayWrapper::thirdPayByOrderId(const QString &orderId, const QString &orderPrice,
    const QString &payMethod, const QString &pwd, qint64 periods, VendorOrderBlock result,
    QObject *context)
{
    if (!zqpOrderIdGiven(orderId)) {
        result(nullptr, parameterError(kParameterOrderEmptyReason));
        return;
    }
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kPurchaseIdKey, orderId},
        {kMoneyKey, zqpText(orderPrice)},
        {"pay_method", zqpText(payMethod)},
    });
    // The extra field depends on the method: "coinpay" gets the password and "huabai" the periods.
    // For other methods both arguments are ignored.
    if (payMethod == u"coinpay")
        body->set(QStringLiteral("pay_password"), zqpText(pwd));
    else if (payMethod == u"huabai")
        body->set(QStringLiteral("periods"), periods);
    // payMethod is captured by value because the answer may arrive after the caller's string is
    // gone, and the answer is read according to it.
    POSTPath(
        QStringLiteral("pay/thirdPay"), body,
        [result, payMethod](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            const sys::Value &data = answer.data();
            // Starts as a null model with no error. A method without a branch below, such as
            // "coinpay", keeps that value and so reports a finished payment. A new method that
            // returns a vendor order needs its own branch, or its data is dropped without an
            // error.
            std::pair<sys::ModelPtr, std::optional<ZQPError>> mapped;
            if (payMethod == u"weixinpay")
                mapped = zqpMapped<ZQPVendorPayWXModel>(data);
            else if (payMethod == u"alipay")
                mapped = zqpMapped<ZQPVendorPayAliModel>(data);
            else if (payMethod == u"unionpay")
                mapped = zqpMapped<ZQPVendorPayUPModel>(data);
            else if (payMethod == u"huabai")
                mapped = zqpMapped<ZQPVendorHuabaiModel>(data);
            result(mapped.first, mapped.second);
        },
        context);
}

// Passes a null password. Only a "coinpay" body carries one, so for other methods the request is
// the same as with the longer overload.
void ZQPPayWrapper::thirdPayByOrderId(const QString &orderId, const QString &orderPrice,
    const QString &payMethod, qint64 periods, VendorOrderBlock result, QObject *context)
{
    thirdPayByOrderId(
        orderId, orderPrice, payMethod, QString(), periods, std::move(result), context);
}

void ZQPPayWrapper::balancePayByOrderId(const QString &orderId, const QString &orderPrice,
    const QString &pwd, BalanceBlock result, QObject *context)
{
    if (!zqpOrderIdGiven(orderId)) {
        result(nullptr, parameterError(kParameterOrderEmptyReason));
        return;
    }
    // The password is checked after the order id, so when both are empty the order is the one
    // reported.
    if (pwd.isEmpty()) {
        result(nullptr, parameterError(kPayPasswordEmptyReason));
        return;
    }
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {kPurchaseIdKey, orderId},
        {kMoneyKey, zqpText(orderPrice)},
        {"pay_password", pwd},
        {"pay_method", "balancepay"},
    });
    POSTPath(
        QStringLiteral("pay/thirdPay"), body,
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            // A success without data is a payment done, not a mapping failure to be shown.
            if (answer.data().isNothing()) {
                result(nullptr, std::nullopt);
                return;
            }
            // Data that is present has to map, or the block gets a mapping error even though the
            // request itself succeeded. This is the one call that uses the sys adapter in place of
            // ZQPJSONAdapter.
            const auto [model, error]
                = zqpMapped<ZQPVendorPayWXModel>(answer.data(), sys::JsonAdapter::standard().get());
            result(model, error);
        },
        context);
}

void ZQPPayWrapper::posPayByOrderId(const QString &orderId, PosBlock result, QObject *context)
{
    if (!zqpOrderIdGiven(orderId)) {
        result(nullptr, parameterError(kParameterOrderEmptyReason));
        return;
    }
    POSTPath(
        QStringLiteral("pay/posPay"), sys::Dictionary::create({{kPurchaseIdKey, orderId}}),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            const auto [model, error] = zqpMapped<ZQPVendorPayPosModel>(answer.data());
            // An order that maps but has an empty purchase id is handed over together with an
            // error. A block that tests only the pointer would take it for a usable order, so it
            // has to look at the error first.
            if (model && !error && model->purchaseId.isEmpty()) {
                result(model,
                    ZQPError::errorWithCode(
                        ZQPError::kCodePosOrderMissing, kPosOrderMissingReason));
                return;
            }
            result(model, error);
        },
        context);
}

void ZQPPayWrapper::getPayCardInfo(qint64 cardId, CardInfoBlock result, QObject *context)
{
    // Zero and negative ids are refused without a request, so the smallest id sent is 1.
    if (cardId <= 0) {
        result(nullptr, parameterError(kCardIdEmptyReason));
        return;
    }
    POSTPath(
        QStringLiteral("pay/cardInfo"), sys::Dictionary::create({{"card_id", cardId}}),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            const auto [model, error] = zqpMapped<ZQPCardInfoModel>(answer.data());
            // Overwrites the bank's cardType with the one found in "card_info". If "card_info" is
            // there without a type, the card counts as debit ("D"). If "card_info" itself is
            // missing, the type becomes null, and checkCardInfo would then ask the user to choose
            // the card kind.
            if (model && model->bankInfo) {
                const sys::DictionaryPtr cardInfo
                    = zqp_dictionaryValueForKey(answer.data(), QStringLiteral("card_info"));
                model->bankInfo->cardType = cardInfo ? zqp_stringValueForKey(sys::Value(cardInfo),
                                                QStringLiteral("card_type"), kDebitCardType)
                                                     : QString();
            }
            result(model, error);
        },
        context);
}

void ZQPPayWrapper::getOrderWithOrderId(
    const QString &orderId, PayInfoBlock result, QObject *context)
{
    if (!zqpOrderIdGiven(orderId)) {
        result(nullptr, parameterError(kParameterOrderEmptyReason));
        return;
    }
    // The answer describes the user this token belonged to; a later sign-in must not take it.
    const QString appAuthToken = ZQPCustomData::shareInstance()->appAuthToken();
    POSTPath(
        QStringLiteral("order/orderInfo"),
        sys::Dictionary::create({{kPurchaseIdKey, orderId}, {"can_show_fenqi", 1}}),
        [result, appAuthToken](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            // The account is updated before the order is mapped and before the block runs. The
            // block therefore sees the account after the update, and a mapping failure does not
            // hold the update back. Without "additional" an empty value is passed on.
            const sys::DictionaryPtr additional
                = zqp_dictionaryValueForKey(answer.data(), QStringLiteral("additional"));
            ZQPAccountManager::shareInstance()->updateWithAddtional(
                additional ? sys::Value(additional) : sys::Value(), appAuthToken);
            const auto [model, error] = zqpMapped<ZQPPayInfoModel>(answer.data());
            result(model, error);
        },
        context);
}

void ZQPPayWrapper::getOrderPayStatusWithOrderId(
    const QString &orderId, StatusBlock result, QObject *context)
{
    if (!zqpOrderIdGiven(orderId)) {
        // A refused call answers status 0, unlike a failed request, which answers
        // kOrderStatusFailed. Both carry an error, so the error has to be read before the status.
        result(0, parameterError(kParameterOrderEmptyReason));
        return;
    }
    POSTPath(
        QStringLiteral("order/getPurchase"), sys::Dictionary::create({{kPurchaseIdKey, orderId}}),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(kOrderStatusFailed, answer.error());
                return;
            }
            // An answer without "status" gives 0, which is neither paid nor failed, and no error.
            // A caller has to treat it as not settled yet.
            result(
                zqp_integerValueForKey(answer.data(), QStringLiteral("status"), 0), std::nullopt);
        },
        context);
}

void ZQPPayWrapper::reportVendorPayStatus(const sys::ModelPtr &vendorOrder)
{
    // The cast gives null for a null order as well as for another vendor's model, so callers can
    // pass on whatever order they hold.
    const auto unionPay = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(vendorOrder);
    if (!unionPay)
        return;
    POSTPath(QStringLiteral("pay/unionReturn"),
        sys::Dictionary::create({
            {"orderNumber", zqpText(unionPay->orderNumber)},
            {"orderTime", zqpText(unionPay->orderTime)},
        }),
        nullptr, nullptr);
}

void ZQPPayWrapper::getSystemNotice(NoticeBlock result, QObject *context)
{
    // There are no arguments to check, so the request is sent every time, with an empty body of
    // its own.
    POSTPath(
        QStringLiteral("system/notice"), sys::Dictionary::create(),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            const auto [model, error] = zqpMapped<ZQPSystemNoticeModel>(answer.data());
            result(model, error);
        },
        context);
}
