// The rights the platform's routes need: each is the permission code that the app's screens
// check before they open the screen that sends the route. The institution's owner holds every
// right; an employee holds the codes the platform gave the account.
#pragma once

#include "server/core/PlatformServer.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace platformserver {

// 订单管理: the order lists, an order's details and its refund.
inline constexpr qint64 kOrdersRight = 3;
// 报名收款 and 消课时: sign-ups, their charging and vouchers, face-to-face charges, lessons
// consumed.
inline constexpr qint64 kChargingRight = 4;
// 机构管理, whose screen opens the SMS centre too.
inline constexpr qint64 kInstitutionRight = 6;
// The discover page's 优惠券 and 短信中心.
inline constexpr qint64 kMarketingRight = 9;
// The coupon entry of a chat's more panel.
inline constexpr qint64 kChatCouponRight = 26;
// The wallet and its records need kWalletPermission (Wallet.h), refused with
// kNoWalletRightText.

// The app's own words for a screen it does not open.
inline const QString kNoRightText = QStringLiteral("暂无权限，如需使用请联系机构负责人");

// The owner, or an account holding one of `rights`.
bool holdsRight(const Account &account, std::initializer_list<qint64> rights);

// Code 403 with `refusal`; on a page of the in-app browser, a page saying it.
ApiReply rightRefusal(const ApiRequest &r, const QString &refusal = kNoRightText);

// The refusal of a request to the route served at `route` whose account holds none of the
// rights the route needs; nothing when it holds one, when the route needs none, or when the
// request has no account (a public route, a page opened signed out: the route answers those).
// The withdrawal routes check the wallet right themselves, and the coupon list page the right
// of the entry it is opened from.
std::optional<ApiReply> refusalOfRights(const ApiRequest &r, const QString &route);

}  // namespace platformserver
