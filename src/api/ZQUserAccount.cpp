/*
 * Holds one account's sign-in and keeps it across starts, split between a property list file and
 * the keychain, which takes the token. loginWithPerson and setShortName change memory and then
 * call saveCache; the domain constructor calls loadCache, which takes a sign-in back when it fits
 * the current deployment. Signing out clears the number and token, removes the stored copies and
 * reports through the data event. The child person object follows the account's user number
 * throughout.
 */
#include "api/ZQUserAccount.h"

#include "api/DeployConfig.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/UserAPIAccount.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQFileManager.h"
#include "api/ZQPerson.h"
#include "sys/FileWriteQueue.h"
#include "sys/Keychain.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"

#include <QFileInfo>

namespace {

QString accountLatin(const char *text)
{
    return QString::fromLatin1(text);
}

// Codes arrive as numbers or numeric texts; anything else (and JSON null) is dropped, since a
// property list cannot hold it and it can grant nothing.
sys::ArrayPtr copyCodes(const sys::ArrayPtr &codes)
{
    // Null stays null rather than becoming an empty list: saveCache then leaves the "auth" entry
    // out, and isAuthorized finds no code.
    if (!codes)
        return nullptr;
    auto copy = sys::Array::create();
    for (const sys::Value &code : codes->items()) {
        if (code.isNumber() || code.isString())
            copy->append(code);
    }
    return copy;
}

}  // namespace

QString ZQUserAccount::builtInAppKey()
{
    return DeployConfig::appKey();
}

ZQUserAccount::ZQUserAccount(QObject *parent) : ZQData(parent, false)
{
    _person = new ZQPerson(this);
    _person->setMAccount(this);
}

// The order matters: loadCache needs the domain to choose the cache, and it sets the user number
// on the person, which must therefore exist already.
ZQUserAccount::ZQUserAccount(const QString &domain, QObject *parent)
    : ZQData(parent, false), _domain(domain)
{
    _person = new ZQPerson(this);
    _person->setMAccount(this);
    _authToken = QString();
    loadCache();
}

ZQUserAccount::~ZQUserAccount() = default;

std::shared_ptr<APIAccount> ZQUserAccount::apiAccount()
{
    if (!_apiAccount)
        _apiAccount = std::make_shared<UserAPIAccount>(this);
    return _apiAccount;
}

// Only the "main" domain has a key. The null key of other accounts makes sign-out skip the file
// and keychain removal.
QString ZQUserAccount::getCacheKey() const
{
    return _domain == QLatin1String("main") ? accountLatin(kMainCacheKey) : QString();
}

bool ZQUserAccount::hasMainAccountCache()
{
    return QFileInfo::exists(ZQFileManager::getCacheFilePath(accountLatin(kMainCacheKey)));
}

QString ZQUserAccount::getType() const
{
    return QStringLiteral("user_account_") + _domain;
}

QString ZQUserAccount::cacheFilePath() const
{
    return ZQFileManager::getCacheFilePath(getCacheKey());
}

void ZQUserAccount::loadCache()
{
    const QString expectedHost = ZQDeployEnv::sharedInstance()->hostIApi();
    const QString expectedKey = builtInAppKey();
    if (_domain == QLatin1String("main")) {
        sys::Value stored;
        QByteArray bytes;
        // Through the write queue, so a save still on its way to the disk is what is read.
        if (sys::FileWriteQueue::shared().read(cacheFilePath(), &bytes))
            stored = sys::PropertyList::read(bytes);
        // A missing or unreadable file counts as an empty one: the stored key reads as missing,
        // nothing is restored, and host and key come from the deployment below.
        if (!stored.isDictionary())
            stored = sys::Value(sys::Dictionary::create());
        _hostUrl = NSDictionaryJsonObject::stringValueForKey(
            stored, accountLatin(kHostUrlKey), QString());
        _appKey = NSDictionaryJsonObject::stringValueForKey(
            stored, accountLatin(kAppKeyKey), QString());
        _accountType
            = NSDictionaryJsonObject::intValueForkey(stored, accountLatin(kAccountTypeKey), 0);
        // A sign-in is taken back only under the signing key and host it was saved with, and for a
        // known account type. A token saved for one host is therefore not used after the build has
        // switched to another.
        const bool restore = !expectedKey.isEmpty() && _appKey == expectedKey
            && _hostUrl == expectedHost
            && (_accountType == kAccountTypeMaster || _accountType == kAccountTypeEmployee);
        if (restore) {
            _personId = NSDictionaryJsonObject::longLongValueForKey(
                stored, accountLatin(kPersonIdKey), 0);
            const QString fileToken = NSDictionaryJsonObject::stringValueForKey(
                stored, accountLatin(kAuthTokenKey), QString());
            const QString keychainToken
                = sys::Keychain::defaultKeychain()
                      .getString(accountLatin(kKeychainService), getCacheKey())
                      .value_or(QString());
            // A file from before the token moved to the keychain still carries it in the clear.
            _authToken = keychainToken.isEmpty() ? fileToken : keychainToken;
            if (!_authToken.isEmpty())
                sys::Logger::addSecret(_authToken);
            _authTable = copyCodes(
                NSDictionaryJsonObject::arrayValueForKey(stored, accountLatin(kAuthKey)));
            _person->setPersonID(_personId);
            _shortName = NSDictionaryJsonObject::stringValueForKey(
                stored, accountLatin(kShortNameKey), QString(""));
            _auditStatus = NSDictionaryJsonObject::longLongValueForKey(
                stored, accountLatin(kAuditStatusKey), kDefaultAuditStatus);
            // Rewrites the file with an empty token entry and puts the token in the keychain. This
            // has to come last, because saveCache writes the fields from memory: run earlier, it
            // would replace the stored short name and audit status with values not loaded yet.
            if (!fileToken.isEmpty())
                saveCache();
        } else {
            // Clearing both lets the check below fill in host and key as a pair, never one from
            // the file and one from the deployment.
            _hostUrl.clear();
            _appKey.clear();
        }
    }
    if (_hostUrl.isEmpty() && _appKey.isEmpty()) {
        _hostUrl = expectedHost;
        _appKey = expectedKey;
    }
}

// Writes the whole sign-in from memory, so fields must be up to date before the call.
void ZQUserAccount::saveCache()
{
    const QString path = cacheFilePath();
    if (path.isNull())
        return;
    auto dict = sys::Dictionary::create();
    dict->set(accountLatin(kPersonIdKey), _personId);
    // The file keeps its key, but the token itself goes to the keychain.
    dict->set(accountLatin(kAuthTokenKey), QString(""));
    dict->set(accountLatin(kShortNameKey), _shortName.isNull() ? QString("") : _shortName);
    dict->set(accountLatin(kAuditStatusKey), _auditStatus);
    // A null host or key is left out, while a null short name is stored as an empty text.
    if (!_hostUrl.isNull())
        dict->set(accountLatin(kHostUrlKey), _hostUrl);
    if (!_appKey.isNull())
        dict->set(accountLatin(kAppKeyKey), _appKey);
    dict->set(accountLatin(kAccountTypeKey), _accountType);
    if (_authTable)
        dict->set(accountLatin(kAuthKey), sys::Value(_authTable));
    sys::Keychain &keychain = sys::Keychain::defaultKeychain();
    // An empty token removes the keychain entry; otherwise the next loadCache would find the
    // earlier token and restore it.
    if (_authToken.isEmpty())
        keychain.remove(accountLatin(kKeychainService), getCacheKey());
    else if (!keychain.setString(accountLatin(kKeychainService), getCacheKey(), _authToken))
        sys::logError("app", "account token not stored in the keychain");
    QString error;
    const QByteArray bytes = sys::PropertyList::write(sys::Value(dict), &error);
    // The disk write happens on the file queue, off the main thread.
    if (bytes.isEmpty())
        sys::logError("app", "account cache not written: %@", error);
    else
        sys::FileWriteQueue::shared().write(path, bytes);
}

// Host and signing key are not passed in: they stay as loadCache set them and are saved along with
// the sign-in, for the comparison at the next start. The event goes out last, so receivers find
// the new values in memory and the save already requested.
void ZQUserAccount::loginWithPerson(qint64 personId, const QString &token, int accountType,
    const sys::ArrayPtr &auth, const QString &shortName, qint64 auditStatus)
{
    _personId = personId;
    _authToken = token;
    if (!_authToken.isEmpty())
        sys::Logger::addSecret(_authToken);
    _accountType = accountType;
    _authTable = copyCodes(auth);
    _shortName = shortName;
    _auditStatus = auditStatus;
    _person->setPersonID(personId);
    saveCache();
    invokeDelegateWithError(0, kZQDataOpeLogin, QString(), sys::Value(_domain));
}

void ZQUserAccount::logout()
{
    logoutWithOperation(kZQDataOpeLogout);
}

// Clearing the token is what makes isLogin false; account type, codes, short name and audit status
// keep their values until the next login. Host and key stay too, so a new login can save them. The
// event is sent after the clean-up, with the caller's operation code telling receivers which kind
// of sign-out it was.
void ZQUserAccount::logoutWithOperation(qint64 ope)
{
    _personId = 0;
    _authToken = QString();
    _person->cancelRefresh();
    _person->deleteCacheFile();
    _person->setPersonID(0);
    const QString key = getCacheKey();
    if (!key.isNull()) {
        ZQFileManager::deleteCacheFile(key);
        sys::Keychain::defaultKeychain().remove(accountLatin(kKeychainService), key);
    }
    invokeDelegateWithError(0, ope, QString(), sys::Value(_domain));
}

// A token is enough for an employee (type 2). A master account (type 1) also needs a non-empty
// "im_token" in the stored login information, so with a token alone it still counts as signed out.
bool ZQUserAccount::isLogin() const
{
    if (_authToken.isEmpty())
        return false;
    if (_accountType != kAccountTypeMaster)
        return true;
    const sys::DictionaryPtr info = NSUserDefaultsnuvo::loginUserInfo();
    return info
        && !NSDictionaryJsonObject::stringValueForKey(
            sys::Value(info), QStringLiteral("im_token"), QString())
                .isEmpty();
}

bool ZQUserAccount::isAuthorized(qint64 code) const
{
    // Code 0 stands for no required permission, and a master account passes without a look at the
    // table.
    if (code == 0 || isMasterLogin())
        return true;
    if (!_authTable)
        return false;
    for (const sys::Value &entry : _authTable->items()) {
        // Codes may be held as numbers or texts, so both are compared as integers. The wanted code
        // is not 0 here, so an entry that reads as 0 matches nothing.
        if ((entry.isNumber() || entry.isString()) && entry.toInt() == code)
            return true;
    }
    return false;
}

void ZQUserAccount::setShortName(const QString &shortName)
{
    _shortName = shortName;
    saveCache();
}
