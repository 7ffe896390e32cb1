// Where the payment module's resource folder "NUVO-Pay-iOS.bundle" lies among the app's
// resources.
#pragma once

#include <QString>

namespace NSBundlezqp {

constexpr const char *kZQPBundleName = "NUVO-Pay-iOS";
constexpr const char *kZQPBundleType = "bundle";

// The module's bundle folder inside the app's image resources; a null string when it is absent.
QString zqp_MainBundle();

}  // namespace NSBundlezqp
