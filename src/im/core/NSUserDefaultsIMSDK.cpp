/*
 * Keeps one version text under a single key of the standard user defaults, read back as a string
 * and flushed after each save.
 */
#include "im/core/NSUserDefaultsIMSDK.h"

#include "sys/UserDefaults.h"

namespace NSUserDefaultsIMSDK {

QString getSavedIMSDKVersion()
{
    return sys::UserDefaults::standard().value(kVersionKey).toString();
}

void saveIMSDKVersion(const QString &version)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setValue(kVersionKey, version.isNull() ? sys::Value() : sys::Value(version));
    defaults.synchronize();
}

}  // namespace NSUserDefaultsIMSDK
