/*
 * Keeps sign-in data and per-account settings. Login names, the login answer and the remembered
 * sign-in form live in the standard defaults, while tokens and the password are split off into the
 * keychain and merged back on reading. The other settings go to a suite named after the country
 * code and login name, so those two must be stored before an account's settings are read or
 * written. The login answer is also cached as a model, which setLoginUserInfo replaces after both
 * stores have been updated.
 */
#include "api/NSUserDefaultsnuvo.h"

#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/UserInfoModel.h"
#include "api/ZQUserAccount.h"
#include "common/NSStringMD5Addition.h"
#include "sys/Keychain.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

namespace NSUserDefaultsnuvo {

namespace {

const QStringList &secretInfoKeys()
{
    // Each name is both the key in the login answer and the keychain account, so renaming one cuts
    // off the values already stored under it.
    static const QStringList keys{QStringLiteral("auth_token"), QStringLiteral("im_token")};
    return keys;
}

// This names a keychain account; inside the params dictionary the password sits under
// kPasswordKey.
constexpr const char *kRemeberPasswordAccount = "kLoginSuccessRemeberPhone.password";
constexpr const char *kPasswordKey = "password";

// The process-wide model of the login answer; a singleton so that tests start without it.
struct LoginInfoCache {
    // Null until the model is first asked for, and again after setLoginUserInfo receives null.
    std::shared_ptr<UserInfoModel> model;
};

LoginInfoCache *cache()
{
    return sys::Singleton<LoginInfoCache>::instance();
}

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

sys::UserDefaults &standard()
{
    return sys::UserDefaults::standard();
}

// A property list holds no JSON null: such entries are dropped rather than losing the whole
// login answer to a refused write.
sys::Value withoutNulls(const sys::Value &v)
{
    if (const sys::DictionaryPtr d = v.dictionary()) {
        auto out = sys::Dictionary::create();
        for (const auto &[key, item] : d->items()) {
            // Object values are dropped along with nulls. In an array this moves later items
            // forward: [1, null, 2] becomes [1, 2].
            if (!item.isNothing() && !item.isObject())
                out->set(key, withoutNulls(item));
        }
        return sys::Value(out);
    }
    if (const sys::ArrayPtr a = v.array()) {
        auto out = sys::Array::create();
        for (const sys::Value &item : a->items()) {
            if (!item.isNothing() && !item.isObject())
                out->append(withoutNulls(item));
        }
        return sys::Value(out);
    }
    // A scalar is returned untouched, and so is a null at the top level; only entries inside
    // containers are filtered.
    return v;
}

void storeSecret(const QString &account, const QString &value)
{
    sys::Keychain &keychain = sys::Keychain::defaultKeychain();
    // Empty means delete, so a new login answer that lacks a token also clears the token of the
    // previous one.
    if (value.isEmpty()) {
        keychain.remove(latin(kKeychainService), account);
        return;
    }
    sys::Error error;
    if (!keychain.setString(latin(kKeychainService), account, value, &error))
        sys::logError("app", "keychain write failed: %@", error.message);
    // Runs whether or not the write succeeded, so the logger is told of the secret in both cases.
    sys::Logger::addSecret(value);
}

QString readSecret(const QString &account)
{
    // A missing entry becomes a null text, which the callers test for instead of an error.
    return sys::Keychain::defaultKeychain()
        .getString(latin(kKeychainService), account)
        .value_or(QString());
}

sys::Value accountValue(sys::UserDefaults *defaults, const char *key)
{
    return defaults->value(latin(key));
}

void setAccountValue(sys::UserDefaults *defaults, const char *key, const sys::Value &value)
{
    defaults->setValue(latin(key), value);
    defaults->synchronize();
}

}  // namespace

QString suiteNameForAccountType(qint64 accountType)
{
    const QString prefix = standard().stringForKey(latin(kCountryCodeKey));
    // Type 2 selects the employee login name; any other number selects the ordinary one.
    const QString name = standard().stringForKey(
        latin(accountType == 2 ? kEmployeeLoginUserNameKey : kLoginUserNameKey));
    // Country code 86 and name 13800000000 join to 8613800000000, with no separator between them.
    const QString joined = prefix + name;
    // A name equal to the standard suite's is turned down even if valid, because account settings
    // would then mix with the shared ones.
    if (sys::UserDefaults::isValidSuiteName(joined)
        && joined != latin(sys::UserDefaults::kStandardSuiteName))
        return joined;
    // Login names are typed by users; one that cannot name a file gets a stable digest, and
    // the empty name (nobody signed in yet) gets its own suite rather than the standard one.
    const QString escaped = QString::fromLatin1(joined.toUtf8().toPercentEncoding());
    // Escaping makes the digest input plain ASCII. With country code and name both empty the input
    // is just "#", so that case also gets a fixed name.
    return QStringLiteral("account-")
        + NSStringMD5Addition::stringFromMD5(QStringLiteral("#") + escaped);
}

sys::UserDefaults *getUserDefaultsByAccountType(qint64 accountType)
{
    return sys::UserDefaults::suite(suiteNameForAccountType(accountType));
}

sys::UserDefaults *zqDefaultUserDefaults()
{
    // Fixed to type 1, so settings kept here follow the ordinary login name even while the main
    // account is an employee's.
    return getUserDefaultsByAccountType(1);
}

sys::UserDefaults *zqDefaultUserDefaultsEx()
{
    ZQUserAccount *main = Common::shareInstance()->mainAccount();
    // Without a main account, or with a type other than 2, this is the same suite as
    // zqDefaultUserDefaults.
    return getUserDefaultsByAccountType(main && main->accountType() == 2 ? 2 : 1);
}

sys::DictionaryPtr loginUserInfo()
{
    const sys::DictionaryPtr stored = standard().dictionaryForKey(latin(kLoginUserInfoKey));
    // Without a stored answer the result is null, whatever tokens the keychain holds.
    if (!stored)
        return nullptr;
    // The tokens go into a copy, not into the dictionary that came from the defaults.
    sys::DictionaryPtr info = stored->mutableCopy();
    for (const QString &key : secretInfoKeys()) {
        const QString secret = readSecret(key);
        if (!secret.isEmpty())
            info->set(key, secret);
    }
    return info;
}

std::shared_ptr<UserInfoModel> loginUserInfoModel()
{
    LoginInfoCache *c = cache();
    // A null model is not remembered as an answer, so the next call reads the stores again.
    if (!c->model)
        c->model = UserInfoModel::modelWithDictionary(loginUserInfo());
    return c->model;
}

void setLoginUserInfo(const sys::DictionaryPtr &info)
{
    if (!info) {
        standard().removeObjectForKey(latin(kLoginUserInfoKey));
        for (const QString &key : secretInfoKeys())
            storeSecret(key, QString());
    } else {
        // withoutNulls builds a new dictionary, so taking the tokens out of it below leaves the
        // caller's info unchanged.
        const sys::Value clean = withoutNulls(sys::Value(info));
        const sys::DictionaryPtr stored = clean.dictionary();
        for (const QString &key : secretInfoKeys()) {
            // Each token must reach the keychain before it is removed from the dictionary; in the
            // reverse order the lookup would give an empty default and storeSecret would delete
            // the entry.
            storeSecret(key, NSDictionaryJsonObject::stringValueForKey(clean, key, QString()));
            stored->remove(key);
        }
        standard().setValue(latin(kLoginUserInfoKey), sys::Value(stored));
    }
    standard().synchronize();
    LoginInfoCache *c = cache();
    c->model.reset();
    // Reloaded through loginUserInfo, so the model is built from what was stored, with the tokens
    // put back. Holders of the earlier shared pointer keep the old model.
    if (info)
        c->model = UserInfoModel::modelWithDictionary(loginUserInfo());
}

QString loginUserNumber()
{
    const sys::DictionaryPtr info = loginUserInfo();
    // A null text means there is no stored answer; an answer without user_number gives an empty
    // text instead.
    if (!info)
        return QString();
    return NSDictionaryJsonObject::stringValueForKey(
        sys::Value(info), QStringLiteral("user_number"), QString(""));
}

QString loginUserName()
{
    const QString name = standard().stringForKey(latin(kLoginUserNameKey));
    // A name that was never stored and an empty one look the same to the caller.
    return name.isNull() ? QString("") : name;
}

QString employeeLoginUserName()
{
    const QString name = standard().stringForKey(latin(kEmployeeLoginUserNameKey));
    return name.isNull() ? QString("") : name;
}

void setLoginUserName(const QString &name)
{
    // A null name is written as an empty value, not as text. Suite names are built from this key,
    // so later access to type 1 settings goes to the new name's suite.
    standard().setValue(latin(kLoginUserNameKey), name.isNull() ? sys::Value() : sys::Value(name));
    standard().synchronize();
}

void setEmployeeLoginUserName(const QString &name)
{
    // Redirects only the type 2 suite; type 1 settings stay where they are.
    standard().setValue(
        latin(kEmployeeLoginUserNameKey), name.isNull() ? sys::Value() : sys::Value(name));
    standard().synchronize();
}

sys::DictionaryPtr loginSuccessRemeberPhone()
{
    const sys::DictionaryPtr stored
        = standard().dictionaryForKey(latin(kLoginSuccessRemeberPhoneKey));
    if (!stored)
        return nullptr;
    sys::DictionaryPtr params = stored->mutableCopy();
    const QString password = readSecret(latin(kRemeberPasswordAccount));
    // Null means no password is stored, and the params then come back without a password entry.
    if (!password.isNull())
        params->set(latin(kPasswordKey), password);
    return params;
}

void setLoginSuccessRemeberPhone(const sys::DictionaryPtr &params)
{
    if (!params) {
        standard().removeObjectForKey(latin(kLoginSuccessRemeberPhoneKey));
        storeSecret(latin(kRemeberPasswordAccount), QString());
        return;
    }
    const sys::Value clean = withoutNulls(sys::Value(params));
    const sys::DictionaryPtr stored = clean.dictionary();
    // As in setLoginUserInfo, the password is read out before it is removed. Params without one
    // delete the stored password.
    storeSecret(latin(kRemeberPasswordAccount),
        NSDictionaryJsonObject::stringValueForKey(clean, latin(kPasswordKey), QString()));
    stored->remove(latin(kPasswordKey));
    // Written without an immediate synchronize, as the sign-in does.
    standard().setValue(latin(kLoginSuccessRemeberPhoneKey), sys::Value(stored));
}

qint64 getPurchaseThreshold()
{
    const sys::Value v = accountValue(zqDefaultUserDefaults(), kPurchaseThresholdKey);
    // Only an absent value gives the default; a stored 0 is returned as 0.
    return v.isNothing() ? kDefaultPurchaseThreshold : v.toInt();
}

void setPurchaseThreshold(qint64 threshold)
{
    setAccountValue(zqDefaultUserDefaults(), kPurchaseThresholdKey, threshold);
}

bool isHaveShownHelpForGrabStudent()
{
    return accountValue(zqDefaultUserDefaults(), kShowHelpForGrabStudentKey).toBool();
}

void setHaveShownHelpForGrabStudent(bool shown)
{
    setAccountValue(zqDefaultUserDefaults(), kShowHelpForGrabStudentKey, shown);
}

bool isHaveShownLeaveMsgTip()
{
    return accountValue(zqDefaultUserDefaults(), kShowTipForLeaveMsgKey).toBool();
}

void setHaveShownLeaveMsgTip(bool shown)
{
    setAccountValue(zqDefaultUserDefaults(), kShowTipForLeaveMsgKey, shown);
}

std::optional<double> getSystemMessageReadDate()
{
    const sys::Value v = accountValue(zqDefaultUserDefaults(), kSystemMessageReadDateKey);
    // A value of another type is treated like a missing one and gives no date.
    if (!v.isDate())
        return std::nullopt;
    return v.toDate();
}

void setSystemMessageReadDate(std::optional<double> date)
{
    setAccountValue(zqDefaultUserDefaults(), kSystemMessageReadDateKey,
        date ? sys::Value::date(*date) : sys::Value());
}

bool isScheduleClickedToday()
{
    return accountValue(zqDefaultUserDefaults(), kIsScheduleClickedTodayKey).toBool();
}

void setScheduleClickedToday()
{
    // The flag carries no date; the day is stored separately through setScheduleClickedDay.
    setAccountValue(zqDefaultUserDefaults(), kIsScheduleClickedTodayKey, true);
}

sys::Value getScheduleClickedDay()
{
    return accountValue(zqDefaultUserDefaults(), kScheduleClickedDayKey);
}

void setScheduleClickedDay(const sys::Value &day)
{
    // The caller chooses the type of the day, so a container is cleaned of nulls and objects
    // before it is stored.
    setAccountValue(zqDefaultUserDefaults(), kScheduleClickedDayKey, withoutNulls(day));
}

sys::Value getSignInDay()
{
    // The sign-in day and the settings after it use the Ex suite, so an employee account keeps its
    // own copies of them.
    return accountValue(zqDefaultUserDefaultsEx(), kSignInClickedDayKey);
}

void setSignInDay(const sys::Value &day)
{
    setAccountValue(zqDefaultUserDefaultsEx(), kSignInClickedDayKey, withoutNulls(day));
}

qint64 getStundetSourceNum()
{
    return accountValue(zqDefaultUserDefaultsEx(), kStudentSourceNumKey).toInt();
}

void setStundetSourceNum(qint64 count)
{
    setAccountValue(zqDefaultUserDefaultsEx(), kStudentSourceNumKey, count);
}

sys::Value getStundetSourceTime()
{
    return accountValue(zqDefaultUserDefaultsEx(), kStudentSourceTimeKey);
}

void setStundetSourceTime(const sys::Value &time)
{
    setAccountValue(zqDefaultUserDefaultsEx(), kStudentSourceTimeKey, withoutNulls(time));
}

QString getPreTime()
{
    return accountValue(zqDefaultUserDefaultsEx(), kPreTimeKey).toString(QStringLiteral(""));
}

void setPreTime(const QString &preTime)
{
    // A null text is wrapped as it is, unlike in the login name setters, which replace it with an
    // empty value.
    setAccountValue(zqDefaultUserDefaultsEx(), kPreTimeKey, sys::Value(preTime));
}

}  // namespace NSUserDefaultsnuvo
