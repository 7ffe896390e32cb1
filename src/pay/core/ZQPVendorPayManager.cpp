/*
 * Runs one vendor payment at a time, from its start to the server's verdict. starVendorPay stores
 * the order and first asks about an earlier undecided payment of it; startVendor then opens
 * WeChat, Alipay or UnionPay. Vendor answers, by callback or app URL, meet in vendorAnswered,
 * which notes them and has confirmWithServer ask for the order's state. decide weighs both, and
 * finishVendorPay clears the payment and calls the caller back. _generation moves on at each start
 * and finish, so that captured callbacks can tell that their payment is over.
 */
#include "pay/core/ZQPVendorPayManager.h"

#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPPendingPayments.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "sys/Clock.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

ZQPError vendorPayError(qint64 code, const QString &reason)
{
    return ZQPError::errorWithCode(code, reason);
}

// The pay method text of a vendor order, as "pay/thirdPay" was asked.
QString vendorPayMethod(const sys::ModelPtr &model)
{
    if (std::dynamic_pointer_cast<ZQPVendorPayWXModel>(model))
        return QStringLiteral("weixinpay");
    if (std::dynamic_pointer_cast<ZQPVendorPayAliModel>(model))
        return QStringLiteral("alipay");
    if (std::dynamic_pointer_cast<ZQPVendorPayUPModel>(model))
        return QStringLiteral("unionpay");
    if (std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(model))
        return QStringLiteral("huabai");
    // An unknown or null model gives a null text; keepPendingRecord still writes the record, just
    // without a method.
    return QString();
}

// The vendor's notice to the payment server goes through the module's signed requests; a
// refusal carries the server's own code, a lost request one of the module's.
void vendorPayNotify(const QString &vendorNo, bool paid, QObject *context,
    std::function<void(vendor::PayNoticeAnswer)> answer)
{
    ZQPPayWrapper::POSTPath(
        QStringLiteral("vendor/notify"),
        sys::Dictionary::create({
            {"vendor_no", vendorNo},
            {"result", paid ? QStringLiteral("paid") : QStringLiteral("failed")},
        }),
        [answer](const ZQPHTTPResult &result) {
            // The division cuts the last four digits, so 2003001002 would be compared as 200300. A
            // code with the module's prefix means the server was not heard.
            if (!result.error())
                answer(vendor::PayNoticeAnswer::Accepted);
            else if (result.error()->code() / 10000 == ZQPError::kModuleCodePrefix)
                answer(vendor::PayNoticeAnswer::Unreachable);
            else
                answer(vendor::PayNoticeAnswer::Refused);
        },
        context);
}

}  // namespace

ZQPVendorPayManager *ZQPVendorPayManager::shareInstance()
{
    return sys::Singleton<ZQPVendorPayManager>::instance();
}

// The WeChat app id is read once, here, so it must be set in ZQPCustomData before this object is
// made; with an empty one WeChat is not registered.
ZQPVendorPayManager::ZQPVendorPayManager()
{
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    if (vendor::WeChatApi *weChat = vendor::WeChatApi::shared();
        weChat && !custom->weixinAppId().isEmpty())
        weChat->registerApp(custom->weixinAppId(), custom->weixinDescription());
    vendor::setPayNotifier(vendorPayNotify);
}

ZQPVendorPayManager::~ZQPVendorPayManager()
{
    // The observers' callbacks capture this object and must be gone before it is.
    stopObserving();
    vendor::setPayNotifier(nullptr);
}

// The error pointer may be null. It is written on a refusal only, so after a true result it still
// holds what the caller had there.
bool ZQPVendorPayManager::checkVendorPayCanUse(qint64 payAction, std::optional<ZQPError> *error)
{
    auto refuse = [error](const QString &reason) {
        if (error)
            *error = vendorPayError(ZQPError::kCodeDefault, reason);
        return false;
    };
    switch (payAction) {
    // Presence is tested before API support, so the reason names the first thing that is missing.
    case 2: {
        const vendor::WeChatApi *weChat = vendor::WeChatApi::shared();
        if (!weChat || !weChat->isWXAppInstalled())
            return refuse(kWeChatMissingReason);
        if (!weChat->isWXAppSupportApi())
            return refuse(kWeChatUnsupportedReason);
        return true;
    }
    // Accepted without asking any vendor; a missing app or plug-in shows only when the payment
    // starts.
    case 1:
    case 3:
    case 8:
        return true;
    default:
        return refuse(kUnsupportedReason);
    }
}

void ZQPVendorPayManager::observe()
{
    // Removed first, so that two starts never leave two observations.
    stopObserving();
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    _activeObserver = center.addObserver(this, kDidBecomeActiveNotification, nullptr,
        [this](const sys::Notification &n) { applicationDidBecomeActive(n); });
    _urlObserver = center.addObserver(this, kAppOpenByUrlNotification, nullptr,
        [this](const sys::Notification &n) { vendorPayCallback(n); });
}

// A handle of 0 means no observation. The exchange zeroes each one as it is removed, so calling
// this twice, or before observe, does nothing.
void ZQPVendorPayManager::stopObserving()
{
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    if (_activeObserver)
        center.removeObserver(std::exchange(_activeObserver, 0));
    if (_urlObserver)
        center.removeObserver(std::exchange(_urlObserver, 0));
}

void ZQPVendorPayManager::starVendorPay(const sys::ModelPtr &vendorModel, const QString &orderId,
    vendor::UPPayPresenter *viewController, PayResult result)
{
    observe();
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    if (isPending()) {
        // The replaced payment's record stays and is confirmed like any other; its caller is
        // not told (the new start takes over its screen).
        ZQPLog::error("支付未完成即发起新支付：%@", _orderId);
        // Released while _orderId still names the replaced order. Otherwise its watch would run
        // on, and its in-flow mark would keep resumeAll from ever asking about it in this run.
        pending->stopWatching(_orderId);
        pending->setInFlow(_orderId, false);
    }
    // From here on the captured callbacks of a replaced payment fail their generation check.
    const quint64 generation = ++_generation;
    _payResult = std::move(result);
    _vendorModel = vendorModel;
    _orderId = orderId;
    // A vendor answer kept from the replaced payment must not count for this one, as
    // vendorAnswered keeps the first it finds.
    _vendorStatus.reset();
    _vendorError.reset();
    pending->setInFlow(_orderId, true);
    // Read before startVendor, which writes a record for this same order; read afterwards, every
    // payment would look like a repeated one.
    const std::optional<ZQPPendingPayment> earlier = pending->record(orderId);
    if (!earlier) {
        startVendor(viewController);
        return;
    }
    // An earlier payment of this order is undecided: when the server says it was paid, nothing
    // more is charged. The presenter is only good during this call, so the plug-in's parent is
    // taken now.
    QWidget *presenting = viewController ? viewController->presentingWidget() : nullptr;
    // Holds the widget weakly: when the screen closes while the server is asked, presentingWidget
    // returns null instead of a dangling pointer. The callback's shared pointer keeps the
    // presenter itself alive.
    struct Presenter final : vendor::UPPayPresenter {
        QPointer<QWidget> widget;
        QWidget *presentingWidget() const override { return widget; }
    };
    auto presenter = std::make_shared<Presenter>();
    presenter->widget = presenting;
    // Keeps "no presenter given" apart from a presenter whose widget is null, so startVendor gets
    // a null pointer only where the caller passed one.
    const bool hadPresenter = viewController != nullptr;
    pending->query(orderId, this,
        [this, generation, earlier, presenter, hadPresenter](
            const ZQPPendingPayments::Answer &answer) {
            // A newer start or a finish during the question voids this answer, and nothing is
            // opened from it.
            if (generation != _generation)
                return;
            if (answer.decided() && answer.status == ZQPPendingPayments::kStatusPaid) {
                // The paid order is the earlier vendor order: that is the one to report.
                sys::ModelPtr paidModel;
                if (earlier->vendor == u"unionpay") {
                    auto unionPay = std::make_shared<ZQPVendorPayUPModel>();
                    unionPay->orderNumber = earlier->orderNumber;
                    unionPay->orderTime = earlier->orderTime;
                    paidModel = unionPay;
                }
                // Null for vendors other than UnionPay. It replaces the new order's model because
                // finishVendorPay reports whatever model is stored here.
                _vendorModel = paidModel;
                finishVendorPay(kOutcomePaid, std::nullopt);
                return;
            }
            startVendor(hadPresenter ? presenter.get() : nullptr);
        });
}

void ZQPVendorPayManager::keepPendingRecord()
{
    ZQPPendingPayment record;
    record.orderId = _orderId;
    record.vendor = vendorPayMethod(_vendorModel);
    // Only UnionPay needs these two fields: its report after a restart is rebuilt from them.
    if (const auto unionPay = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(_vendorModel)) {
        record.orderNumber = unionPay->orderNumber;
        record.orderTime = unionPay->orderTime;
    }
    record.userId = ZQPCustomData::shareInstance()->userId();
    // add replaces a record of the same order, so trying again starts the one-day age limit anew.
    record.startTime = sys::Clock::now();
    ZQPPendingPayments::shareInstance()->add(record);
}

void ZQPVendorPayManager::startVendor(vendor::UPPayPresenter *viewController)
{
    // Taken for the Alipay callback, which may come after this payment has ended or been replaced.
    const quint64 generation = _generation;
    // Written before any vendor opens, so a crash or a vendor app that never returns still leaves
    // an order to ask about.
    keepPendingRecord();
    if (const auto weChat = std::dynamic_pointer_cast<ZQPVendorPayWXModel>(_vendorModel)) {
        vendor::WeChatApi *api = vendor::WeChatApi::shared();
        if (!api || !api->isWXAppInstalled()) {
            // No vendor answer can follow a start that failed, so the payment ends at once;
            // finishing also removes the record just written.
            finishVendorPay(kOutcomeFailed,
                vendorPayError(ZQPError::kCodeVendorStartFailed, kWeChatStartReason));
            return;
        }
        vendor::WeChatPayRequest request;
        request.partnerId = weChat->partnerid;
        request.package = weChat->packageValue;
        request.nonceStr = weChat->noncestr;
        request.prepayId = weChat->prepayid;
        request.timeStamp = weChat->timeStamp;
        request.sign = weChat->sign;
        request.amount = weChat->money;
        // When the request is accepted the payment stays open, until onResp or the app's next
        // activation leads to the server's word.
        if (!api->sendReq(request))
            finishVendorPay(kOutcomeFailed,
                vendorPayError(ZQPError::kCodeWeixinRequestRefused, kWeChatRefusedReason));
        return;
    }
    QString alipayQuery;
    bool alipay = false;
    if (const auto ali = std::dynamic_pointer_cast<ZQPVendorPayAliModel>(_vendorModel)) {
        alipayQuery = ali->query;
        // Huabai orders take the same Alipay call; only the source of the query text differs.
        alipay = true;
    } else if (const auto huabai = std::dynamic_pointer_cast<ZQPVendorHuabaiModel>(_vendorModel)) {
        alipayQuery = huabai->query;
        alipay = true;
    }
    if (alipay) {
        vendor::AlipayService::defaultService().payOrder(alipayQuery,
            ZQPCustomData::shareInstance()->alipayScheme(), this,
            [this, generation](const sys::DictionaryPtr &resultDic) {
                if (generation == _generation)
                    processAlipayCallback(resultDic);
            });
        return;
    }
    if (const auto unionPay = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(_vendorModel)) {
        // An accepted start reports later through UPPayPluginResult; only a refused one finishes
        // here.
        if (!vendor::UPPayPlugin::shared().startPay(unionPay->tn,
                ZQPCustomData::shareInstance()->UPPayMode(), viewController, this, this,
                unionPay->money))
            finishVendorPay(kOutcomeFailed,
                vendorPayError(ZQPError::kCodeVendorStartFailed, kUnionStartReason));
        return;
    }
    // No vendor to start: only the order's state on activation can end this payment.
    ZQPLog::error("不支持的第三方支付订单：%@", _orderId);
}

ZQPVendorPayManager::VendorOutcome ZQPVendorPayManager::weChatOutcome(
    const vendor::WeChatResponse &response)
{
    // Only kErrorCommon brings an error, with WeChat's own text. A cancel and the other failures
    // bring none, so callers must go by the status and not by the error.
    switch (response.errCode) {
    case vendor::WeChatApi::kSuccess:
        return {kOutcomePaid, std::nullopt};
    case vendor::WeChatApi::kErrorUserCancel:
        return {kOutcomeCancelled, std::nullopt};
    case vendor::WeChatApi::kErrorCommon:
        return {kOutcomeFailed, vendorPayError(ZQPError::kCodeDefault, response.errStr)};
    default:
        return {kOutcomeFailed, std::nullopt};
    }
}

ZQPVendorPayManager::VendorOutcome ZQPVendorPayManager::unionPayOutcome(const QString &result)
{
    // The text must match exactly, case included; anything else, an empty text too, is a failure.
    if (result == u"success")
        return {kOutcomePaid, std::nullopt};
    if (result == u"cancel")
        return {kOutcomeCancelled, std::nullopt};
    return {kOutcomeFailed, std::nullopt};
}

ZQPVendorPayManager::VendorOutcome ZQPVendorPayManager::alipayOutcome(
    const sys::DictionaryPtr &resultDic)
{
    // The status comes as text or as a number; anything unreadable is a failure.
    const sys::Value status
        = resultDic ? resultDic->value(vendor::AlipayService::kResultStatusKey) : sys::Value();
    bool numeric = false;
    // Text " 9000 " is trimmed and read as 9000. Text that is no number becomes 0 and ends as the
    // general failure, while a value of another type is read as an integer.
    qint64 code = status.toString().trimmed().toLongLong(&numeric);
    if (!numeric)
        code = status.isString() ? 0 : status.toInt();
    if (code == 9000)
        return {kOutcomePaid, std::nullopt};
    // No code gives the cancelled outcome here: everything but 9000 is a failure, and 6002 differs
    // only in its reason.
    if (code == 6002)
        return {kOutcomeFailed, vendorPayError(ZQPError::kCodeDefault, kAlipayNetworkReason)};
    return {kOutcomeFailed, vendorPayError(ZQPError::kCodeDefault, kAlipayFailedReason)};
}

ZQPVendorPayManager::ReturnRoad ZQPVendorPayManager::returnRoad(const QUrl &url)
{
    if (!url.isValid())
        return ReturnRoad::None;
    // The whole host is compared and the scheme is not looked at: host "pay" leads to WeChat,
    // "pay2" to neither vendor.
    if (url.host() == u"safepay")
        return ReturnRoad::Alipay;
    if (url.host() == u"pay")
        return ReturnRoad::WeChat;
    return ReturnRoad::None;
}

void ZQPVendorPayManager::onResp(const vendor::WeChatResponse &response)
{
    const VendorOutcome outcome = weChatOutcome(response);
    // Passed on under the current generation, so the answer counts for the payment now open; with
    // none open, vendorAnswered drops it.
    vendorAnswered(_generation, outcome.status, outcome.error);
}

void ZQPVendorPayManager::UPPayPluginResult(const QString &result)
{
    const VendorOutcome outcome = unionPayOutcome(result);
    vendorAnswered(_generation, outcome.status, outcome.error);
}

void ZQPVendorPayManager::processAlipayCallback(const sys::DictionaryPtr &resultDic)
{
    const VendorOutcome outcome = alipayOutcome(resultDic);
    vendorAnswered(_generation, outcome.status, outcome.error);
}

void ZQPVendorPayManager::vendorPayCallback(const sys::Notification &notification)
{
    // The URL is outside input: its host picks the road, and it is never logged in full.
    const QUrl url(notification.userInfo.toString());
    // Alipay's reading of the URL answers by callback, so the payment that was open when the URL
    // came is noted for the check there.
    const quint64 generation = _generation;
    switch (returnRoad(url)) {
    case ReturnRoad::Alipay:
        vendor::AlipayService::defaultService().processOrderWithPaymentResult(
            url, this, [this, generation](const sys::DictionaryPtr &resultDic) {
                if (generation == _generation)
                    processAlipayCallback(resultDic);
            });
        break;
    case ReturnRoad::WeChat:
        if (vendor::WeChatApi *api = vendor::WeChatApi::shared())
            api->handleOpenURL(url, this);
        break;
    case ReturnRoad::None:
        break;
    }
}

void ZQPVendorPayManager::applicationDidBecomeActive(const sys::Notification &notification)
{
    Q_UNUSED(notification);
    // The user may come back from the vendor without any callback, so each activation asks about
    // the open order. It asks just once, which leaves a running watch of that order undisturbed.
    if (isPending() && !_orderId.isEmpty())
        confirmWithServer(_generation, false);
}

void ZQPVendorPayManager::vendorAnswered(
    quint64 generation, qint64 status, const std::optional<ZQPError> &error)
{
    // A late answer, after the payment finished or was replaced, reports nothing.
    if (generation != _generation || !isPending())
        return;
    // The first vendor answer stands. Alipay's may come both from payOrder's callback and from the
    // app URL; a second one changes nothing here and only starts the watch afresh.
    if (!_vendorStatus) {
        _vendorStatus = status;
        _vendorError = error;
    }
    // Even a vendor's "paid" is not final: the payment ends on the server's answer.
    confirmWithServer(generation, true);
}

// Returns whether the payment was finished. The server's "paid" beats any vendor answer: cancelled
// at the vendor but status 1 ends as paid. Cancelled with status 0 ends as cancelled, with the
// vendor's error. Paid or silent at the vendor with status 0 stays open, and with status 2 it
// fails.
bool ZQPVendorPayManager::decide(const ZQPPendingPayments::Answer &answer)
{
    // A cancel counts as failed here, since any status other than paid does.
    const bool vendorFailed = _vendorStatus && *_vendorStatus != kOutcomePaid;
    // A failed request decides nothing, not even after a vendor failure, because the money may
    // still have gone through.
    if (answer.error)
        return false;
    if (answer.status == ZQPPendingPayments::kStatusPaid) {
        finishVendorPay(kOutcomePaid, std::nullopt);
        return true;
    }
    if (vendorFailed) {
        finishVendorPay(*_vendorStatus, _vendorError);
        return true;
    }
    if (answer.status == ZQPPendingPayments::kStatusFailed) {
        finishVendorPay(kOutcomeFailed, vendorPayError(ZQPError::kCodeDefault, kPayFailedReason));
        return true;
    }
    return false;
}

void ZQPVendorPayManager::confirmWithServer(quint64 generation, bool watch)
{
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    auto onAnswer = [this, generation](const ZQPPendingPayments::Answer &answer) {
        // Once decide has finished the payment the generation has moved on, so further answers to
        // the same question or watch stop here.
        if (generation == _generation && isPending())
            decide(answer);
    };
    // The watch may run out undecided. The payment then stays open, and the next activation asks
    // again.
    if (watch)
        pending->watch(_orderId, this, onAnswer);
    else
        pending->query(_orderId, this, onAnswer);
}

void ZQPVendorPayManager::finishVendorPay(qint64 status, const std::optional<ZQPError> &givenError)
{
    // The error may be the kept vendor error cleared below.
    const std::optional<ZQPError> error = givenError;
    // Everything is moved into locals first, so a payment started from within the result block
    // finds empty fields and is not wiped by the rest of this method.
    const PayResult result = std::exchange(_payResult, nullptr);
    const sys::ModelPtr model = std::exchange(_vendorModel, nullptr);
    const QString orderId = std::exchange(_orderId, QString());
    // Whatever answers after this belongs to a finished payment.
    ++_generation;
    _vendorStatus.reset();
    _vendorError.reset();
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    pending->stopWatching(orderId);
    pending->setInFlow(orderId, false);
    // Needed where the server did not decide, such as a refused start or a cancel at status 0;
    // after a decided answer query has already removed the record.
    pending->remove(orderId);
    // Cleared before the block runs: the block may start the next payment.
    stopObserving();
    if (result)
        result(status, error);
    // Uses the local model because _vendorModel may already belong to a payment the block started.
    // It can be null, after an earlier order of another vendor than UnionPay proved paid.
    if (status == kOutcomePaid)
        ZQPPayWrapper::reportVendorPayStatus(model);
}
