// The settings screens' calls: whether students may message the institution's teachers directly
// ("org_permit"), one value for the whole institution.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

// Institution-wide settings live under account id 0: every account of the institution shares them.
constexpr qint64 kSettingsRoutesInstitutionId = 0;
const QString kSettingsRoutesPermitKey = QStringLiteral("org_permit");

}  // namespace

void registerSettingsRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/im/getPermitChat.do"), A::SignedIn, [&store](ApiRequest &) {
        // Students may message teachers until the institution turns it off.
        const sys::Value stored
            = store.setting(kSettingsRoutesInstitutionId, kSettingsRoutesPermitKey);
        return ApiReply::ok(sys::Dictionary::create(
            {{kSettingsRoutesPermitKey, stored.isNothing() || stored.toBool()}}));
    });
    server.route(QStringLiteral("/app/im/setPermitChat.do"), A::SignedIn, [&store](ApiRequest &r) {
        const QString value = r.text("org_permit");
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        store.setSetting(
            kSettingsRoutesInstitutionId, kSettingsRoutesPermitKey, value == QLatin1String("1"));
        return ApiReply::ok();
    });
}

}  // namespace platformserver
