// The payment module's screens in the app: debug builds reach the checkout from the test panel
// for a seeded order of the local platform server, until a purchase of the app opens it.
#pragma once

namespace PayScreensSetup {

inline constexpr const char *kTestOrderId = "P2026120001";
inline constexpr const char *kTestPanelTitle = "收银台（测试订单）";

void install();

}  // namespace PayScreensSetup
