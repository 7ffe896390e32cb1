/*
 * Decides whether the account behind a request may use a route. A fixed table maps route paths to
 * permission codes, and refusalOfRights looks the path up and tests the account against the
 * entry's codes. If none is held, the entry's text goes to rightRefusal, which turns it into a
 * page or an error reply. holdsRight puts the same test to codes its caller names. A path without
 * an entry is not refused here, so a new route that needs a right must be added under its exact
 * path.
 */
#include "server/core/RouteRights.h"

#include "server/core/Wallet.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platformserver {

namespace {

// An entry that gives only codes is refused with the general text. An entry with an empty code
// list would admit the owner alone, since no code could match.
struct RouteRight {
    std::vector<qint64> rights;  // one of them is needed
    QString refusal = kNoRightText;
};

// Built on the first call and only read afterwards, so requests can share it without a lock.
const std::map<QString, RouteRight> &routeRights()
{
    static const RouteRight charging{{kChargingRight}};
    static const RouteRight orders{{kOrdersRight}};
    static const RouteRight wallet{{kWalletPermission}, kNoWalletRightText};
    // Either code is enough, because the SMS centre can be reached from two screens.
    static const RouteRight sms{{kMarketingRight, kInstitutionRight}};
    static const std::map<QString, RouteRight> table = {
        // Sign-up, its charging and its vouchers.
        {QStringLiteral("/app/baoming/signup.do"), charging},
        {QStringLiteral("/app/baoming/payByCash.do"), charging},
        {QStringLiteral("/app/baoming/sendSms.do"), charging},
        {QStringLiteral("/app/baoming/list.do"), charging},
        {QStringLiteral("/app/baoming/getH5Pay.do"), charging},
        {QStringLiteral("/app/baoming/addOrgSignupStorage.do"), charging},
        {QStringLiteral("/app/baoming/delOrgSignupStorage.do"), charging},
        {QStringLiteral("/app/baoming/getCourseInfo.do"), charging},
        {QStringLiteral("/app/baoming/getPayPicture.do"), charging},
        {QStringLiteral("/pay/quickCharge"), charging},
        // Face-to-face charging.
        {QStringLiteral("/app/purchase/allTeacherList.do"), charging},
        {QStringLiteral("/app/purchase/moneyThreshold.do"), charging},
        {QStringLiteral("/app/purchase/getTeacherCourse.do"), charging},
        {QStringLiteral("/app/purchase/createPayUrl.do"), charging},
        {QStringLiteral("/app/purchase/checkPayStatus.do"), charging},
        // Lesson consumption.
        {QStringLiteral("/app/purchase/teacherList.do"), charging},
        {QStringLiteral("/app/purchase/unFinishList.do"), charging},
        {QStringLiteral("/app/purchase/detail.do"), charging},
        {QStringLiteral("/app/purchase/createSubmitPayUrl.do"), charging},
        {QStringLiteral("/app/purchase/checkStatus.do"), charging},
        // Orders and refunds.
        {QStringLiteral("/app/orderinfo/query.do"), orders},
        {QStringLiteral("/app/orderinfo/detail.do"), orders},
        {QStringLiteral("/app/orderinfo/getRefundMoney.do"), orders},
        {QStringLiteral("/app/orderinfo/refund.do"), orders},
        {QStringLiteral("/service/getOrgOrderInfo.do"), orders},
        {QStringLiteral("/service/getOrgOrder.do"), orders},
        // The pay password opens the wallet and confirms an order's refund.
        {QStringLiteral("/app/finance/validatePayPwd.do"),
            {{kWalletPermission, kOrdersRight}, kNoRightText}},
        // The wallet's figures and its ledger.
        {QStringLiteral("/service/getOrgAccountInfo.do"), wallet},
        {QStringLiteral("/service/getOrgAccountDetail.do"), wallet},
        // Coupons: making them is the discover page's; the list serves either entry.
        {QStringLiteral("/app/coupon/list.do"), {{kMarketingRight, kChatCouponRight}}},
        {QStringLiteral("/app/coupon/add.do"), {{kMarketingRight}}},
        {QStringLiteral("/coupon-m/couponCreate.html"), {{kMarketingRight}}},
        // The SMS centre and its packages.
        {QStringLiteral("/app/message/records.do"), sms},
        {QStringLiteral("/app/message/switchStatus.do"), sms},
        {QStringLiteral("/app/message/genPurchase.do"), sms},
    };
    return table;
}

// A template because the table keeps its codes in a vector while holdsRight receives an
// initializer list.
template <typename Rights> bool holdsAnyOf(const Account &account, const Rights &rights)
{
    // Type 1, the owner, passes before any code is looked at. Another account with code 9 alone
    // passes the SMS entry (9 or 6) but not the orders entry (3).
    return account.type == 1
        || std::any_of(std::begin(rights), std::end(rights),
            [&account](qint64 right) { return account.hasPermission(right); });
}

}  // namespace

bool holdsRight(const Account &account, std::initializer_list<qint64> rights)
{
    return holdsAnyOf(account, rights);
}

ApiReply rightRefusal(const ApiRequest &r, const QString &refusal)
{
    // A page of the in-app browser is shown, not read by a screen: it says why.
    if (!r.pageSession.isEmpty()) {
        // The text is escaped for the paragraph because it is placed inside markup.
        ApiReply page = platformPage(
            refusal, QStringLiteral("<p class='empty'>%1</p>").arg(refusal.toHtmlEscaped()));
        // Set after the page is built, so that the browser receives a refusal and not an ordinary
        // page.
        page.status = 403;
        return page;
    }
    return ApiReply::error(kCodeForbidden, refusal);
}

// An empty result means the request may go on to its route.
std::optional<ApiReply> refusalOfRights(const ApiRequest &r, const QString &route)
{
    const auto found = routeRights().find(route);
    // The order matters: the account and the entry are both known to exist before holdsAnyOf uses
    // them. An employee with only code 4 who asks for "/app/orderinfo/refund.do" reaches the last
    // test, lacks code 3 and is refused.
    if (!r.account || found == routeRights().end() || holdsAnyOf(*r.account, found->second.rights))
        return std::nullopt;
    return rightRefusal(r, found->second.refusal);
}

}  // namespace platformserver
