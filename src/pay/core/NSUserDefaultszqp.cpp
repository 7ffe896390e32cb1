/*
 * Keeps each user's payment login and user info in a defaults suite of their own, with the secret
 * entries moved to the keychain. zqpStore splits a dictionary between the two places and zqpRead
 * joins it again; both find the suite through zqpDefaultUserDefaults, so a user id must be
 * registered first. The environment sits in the standard defaults because the suite's name depends
 * on it.
 */
#include "pay/core/NSUserDefaultszqp.h"

#include "common/NSStringMD5Addition.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "sys/Format.h"
#include "sys/Keychain.h"
#include "sys/UserDefaults.h"

#include <vector>

namespace NSUserDefaultszqp {

namespace {

QString zqpLatin(const char *text)
{
    return QString::fromLatin1(text);
}

bool zqpIsDigits(const QString &text)
{
    // Empty text is refused here, while zqp_isOnlyNumber accepts it.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString zqpSuiteName(const QString &userId)
{
    // User 42 with role 1 gives "42-1" in environment 0 and "42-1-3" in environment 3. A change to
    // this form would cut users off from what they have stored.
    QString name = sys::format("%@-%ld", userId, ZQPCustomData::shareInstance()->userRole());
    const qint64 env = ZQPAPIUrlDeploy::deployEnvType();
    if (env != 0)
        name += sys::format("-%ld", env);
    if (zqpIsDigits(userId) && sys::UserDefaults::isValidSuiteName(name))
        return name;
    // The user id comes from outside: one that could name another file, or the standard
    // suite, gets a stable digest of the whole name instead.
    const QString escaped = QString::fromLatin1(name.toUtf8().toPercentEncoding());
    return QStringLiteral("zqp-") + NSStringMD5Addition::stringFromMD5(u'#' + escaped);
}

// The keychain entry of one sealed entry of a suite.
QString zqpSecretAccount(const sys::UserDefaults &suite, const char *key)
{
    // With the suite name in the account, two users, roles or environments never share a keychain
    // entry.
    return suite.suiteName() + u'/' + zqpLatin(key);
}

// The entries of a stored dictionary that are secrets: the pay login's two tokens and the
// holder's national ID number. They live in the keychain; the suite keeps them empty.
const std::vector<const char *> &zqpSealedKeys(const char *key)
{
    static const std::vector<const char *> account = {kAuthTokenKey, kAppAuthTokenKey};
    static const std::vector<const char *> userInfo = {kOwnerIdKey};
    // Any key but kAccountKey gets the user info list, so a third stored dictionary would need a
    // branch of its own.
    return qstrcmp(key, kAccountKey) == 0 ? account : userInfo;
}

void zqpStore(const char *key, const sys::DictionaryPtr &info)
{
    sys::UserDefaults *suite = zqpDefaultUserDefaults();
    if (!suite)
        return;
    sys::Keychain &keychain = sys::Keychain::defaultKeychain();
    // The sealed entries are blanked further down; working on a copy leaves the caller's
    // dictionary whole.
    const sys::DictionaryPtr stored = info ? info->mutableCopy() : nullptr;
    for (const char *sealed : zqpSealedKeys(key)) {
        const QString account = zqpSecretAccount(*suite, sealed);
        const QString secret = stored ? stored->value(zqpLatin(sealed)).toString() : QString();
        // Null info, a missing entry and an empty one all delete the keychain entry, so an old
        // token does not outlive the login it came with.
        if (secret.isEmpty()) {
            keychain.remove(zqpLatin(kKeychainService), account);
        } else {
            sys::Error error;
            if (!keychain.setString(zqpLatin(kKeychainService), account, secret, &error))
                ZQPLog::error("钥匙串写入失败 %@", error.message);
        }
        // This runs after a failed keychain write too: the new secret is then lost, but it does
        // not reach the suite in clear.
        if (stored && stored->contains(zqpLatin(sealed)))
            stored->set(zqpLatin(sealed), QString(""));
    }
    suite->setValue(zqpLatin(key), stored ? sys::Value(stored) : sys::Value());
    suite->synchronize();
}

sys::DictionaryPtr zqpRead(const char *key)
{
    sys::UserDefaults *suite = zqpDefaultUserDefaults();
    const sys::DictionaryPtr stored = suite ? suite->dictionaryForKey(zqpLatin(key)) : nullptr;
    if (!stored)
        return nullptr;
    // The secrets are joined into a copy, which keeps them out of the dictionary the suite handed
    // over.
    const sys::DictionaryPtr info = stored->mutableCopy();
    bool leftInClear = false;
    for (const char *sealed : zqpSealedKeys(key)) {
        // An earlier version kept this entry in the suite: it is used, and sealed below.
        if (!stored->value(zqpLatin(sealed)).toString().isEmpty()) {
            leftInClear = true;
            continue;
        }
        const QString secret
            = sys::Keychain::defaultKeychain()
                  .getString(zqpLatin(kKeychainService), zqpSecretAccount(*suite, sealed))
                  .value_or(QString());
        // With nothing in the keychain the blank is taken out, so a reader sees a missing entry
        // and falls back to its own default.
        if (secret.isEmpty())
            info->remove(zqpLatin(sealed));
        else
            info->set(zqpLatin(sealed), secret);
    }
    // This has to wait for the end of the loop: zqpStore deletes the keychain entry of any sealed
    // key that is missing from info, so info must first hold the secrets already in the keychain.
    if (leftInClear)
        zqpStore(key, info);
    return info;
}

}  // namespace

qint64 zqp_deployEnvType()
{
    return sys::UserDefaults::standard().integerForKey(zqpLatin(kDeployEnvTypeKey));
}

void zqp_setDeployEnvType(qint64 envType)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    // zqpSuiteName reads this value on each call, so the next read or write already goes to the
    // new environment's suite.
    defaults.setInteger(envType, zqpLatin(kDeployEnvTypeKey));
    defaults.synchronize();
}

sys::UserDefaults *zqpDefaultUserDefaults()
{
    const QString userId = ZQPCustomData::shareInstance()->userId();
    if (userId.isEmpty()) {
        ZQPLog::error("userId为空，请先通过ZQPaySdk注册用户");
        return nullptr;
    }
    // The name is worked out anew on each call. A pointer kept across a change of user, role or
    // environment would still mean the old suite.
    return sys::UserDefaults::suite(zqpSuiteName(userId));
}

void zqp_setAccountInfo(const sys::DictionaryPtr &info)
{
    zqpStore(kAccountKey, info);
}

sys::DictionaryPtr zqp_AccountInfo()
{
    return zqpRead(kAccountKey);
}

void zqp_setUserInfo(const sys::DictionaryPtr &info)
{
    zqpStore(kUserInfoKey, info);
}

sys::DictionaryPtr zqp_UserInfo()
{
    return zqpRead(kUserInfoKey);
}

}  // namespace NSUserDefaultszqp
