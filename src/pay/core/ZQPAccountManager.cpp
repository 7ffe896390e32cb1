/*
 * Holds the payment login and the user's payment facts, both tied to the app token registered in
 * ZQPCustomData. loginAndUpdateCache stores a login, isLogin judges it, and updateWithAddtional
 * takes in the user's details. Login and user info persist through NSUserDefaultszqp, while the
 * password flags and the balance live only in memory. After a change of app token the old login no
 * longer counts and the old flags are no longer shown.
 */
#include "pay/core/ZQPAccountManager.h"

#include "api/Amount.h"
#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/NSUserDefaultszqp.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "sys/Clock.h"

using namespace NSDictionaryZQPJsonUtils;

namespace {

QString zqpKey(const char *key)
{
    return QString::fromLatin1(key);
}

QString zqpAccountString(const char *key, const QString &defaultValue)
{
    // The stored dictionary and its keychain entries are read afresh on each call, so a change of
    // user shows at once.
    return zqp_stringValueForKey(
        sys::Value(NSUserDefaultszqp::zqp_AccountInfo()), zqpKey(key), defaultValue);
}

QString zqpUserInfoString(const char *key)
{
    return zqp_stringValueForKey(sys::Value(NSUserDefaultszqp::zqp_UserInfo()), zqpKey(key), {});
}

}  // namespace

ZQPAccountManager *ZQPAccountManager::shareInstance()
{
    return sys::Singleton<ZQPAccountManager>::instance();
}

bool ZQPAccountManager::isLogin() const
{
    const double now = sys::Clock::now();
    // A token counts as expired kExpiryMargin early, so that a request does not set out with one
    // about to lapse. Without a stored login the expiry reads 0 and fails here.
    if (expireTime() <= now + kExpiryMargin)
        return false;
    const QString token = authToken();
    if (token.isEmpty())
        return false;
    // A pay token obtained under another app token counts as no login, which makes loginComplition
    // ask for a new one.
    return appAuthToken() == ZQPCustomData::shareInstance()->appAuthToken();
}

void ZQPAccountManager::loginAndUpdateCache(const sys::Value &data, const QString &appAuthToken)
{
    const QString registered = ZQPCustomData::shareInstance()->appAuthToken();
    // The store below writes to the suite of whoever is registered now. Without this check, a late
    // answer would put the former user's pay token into the new user's suite.
    if (registered != appAuthToken)
        return;
    const QString token = zqp_stringValueForKey(data, QStringLiteral("token"), QString());
    const QString mobile = zqp_stringValueForKey(data, QStringLiteral("mobile"), QString(""));
    const qint64 expireTime = zqp_longLongValueForKey(data, QStringLiteral("expire_time"), 0);
    const double now = sys::Clock::now();
    if (token.isEmpty() || now + double(expireTime) <= kExpiryMargin) {
        ZQPLog::error("登录信息有误 authToken、expireTime不合法");
        return;
    }
    ZQPLog::maskSecret(token);
    // The answer's expire_time is a duration, but the stored value is a point in time: 7200
    // received at clock 1000 is kept as 8200, which isLogin compares with the clock.
    NSUserDefaultszqp::zqp_setAccountInfo(sys::Dictionary::create({
        {zqpKey(NSUserDefaultszqp::kAuthTokenKey), token},
        {zqpKey(kMobileKey), mobile},
        {zqpKey(kExpireTimeKey), now + double(expireTime)},
        {zqpKey(NSUserDefaultszqp::kAppAuthTokenKey), registered},
    }));
}

const ZQPAccountManager::UserFacts &ZQPAccountManager::facts() const
{
    static const UserFacts defaults;
    // Facts recorded under another app token are hidden behind the defaults, not erased; that
    // happens at the next write, in currentFacts.
    return _factsToken == ZQPCustomData::shareInstance()->appAuthToken() ? _facts : defaults;
}

// Every write of the facts goes through here. The first one under a new app token resets them all,
// so setting one flag cannot carry over the former user's balance.
ZQPAccountManager::UserFacts &ZQPAccountManager::currentFacts()
{
    const QString registered = ZQPCustomData::shareInstance()->appAuthToken();
    if (_factsToken != registered) {
        _factsToken = registered;
        _facts = UserFacts();
    }
    return _facts;
}

bool ZQPAccountManager::hasPayPwd() const
{
    return facts().hasPayPwd;
}

void ZQPAccountManager::setHasPayPwd(bool has)
{
    currentFacts().hasPayPwd = has;
}

bool ZQPAccountManager::needPayPwd() const
{
    return facts().needPayPwd;
}

void ZQPAccountManager::setNeedPayPwd(bool need)
{
    currentFacts().needPayPwd = need;
}

std::optional<sys::Decimal> ZQPAccountManager::coinBalance() const
{
    return facts().coinBalance;
}

void ZQPAccountManager::setCoinBalance(const sys::Decimal &balance)
{
    currentFacts().coinBalance = balance;
}

void ZQPAccountManager::updateWithAddtional(
    const sys::Value &additional, const QString &appAuthToken)
{
    // A late answer for a former app token is dropped before currentFacts could file it under the
    // new one.
    if (ZQPCustomData::shareInstance()->appAuthToken() != appAuthToken)
        return;
    const sys::Value userInfo(zqp_dictionaryValueForKey(additional, QStringLiteral("user_info")));
    UserFacts &facts = currentFacts();
    // The defaults differ: a missing has_pay_password reads as no password set, a missing
    // need_pay_passwd as password needed.
    facts.hasPayPwd = zqp_boolValueForKey(additional, QStringLiteral("has_pay_password"), false);
    facts.needPayPwd = zqp_boolValueForKey(additional, QStringLiteral("need_pay_passwd"), true);
    const sys::Value balance = zqp_objectValueForKey(additional, QStringLiteral("coin_balance"));
    // A missing balance becomes a default Decimal, while one that Amount::strict cannot read
    // leaves the optional empty, so callers can tell the two apart.
    facts.coinBalance = balance.isNil() ? sys::Decimal() : Amount::strict(balance);
    if (!facts.coinBalance)
        ZQPLog::error("coin_balance不合法 %@", balance.toString());

    // The dictionary starts empty and replaces the stored one, so an entry missing from this
    // answer disappears from the store as well.
    auto stored = sys::Dictionary::create();
    const struct {
        const sys::Value &source;
        const char *jsonKey;
        const char *storedKey;
    } entries[] = {
        {userInfo, "name", kNameKey},
        {userInfo, "owner_id", kOwnerIdKey},
        {additional, "agreement_web_url", kAgreementUrlKey},
        {additional, "pay_key_web_url", kPayKeyUrlKey},
    };
    for (const auto &entry : entries) {
        const QString value = zqp_stringValueForKey(entry.source, zqpKey(entry.jsonKey), {});
        // The default is a null string, so only missing entries are skipped; an empty text from
        // the server is stored.
        if (!value.isNull())
            stored->set(zqpKey(entry.storedKey), value);
    }
    NSUserDefaultszqp::zqp_setUserInfo(stored);
}

QString ZQPAccountManager::authToken() const
{
    const QString token = zqpAccountString(NSUserDefaultszqp::kAuthTokenKey, QString());
    // A token stored in an earlier run never passed through loginAndUpdateCache in this one, so it
    // is given to maskSecret on reading too.
    ZQPLog::maskSecret(token);
    return token;
}

QString ZQPAccountManager::mobile() const
{
    return zqpAccountString(kMobileKey, QString(""));
}

double ZQPAccountManager::expireTime() const
{
    return zqp_doubleValueForKey(
        sys::Value(NSUserDefaultszqp::zqp_AccountInfo()), zqpKey(kExpireTimeKey), 0);
}

QString ZQPAccountManager::appAuthToken() const
{
    const QString token = zqpAccountString(NSUserDefaultszqp::kAppAuthTokenKey, QString());
    ZQPLog::maskSecret(token);
    return token;
}

// The user info getters give a null string for a missing entry, while mobile gives an empty one.
QString ZQPAccountManager::name() const
{
    return zqpUserInfoString(kNameKey);
}

QString ZQPAccountManager::ownerId() const
{
    return zqpUserInfoString(kOwnerIdKey);
}

// Both web addresses come from the last accepted updateWithAddtional and survive a restart, unlike
// the flags and the balance.
QString ZQPAccountManager::agreementWebUrl() const
{
    return zqpUserInfoString(kAgreementUrlKey);
}

QString ZQPAccountManager::payKeyWebUrl() const
{
    return zqpUserInfoString(kPayKeyUrlKey);
}
