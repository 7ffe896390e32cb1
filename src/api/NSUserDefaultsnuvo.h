// The sign-in memory in the standard defaults and the per-account settings in a defaults suite
// named by the account's login name. Tokens and the remembered password are kept in the
// keychain; the defaults files hold the rest.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <memory>
#include <optional>

namespace sys {
class UserDefaults;
}
class UserInfoModel;

namespace NSUserDefaultsnuvo {

// Standard defaults.
inline constexpr const char *kLoginUserInfoKey = "LoginUserInfo";
inline constexpr const char *kLoginUserNameKey = "LoginUserName";
inline constexpr const char *kEmployeeLoginUserNameKey = "EmployeeLoginUserName";
inline constexpr const char *kCountryCodeKey = "CountryCode";
inline constexpr const char *kLoginSuccessRemeberPhoneKey = "kLoginSuccessRemeberPhone";
// Per-account suites.
inline constexpr const char *kPurchaseThresholdKey = "PurchaseThreshold";
inline constexpr const char *kShowHelpForGrabStudentKey = "showHelpForGrabStudent";
inline constexpr const char *kShowTipForLeaveMsgKey = "showTipForLeaveMsg";
inline constexpr const char *kSystemMessageReadDateKey = "SystemMessageReadDate";
inline constexpr const char *kIsScheduleClickedTodayKey = "isScheduleClickedToday";
inline constexpr const char *kScheduleClickedDayKey = "scheduleClickedDay";
inline constexpr const char *kSignInClickedDayKey = "signInClickedDay";
inline constexpr const char *kStudentSourceNumKey = "studentSourceNum";
inline constexpr const char *kStudentSourceTimeKey = "studentSourceTime";
// The server's mark of the reviews seen, which it counts new reviews from.
inline constexpr const char *kPreTimeKey = "pre_time";
inline constexpr qint64 kDefaultPurchaseThreshold = 1000;
// Entries of the login answer and of the remembered sign-in kept in the keychain.
inline constexpr const char *kKeychainService = "com.orbilo.institution.login";

// The suite named "CountryCode" + the login name of the type (2 employee, else master).
// A name that cannot be a suite name (empty, "/", "..", too long, the standard suite's own
// name) opens the suite of its digest instead. Never null.
sys::UserDefaults *getUserDefaultsByAccountType(qint64 accountType);
QString suiteNameForAccountType(qint64 accountType);
sys::UserDefaults *zqDefaultUserDefaults();
// The employee's suite while the main account is an employee, else the master's.
sys::UserDefaults *zqDefaultUserDefaultsEx();

// The stored login answer (tokens put back from the keychain), or null.
sys::DictionaryPtr loginUserInfo();
std::shared_ptr<UserInfoModel> loginUserInfoModel();
// Null removes; the tokens go to the keychain, everything else to the defaults.
void setLoginUserInfo(const sys::DictionaryPtr &info);
// "user_number" as text (empty when missing); null without a login answer.
QString loginUserNumber();

QString loginUserName();
QString employeeLoginUserName();
void setLoginUserName(const QString &name);
void setEmployeeLoginUserName(const QString &name);

// The last master sign-in as sent ("mobile", "password", "countryCode"), or null; the password
// lives in the keychain. Null removes.
sys::DictionaryPtr loginSuccessRemeberPhone();
void setLoginSuccessRemeberPhone(const sys::DictionaryPtr &params);

qint64 getPurchaseThreshold();
void setPurchaseThreshold(qint64 threshold);
bool isHaveShownHelpForGrabStudent();
void setHaveShownHelpForGrabStudent(bool shown);
bool isHaveShownLeaveMsgTip();
void setHaveShownLeaveMsgTip(bool shown);
// Seconds since 1970, or none.
std::optional<double> getSystemMessageReadDate();
void setSystemMessageReadDate(std::optional<double> date);
bool isScheduleClickedToday();
void setScheduleClickedToday();
sys::Value getScheduleClickedDay();
void setScheduleClickedDay(const sys::Value &day);
sys::Value getSignInDay();
void setSignInDay(const sys::Value &day);
qint64 getStundetSourceNum();
void setStundetSourceNum(qint64 count);
sys::Value getStundetSourceTime();
void setStundetSourceTime(const sys::Value &time);
// The review mark as the review list last stored its text; empty when none.
QString getPreTime();
void setPreTime(const QString &preTime);

}  // namespace NSUserDefaultsnuvo
