#include "pay/core/ZQPCustomData.h"

#include "pay/core/ZQPPendingPayments.h"
#include "sys/Dispatch.h"

#include "common/UIDeviceZQCFIdentifier.h"
#include "pay/core/ZQPLocationHelper.h"
#include "pay/core/ZQPLog.h"
#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/ConsoleLogSink.h"
#include "sys/Device.h"
#include "sys/Format.h"
#include "sys/SystemLogSink.h"
#include "vendor/Permissions.h"

#include <algorithm>
#include <cmath>

namespace {

// The location authorization as the module reads it: 0 not asked yet, 1 restricted or
// denied, 2 allowed (always or while in use).
int zqpLocationAuthorizationStatus()
{
    switch (vendor::Permissions::shared().status(vendor::PermissionKind::Location)) {
    case vendor::PermissionStatus::NotDetermined:
        return 0;
    case vendor::PermissionStatus::Restricted:
    case vendor::PermissionStatus::Denied:
        return 1;
    case vendor::PermissionStatus::Authorized:
    case vendor::PermissionStatus::AuthorizedWhenInUse:
        return 2;
    }
    return 0;
}

void zqpAddLogSinks()
{
    // A sink the app already added keeps the level it was given; none is added twice.
    sys::Logger &logger = sys::Logger::shared();
    const std::vector<std::shared_ptr<sys::LogSink>> present = logger.sinks();
    const std::shared_ptr<sys::LogSink> sinks[]
        = {sys::SystemLogSink::shared(), sys::ConsoleLogSink::shared()};
    for (const std::shared_ptr<sys::LogSink> &sink : sinks) {
        if (std::find(present.begin(), present.end(), sink) == present.end())
            logger.addSink(sink);
    }
}

}  // namespace

ZQPCustomData *ZQPCustomData::shareInstance()
{
    return sys::Singleton<ZQPCustomData>::instance();
}

ZQPCustomData::ZQPCustomData()
    : _platform(
        sys::format("%@%@", sys::Device::current().systemName(), sys::Device::current().machine())),
      _appVersion(sys::Bundle::shortVersion())
{ }

ZQPCustomData::~ZQPCustomData() = default;

QString ZQPCustomData::deviceId() const
{
    // The pay module registers at every launch, long before a payment asks who the device is;
    // the keychain read (and the cipher library it loads) waits for that first question.
    std::call_once(_deviceIdKnown,
        [this] { _deviceId = UIDeviceZQCFIdentifier::zqcf_uniqueGlobalDeviceIdentifier(); });
    return _deviceId;
}

void ZQPCustomData::setDeviceId(const QString &deviceId)
{
    // A registered identifier is never replaced by the keychain's later.
    std::call_once(_deviceIdKnown, [] {});
    _deviceId = deviceId;
}

ZQPError ZQPCustomData::customInfoNoCompleteError()
{
    return ZQPError::errorWithCode(
        ZQPError::kCodeCustomInfoIncomplete, kCustomInfoIncompleteReason);
}

bool ZQPCustomData::registerUserId(const QString &userId, qint64 userRole, const QString &authToken)
{
    if (userId.isEmpty() || authToken.isEmpty()) {
        ZQPLog::error("注册失败，用户信息不完整，请检查");
        return false;
    }
    setAppAuthToken(authToken);
    _userId = userId;
    _userRole = userRole;
    // Payments a previous run left undecided are asked for once the user is known again; on a
    // later turn, so the registration that follows (app type, key) is complete by then.
    sys::dispatchMain(nullptr, [] { ZQPPendingPayments::shareInstance()->resumeAll(); });
    return true;
}

bool ZQPCustomData::registerAppType(qint64 appType, const QString &appKey)
{
    return registerAppType(appType, appKey, QString(), QString());
}

bool ZQPCustomData::registerAppType(
    qint64 appType, const QString &appKey, const QString &deviceId, const QString &platform)
{
    zqpAddLogSinks();
    if (appKey.isEmpty()) {
        ZQPLog::error("注册失败，appKey不能为空");
        return false;
    }
    _appType = sys::format("%ld", appType);
    setPrivateKey(appKey);
    if (!deviceId.isEmpty())
        setDeviceId(deviceId);
    if (!platform.isEmpty())
        _platform = platform;
    return true;
}

bool ZQPCustomData::checkCustomInfoComplete() const
{
    return !privateKey().isEmpty() && !appAuthToken().isEmpty() && !_userId.isEmpty()
        && !appType().isEmpty();
}

bool ZQPCustomData::checkReGetLocation()
{
    if (zqpLocationAuthorizationStatus() != 2)
        return false;
    const double now = sys::Clock::now();
    if (_lastLocationRequest && std::fabs(now - *_lastLocationRequest) <= kLocationRefreshInterval)
        return false;
    locationHelper()->getNowLocationCooWithCallback(
        [this](const vendor::Coordinate &coordinate, const std::optional<ZQPError> &error) {
            if (error)
                return;
            _lng = coordinate.longitude;
            _lat = coordinate.latitude;
        });
    _lastLocationRequest = now;
    return true;
}

ZQPLocationHelper *ZQPCustomData::locationHelper()
{
    if (!_locationHelper)
        _locationHelper = std::make_unique<ZQPLocationHelper>();
    return _locationHelper.get();
}

QString ZQPCustomData::appAuthToken() const
{
    // Not logged when missing: before the first sign-in there is none, and the start-up and
    // every sign-in ask for it then. A request refused for want of it logs the refusal.
    return _appAuthToken;
}

void ZQPCustomData::setAppAuthToken(const QString &token)
{
    ZQPLog::maskSecret(token);
    _appAuthToken = token;
}

QString ZQPCustomData::privateKey() const
{
    if (_privateKey.isEmpty())
        ZQPLog::error("私钥不允许为空 %s", "privateKey");
    return _privateKey;
}

void ZQPCustomData::setPrivateKey(const QString &key)
{
    ZQPLog::maskSecret(key);
    _privateKey = key;
}

QString ZQPCustomData::appType() const
{
    if (_appType.isEmpty())
        ZQPLog::error("app type不允许为空 %s", "appType");
    return _appType;
}

QString ZQPCustomData::UPPayMode()
{
    if (_UPPayMode.isEmpty())
        _UPPayMode = kDefaultUPPayMode;
    return _UPPayMode;
}
