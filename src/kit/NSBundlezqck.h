// Where the UI kit's resource folder "NUVO-Kit-iOS.bundle" lies among the app's resources.
#pragma once

#include <QString>

namespace NSBundlezqck {

constexpr const char *kZQCKBundleName = "NUVO-Kit-iOS";
constexpr const char *kZQCKBundleType = "bundle";

// The kit's bundle folder inside the app's image resources; a null string when it is absent.
QString zqck_MainBundle();

}  // namespace NSBundlezqck
