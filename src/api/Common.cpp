/*
 * Collects the app's configuration in one shared object: device and system names, settings from a
 * bundled property list, and version texts, all read once in the constructor. The device
 * identifier and the main account are left until first asked for, then kept for later calls.
 */
#include "api/Common.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/ZQUserAccount.h"
#include "common/UIDeviceIdentifierAddition.h"
#include "sys/Bundle.h"
#include "sys/Device.h"
#include "sys/Logger.h"

Common *Common::shareInstance()
{
    return sys::Singleton<Common>::instance();
}

bool Common::exists()
{
    return sys::Singleton<Common>::exists();
}

Common::Common()
{
    const sys::Device &device = sys::Device::current();
    // The parts are joined without a separator: "iOS" and "17.0" would give "iOS17.0".
    _systemVersion = device.systemName() + device.systemVersion();
    _systemName = device.systemName() + device.machine();
    const sys::Value ex(sys::Bundle::propertyList(QString::fromLatin1(kExResourceName)));
    _apiVersion = NSDictionaryJsonObject::stringValueForKey(
        ex, QString::fromLatin1(kExApiVersionKey), QString(""));
    _appChannel = NSDictionaryJsonObject::stringValueForKey(
        ex, QString::fromLatin1(kExChannelKey), QString(""));
    _isCompany
        = NSDictionaryJsonObject::boolValueForKey(ex, QString::fromLatin1(kExCompanyKey), false);
    _appVersion = sys::Bundle::objectForInfoDictionaryKey(
        QString::fromLatin1(sys::Bundle::kShortVersionKey))
                      .toString(QString(""));
    _appBuildVersion
        = sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(sys::Bundle::kVersionKey))
              .toString(QString(""));
}

const QString &Common::device_uuid() const
{
    // Threads asking at the same time wait for one read, so the returned reference never points at
    // a half-written text.
    std::call_once(_deviceUuidRead,
        [this] { _deviceUuid = UIDeviceIdentifierAddition::uniqueGlobalDeviceIdentifier(); });
    return _deviceUuid;
}

Common::~Common()
{
    // The shared configuration lives as long as the process; seeing this line means it did not.
    sys::logInfo("app", "Common dealloc");
}

ZQUserAccount *Common::mainAccount()
{
    const QString domain = QString::fromLatin1(kMainDomain);
    auto it = _accounts.find(domain);
    if (it != _accounts.end())
        return it->second.get();
    // Reached when building the account leads back here before it is stored. Answering null stops
    // endless recursion, so code run by that constructor must cope with null.
    if (_creating.count(domain))
        return nullptr;
    _creating[domain] = true;
    auto account = std::make_unique<ZQUserAccount>(domain);
    ZQUserAccount *created = account.get();
    _accounts[domain] = std::move(account);
    _creating.erase(domain);
    return created;
}
