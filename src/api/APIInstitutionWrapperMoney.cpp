// Money, sign-up and order endpoints of the institution catalogue.
#include "api/APIAccount.h"
#include "api/APIInstitutionWrapper.h"
#include "api/APIParameters.h"
#include "api/NSStringURLEncoding.h"
#include "api/ZQDeployEnv.h"
#include "sys/Decimal.h"
#include "sys/Format.h"

using namespace APIParameters;

// Both selectors are plain numbers that are passed on without a range check. The second one
// changes its name on the way: authCodeType is posted as "type".
void APIInstitutionWrapper::getCode(qint64 category, qint64 authCodeType, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/getCode.do",
        sys::Dictionary::create({{"category", integer(category)}, {"type", integer(authCodeType)}}),
        std::move(success), std::move(failure), context);
}

// The argument order differs from the order of the keys below, and five of the six arguments are
// strings beside a sixth of the same type, so the compiler cannot notice two that are swapped. The
// card number is posted as "card" here, while unbindBankCard and drawCashWithBankNo use "cardNum".
void APIInstitutionWrapper::bindBank(const QString &code, const QString &bankName,
    const QString &cardNo, const QString &city, const QString &province, const QString &uname,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Sent through POSTOnce, as are the other calls in this group that bind or unbind a card, draw
    // cash, create something or pay; plain queries use POSTHttp.
    POSTOnce("service/bindBank.do",
        sys::Dictionary::create(
            {{"bankName", text(bankName)}, {"code", text(code)}, {"card", text(cardNo)},
                {"province", text(province)}, {"uname", text(uname)}, {"city", text(city)}}),
        std::move(success), std::move(failure), context);
}

// Builds the dictionary step by step so that a null argument leaves its key out altogether. With
// three null arguments an empty dictionary is posted, not a null pointer.
void APIInstitutionWrapper::unbindBankCard(const QString &bankNo, const QString &code,
    const QString &cardNum, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create();
    // The test is for null, not for empty: a QString holding "" is not null, so its key is still
    // sent with an empty value.
    if (!bankNo.isNull())
        p->set("bankNo", bankNo);
    if (!code.isNull())
        p->set("code", code);
    if (!cardNum.isNull())
        p->set("cardNum", cardNum);
    POSTOnce("service/unbindBankCard.do", p, std::move(success), std::move(failure), context);
}

// The amount stays a sys::Decimal until toFixed(2) turns it into text with two decimal places, so
// 12.5 travels as 12.50 and does not pass through binary floating point.
void APIInstitutionWrapper::drawCashWithBankNo(const QString &bankNo, const QString &cardNo,
    const sys::Decimal &amount, const QString &code, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    POSTOnce("service/drawCash.do",
        sys::Dictionary::create({{"bankNo", text(bankNo)}, {"cardNum", text(cardNo)},
            {"amount", amount.toFixed(2)}, {"code", text(code)}}),
        std::move(success), std::move(failure), context);
}

// The parent's id is posted under the key "area_id", not under the argument's name.
void APIInstitutionWrapper::getCityByPid(
    const QString &pid, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/getCityByPid.do", sys::Dictionary::create({{"area_id", text(pid)}}),
        std::move(success), std::move(failure), context);
}

// Four arguments are posted under other names: conditionVal as "requireVal", enableDate as
// "effectTime", disableDate as "expireTime" and maxDrawCountEveryone as "maxRecvCount". The dates
// are handed on as text, so their format and order are up to the caller.
void APIInstitutionWrapper::addCouponWithValue(qint64 value, qint64 totalCount, qint64 conditionVal,
    const QString &enableDate, const QString &disableDate, qint64 maxDrawCountEveryone,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTOnce("app/coupon/add.do",
        sys::Dictionary::create({{"value", integer(value)}, {"totalCount", integer(totalCount)},
            {"requireVal", integer(conditionVal)}, {"effectTime", text(enableDate)},
            {"expireTime", text(disableDate)}, {"maxRecvCount", integer(maxDrawCountEveryone)}}),
        std::move(success), std::move(failure), context);
}

// The page number is sent as given; the caller keeps track of the current page, since no position
// is held here.
void APIInstitutionWrapper::messageRecordsWithPage(
    qint64 page, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/message/records.do", sys::Dictionary::create({{"page", integer(page)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::messageSwitchStatus(
    bool status, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/message/switchStatus.do", sys::Dictionary::create({{"status", flag(status)}}),
        std::move(success), std::move(failure), context);
}

// Creates a purchase for the given number of messages, hence POSTOnce where the two message calls
// above use POSTHttp.
void APIInstitutionWrapper::messageCreatePurchaseWithSMSCount(
    qint64 smsCount, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTOnce("app/message/genPurchase.do",
        sys::Dictionary::create({{"smsCount", integer(smsCount)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::getOrgCourses(
    bool isAll, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/baoming/getOrgCourses.do", sys::Dictionary::create({{"isAll", flag(isAll)}}),
        std::move(success), std::move(failure), context);
}

// The key is spelled "signupPurchaseId" with a small u, unlike the argument. The other sign-up
// calls below use the same spelling, and it has to stay that way in all of them.
void APIInstitutionWrapper::baoMingSendSmsPayWithMobile(const QString &mobile,
    const QString &signUpPurchaseId, APISuccessBlock success, APIFailureBlock failure,
    QObject *context)
{
    POSTHttp("app/baoming/sendSms.do",
        sys::Dictionary::create(
            {{"mobile", text(mobile)}, {"signupPurchaseId", text(signUpPurchaseId)}}),
        std::move(success), std::move(failure), context);
}

// Differs from baoMingGetPhotoWithSignUpPurchaseId in path and in the way of sending: both post
// the same single id, but this one records a payment and goes through POSTOnce.
void APIInstitutionWrapper::baoMingPayCashWithSignUpPurchaseId(const QString &signUpPurchaseId,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTOnce("app/baoming/payByCash.do",
        sys::Dictionary::create({{"signupPurchaseId", text(signUpPurchaseId)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::baoMingGetPhotoWithSignUpPurchaseId(const QString &signUpPurchaseId,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/baoming/getPayPicture.do",
        sys::Dictionary::create({{"signupPurchaseId", text(signUpPurchaseId)}}), std::move(success),
        std::move(failure), context);
}

// storageIds is one string that may name several stored items; the caller joins them, and nothing
// here splits or checks the list.
void APIInstitutionWrapper::baoMingSaveNoteWithSignUpPurchaseId(const QString &signUpPurchaseId,
    const QString &remark, const QString &storageIds, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/baoming/addOrgSignupStorage.do",
        sys::Dictionary::create({{"signupPurchaseId", text(signUpPurchaseId)},
            {"remark", text(remark)}, {"storageIds", text(storageIds)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::baoMingDetailWithSignUpPurchaseId(const QString &signUpPurchaseId,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/baoming/getCourseInfo.do",
        sys::Dictionary::create({{"signupPurchaseId", text(signUpPurchaseId)}}), std::move(success),
        std::move(failure), context);
}

// Counterpart of baoMingSaveNoteWithSignUpPurchaseId on the storage paths: that one adds to a
// sign-up, this one deletes a single entry, posted as "id".
void APIInstitutionWrapper::deletePhotoWithId(
    const QString &photoId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/baoming/delOrgSignupStorage.do", sys::Dictionary::create({{"id", text(photoId)}}),
        std::move(success), std::move(failure), context);
}

// The page number and size are always in the dictionary, and the three filters join it only when
// they narrow the search. With pageNum 1, pageSize 20, orderStatus 200, courseType 0 and a null
// key, just the two paging values are posted; with orderStatus 3 instead, "orderStatus" is added.
void APIInstitutionWrapper::netWorkSearchOrderListWithpageNum(qint64 pageNum, qint64 orderStatus,
    qint64 pageSize, qint64 courseType, const QString &key, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    // 200 and 0 stand for "all statuses" and "all course types": the server wants them absent.
    auto p
        = sys::Dictionary::create({{"pageNum", integer(pageNum)}, {"pageSize", integer(pageSize)}});
    if (orderStatus != 200)
        p->set("orderStatus", integer(orderStatus));
    if (courseType != 0)
        p->set("courseType", integer(courseType));
    // An empty but non-null key is still posted, so a caller that wants no text filter has to pass
    // a null string.
    if (!key.isNull())
        p->set("key", key);
    POSTHttp("app/orderinfo/query.do", p, std::move(success), std::move(failure), context);
}

// The purchase id is a number in the three order calls here, while the sign-up calls above take
// theirs as a string.
void APIInstitutionWrapper::netWorkOrderDetailInfoWithPurchaseId(
    qint64 purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/orderinfo/detail.do",
        sys::Dictionary::create({{"purchaseId", integer(purchaseId)}}), std::move(success),
        std::move(failure), context);
}

// Only asks for the refund amount, so it goes through POSTHttp; the refund itself is
// netWorkOrderRefundMoneyWithPurchaseId, which takes the same id and uses POSTOnce.
void APIInstitutionWrapper::netWorkOrderDetailGetRefundMoneyWithPurchaseId(
    qint64 purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/orderinfo/getRefundMoney.do",
        sys::Dictionary::create({{"purchaseId", integer(purchaseId)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::netWorkOrderRefundMoneyWithPurchaseId(
    qint64 purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTOnce("app/orderinfo/refund.do",
        sys::Dictionary::create({{"purchaseId", integer(purchaseId)}}), std::move(success),
        std::move(failure), context);
}

// Builds an address and sends nothing. The result carries the account's token in its query, so it
// should be treated like the token itself, for example when logging.
QString APIInstitutionWrapper::getOrderDetailUrl(const QString &purchaseId, qint64 teacherId)
{
    // Inserted values are encoded: a token or an id holding "&" or "#" must not add parameters
    // or cut the address. Signed out, the token's place holds "(null)" as the page expects.
    const std::shared_ptr<APIAccount> account = APIAccountSource::curAccount();
    // Without an account the token stays a null string, so being signed out and having an account
    // whose token is null both end in the placeholder below. An empty, non-null token is kept as
    // it is.
    QString token = account ? account->authToken() : QString();
    if (token.isNull())
        token = QStringLiteral("(null)");
    const auto enc
        = [](const QString &value) { return NSStringURLEncoding::URLEncodedString(value); };
    // The arguments follow the order of the placeholders: host, purchase id, teacher id, token,
    // device uuid. %lld needs a 64-bit integer, which qint64 is. The host is not encoded, because
    // encoding would break its own colon and slashes.
    return sys::format("%@/service/jumpOrderCenter.do?purchaseId=%@&tid=%lld&auth_token=%@&uuid=%@",
        ZQDeployEnv::sharedInstance()->hostOrgApi(), enc(purchaseId), teacherId, enc(token),
        enc(APIAccountSource::commonValues().device_uuid));
}
