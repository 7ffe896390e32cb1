// The payment module's stored settings: the environment in the standard defaults, and the
// per-user suite (user, role and environment) with the module's login and user facts. The two
// tokens of the login and the holder's ID number are sealed in the keychain; the suite keeps
// them empty.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace sys {
class UserDefaults;
}

namespace NSUserDefaultszqp {

inline constexpr const char *kDeployEnvTypeKey = "zqp_deployEnvType";
inline constexpr const char *kAccountKey = "zqp_Account";
inline constexpr const char *kUserInfoKey = "zqp_UserInfo";
// Entries sealed in the keychain: two of "zqp_Account", one of "zqp_UserInfo".
inline constexpr const char *kAuthTokenKey = "authToken";
inline constexpr const char *kAppAuthTokenKey = "appAuthToken";
inline constexpr const char *kOwnerIdKey = "ownerId";
inline constexpr const char *kKeychainService = "com.orbilo.institution.pay";

qint64 zqp_deployEnvType();
void zqp_setDeployEnvType(qint64 envType);

// The registered user's suite: "<user id>-<role>", then "-<environment>" outside production,
// for a user id of digits only; any other user id gets a suite named by a digest of that
// name. Null (logged) while no user id is registered: writes are lost, reads give nothing.
sys::UserDefaults *zqpDefaultUserDefaults();

// Store "zqp_Account" and "zqp_UserInfo" (null removes them) and synchronise; read them back
// with their sealed entries from the keychain (null when none is stored).
void zqp_setAccountInfo(const sys::DictionaryPtr &info);
sys::DictionaryPtr zqp_AccountInfo();
void zqp_setUserInfo(const sys::DictionaryPtr &info);
sys::DictionaryPtr zqp_UserInfo();

}  // namespace NSUserDefaultszqp
