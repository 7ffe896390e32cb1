// Device identifiers and device facts of the app and the common module: the device UUID kept
// in the keychain, the model code and name, and a few model and system checks.
#pragma once

#include <QString>

#include <functional>

namespace UIDeviceIdentifierAddition {

// The keychain item of the device UUID: service, account and the suffix of its access group.
inline constexpr const char *kDeviceUUIDService = "com.orbilo.family";
inline constexpr const char *kDeviceUUIDAccount = "ZQUUID";
inline constexpr const char *kAccessGroupSuffix = ".family";
// The item whose access group tells the bundle seed identifier (its service is empty).
inline constexpr const char *kBundleSeedIDAccount = "bundleSeedID";
// How a missing seed identifier reads inside the access group.
inline constexpr const char *kMissingText = "(null)";
// The network interface whose hardware address `macaddress` reads.
inline constexpr const char *kMacInterfaceName = "en0";

// The device UUID (getUUIDFromKeyChain).
QString uniqueGlobalDeviceIdentifier();
// Upper-case 8-4-4-4-12 text read from the keychain on every call; the first call stores the
// vendor identifier there, and a stored empty text counts as absent. Never logged.
QString getUUIDFromKeyChain();
// The app identifier prefix, learnt from the keychain; null when the keychain refuses.
QString bundleSeedID();
// The keychain service under which the UUID of an access group is kept (the keychain stand-in
// has no access groups, so the group is part of the service text).
QString deviceUUIDKeychainService(const QString &accessGroup);

// "AA:BB:CC:DD:EE:FF" of kMacInterfaceName; null (and a line on standard output) when the
// interface or its address is missing.
QString macaddress();
// MD5 text of the hardware address followed by the bundle identifier; null without an address.
QString uniqueDeviceIdentifier();

// The hardware model code ("iPhone8,1").
QString platformString();
// The readable name of the model code; "unknow" for a code not in the table.
QString platformName();
// True for the oldest models, whose MP3 encoding is lowered.
bool isLowDevice();
// True on a phone whose main screen is exactly 320 x 568 points.
bool iphone5Screen();
// True when the system version read as a number is 7 or more.
bool isIos7();

// The usage-analytics service's device identifier as the pretty-printed JSON object
// {"oid": id}, also written to the console log; null while no analytics service has been
// connected (or it has no identifier).
QString getAnalyticsUDID();
// Connects the analytics service: `source` answers its device identifier. Empty disconnects.
void setAnalyticsDeviceIdentifierSource(std::function<QString()> source);

}  // namespace UIDeviceIdentifierAddition
