// The fields every payment API request carries: the common body fields of the registration
// record and the four signed headers.
#pragma once

#include "sys/Value.h"

#include <QString>

class ZQPApiCommonParams {
public:
    // Body fields.
    static constexpr const char *kTimeKey = "obxtime";
    static constexpr const char *kDeviceIdKey = "obxdeviceid";
    static constexpr const char *kPlatformKey = "obxplatform";
    static constexpr const char *kLatKey = "obxlat";
    static constexpr const char *kLngKey = "obxlng";
    static constexpr const char *kAppVersionKey = "obxcv";
    static constexpr const char *kVersionKey = "obxvertion";
    static constexpr const char *kSandboxKey = "is_sandbox";
    // Headers.
    static constexpr const char *kThirdHeader = "obxthird";
    static constexpr const char *kTokenHeader = "obxtoken";
    static constexpr const char *kAppTypeHeader = "obxapptype";
    static constexpr const char *kSignHeader = "obxsign";

    // Whole seconds now, the device, the platform, the coordinates when above 0, the app and
    // module versions when set, and the sandbox flag. May start a new location reading first;
    // its result reaches later requests only.
    static sys::DictionaryPtr commonParams();
    // The MD5 of the app token, the pay token, the app type (each when set; a missing app token
    // or app type is logged) and the signature over the body and the URL.
    static sys::DictionaryPtr commonHeaderParamsWithPostParams(
        const sys::DictionaryPtr &params, const QString &url);
};
