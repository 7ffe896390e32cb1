// The foundation module's device identifiers and facts: the same operations as the app's, under
// zqcf_ names, sharing the one keychain item of the device UUID.
#pragma once

#include "common/UIDeviceIdentifierAddition.h"

namespace UIDeviceZQCFIdentifier {

inline QString zqcf_uniqueGlobalDeviceIdentifier()
{
    return UIDeviceIdentifierAddition::uniqueGlobalDeviceIdentifier();
}
inline QString zqcf_getUUIDFromKeyChain()
{
    return UIDeviceIdentifierAddition::getUUIDFromKeyChain();
}
inline QString zqcf_bundleSeedID()
{
    return UIDeviceIdentifierAddition::bundleSeedID();
}
inline QString zqcf_macaddress()
{
    return UIDeviceIdentifierAddition::macaddress();
}
inline QString zqcf_uniqueDeviceIdentifier()
{
    return UIDeviceIdentifierAddition::uniqueDeviceIdentifier();
}
inline QString zqcf_platformString()
{
    return UIDeviceIdentifierAddition::platformString();
}
inline QString zqcf_platformName()
{
    return UIDeviceIdentifierAddition::platformName();
}
inline bool zqcf_isLowDevice()
{
    return UIDeviceIdentifierAddition::isLowDevice();
}
inline bool zqcf_iphone5Screen()
{
    return UIDeviceIdentifierAddition::iphone5Screen();
}
inline bool zqcf_isIos7()
{
    return UIDeviceIdentifierAddition::isIos7();
}
inline QString zqcf_getAnalyticsUDID()
{
    return UIDeviceIdentifierAddition::getAnalyticsUDID();
}

}  // namespace UIDeviceZQCFIdentifier
