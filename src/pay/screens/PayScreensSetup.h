// The payment module's screens in the app: debug builds reach the checkout from the test panel
// for a seeded order of the local platform server, until a purchase of the app opens it.
#pragma once

#include <QtGlobal>

namespace PayScreensSetup {

inline constexpr const char *kTestOrderId = "P2026120001";
inline constexpr const char *kTestPanelTitle = "收银台（测试订单）";
// The Huabai entry (a checkout that opens "花呗分期" with 6 periods by itself) and the study-coin
// recharge entry, which nothing in the app opens yet.
inline constexpr qint64 kTestHuabaiPeriods = 6;
inline constexpr const char *kHuabaiTestPanelTitle = "花呗分期（测试订单）";
inline constexpr const char *kRechargeTestPanelTitle = "学币充值";

void install();

}  // namespace PayScreensSetup
