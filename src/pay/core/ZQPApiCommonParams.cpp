/*
 * Builds the two dictionaries a payment API request needs, the common body fields and the headers,
 * from the registration record and the stored pay token as they are at the call. The body has to
 * be finished before the headers are made, because their signature covers it together with the
 * URL.
 */
#include "pay/core/ZQPApiCommonParams.h"

#include "common/NSStringZQCFMD5.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPApiSignature.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "sys/Clock.h"

#include <cmath>

namespace {

QString commonKey(const char *key)
{
    return QString::fromLatin1(key);
}

}  // namespace

sys::DictionaryPtr ZQPApiCommonParams::commonParams()
{
    ZQPCustomData *custom = ZQPCustomData::shareInstance();
    custom->checkReGetLocation();
    auto params = sys::Dictionary::create();
    // Rounded down, so 1700000000.9 travels as 1700000000.
    params->set(commonKey(kTimeKey), qint64(std::floor(sys::Clock::now())));
    // An empty text leaves its field out altogether; once set, it would enter the signature as
    // "key#" with nothing after it.
    const auto setWhenNotEmpty = [&params](const char *key, const QString &value) {
        if (!value.isEmpty())
            params->set(commonKey(key), value);
    };
    setWhenNotEmpty(kDeviceIdKey, custom->deviceId());
    setWhenNotEmpty(kPlatformKey, custom->platform());
    if (custom->lat() > 0)
        params->set(commonKey(kLatKey), custom->lat());
    if (custom->lng() > 0)
        params->set(commonKey(kLngKey), custom->lng());
    setWhenNotEmpty(kAppVersionKey, custom->appVersion());
    setWhenNotEmpty(kVersionKey, custom->version());
    params->set(commonKey(kSandboxKey), custom->sandBox());
    return params;
}

// A missing app token or app type leaves out its header, and the caller still gets the others. A
// body field changed after this call no longer matches the signature.
sys::DictionaryPtr ZQPApiCommonParams::commonHeaderParamsWithPostParams(
    const sys::DictionaryPtr &params, const QString &url)
{
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    auto headers = sys::Dictionary::create();
    const QString appToken = custom->appAuthToken();
    if (appToken.isEmpty()) {
        ZQPLog::error("app Token 不能为空 %s", "commonHeaderParamsWithPostParams");
    } else {
        const QString third = NSStringZQCFMD5::zqcf_stringFromMD5(appToken);
        // It stands for the app's session on the payment API, so it is masked like the token.
        ZQPLog::maskSecret(third);
        headers->set(commonKey(kThirdHeader), third);
    }
    const QString payToken = ZQPAccountManager::shareInstance()->authToken();
    if (!payToken.isEmpty())
        headers->set(commonKey(kTokenHeader), payToken);
    const QString appType = custom->appType();
    if (appType.isEmpty())
        ZQPLog::error("app type 不能为空 %s", "commonHeaderParamsWithPostParams");
    else
        headers->set(commonKey(kAppTypeHeader), appType);
    // Signs with the very token put in the header above: the account manager reads it afresh at
    // each access, so a second read could return another one.
    headers->set(commonKey(kSignHeader),
        ZQPApiSignature::signatureWithUrl(url, params, payToken, custom->privateKey()));
    return headers;
}
