// The settings screens' calls: whether students may message the institution's teachers directly
// ("org_permit"), one value for the whole institution.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

const QString kSettingsRoutesPermitKey = QStringLiteral("org_permit");

}  // namespace

void registerSettingsRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // One value for the whole institution: every account of it shares the setting.
    server.route(QStringLiteral("/app/im/getPermitChat.do"), A::SignedIn, [](ApiRequest &r) {
        // Students may message teachers until the institution turns it off.
        const sys::Value stored = r.data.setting(kSettingsRoutesPermitKey);
        return ApiReply::ok(sys::Dictionary::create(
            {{kSettingsRoutesPermitKey, stored.isNothing() || stored.toBool()}}));
    });
    server.route(QStringLiteral("/app/im/setPermitChat.do"), A::SignedIn, [](ApiRequest &r) {
        const QString value = r.text("org_permit");
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        r.data.setSetting(kSettingsRoutesPermitKey, value == QLatin1String("1"));
        return ApiReply::ok();
    });
}

}  // namespace platformserver
