// The grab page's calls: access to grabbing, the two list counts and the switch of new-lead
// pushes (kept per account). The lists themselves are served with the other student sources.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

const QString kGrabRoutesPushKey = QStringLiteral("grab.receivePush");

qint64 grabRoutesCount(const ApiRequest &r, qint64 type)
{
    return r.data
        .records(QStringLiteral("grab_students"), 1, 1,
            [type](const sys::DictionaryPtr &item) { return item->value("type").toInt() == type; })
        .total;
}

}  // namespace

void registerGrabRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/rtb/auth.do"), A::SignedIn, [](ApiRequest &r) {
        // Only the institution's own master account may bid for leads.
        return ApiReply::ok(sys::Dictionary::create({{"result", r.account->type == 1}}));
    });
    server.route(QStringLiteral("/app/rtb/getHeader.do"), A::SignedIn, [](ApiRequest &r) {
        return ApiReply::ok(sys::Dictionary::create({
            {"newOrderCount", grabRoutesCount(r, 0)},
            {"oldOrderCount", grabRoutesCount(r, 1)},
        }));
    });
    server.route(QStringLiteral("/app/rtb/receivePush.do"), A::SignedIn, [&store](ApiRequest &r) {
        const sys::Value kept = store.setting(r.account->id, kGrabRoutesPushKey);
        return ApiReply::ok(
            sys::Dictionary::create({{"result", kept.isNil() ? true : kept.toBool()}}));
    });
    server.route(
        QStringLiteral("/app/rtb/setReceivePush.do"), A::SignedIn, [&store](ApiRequest &r) {
            const QString push = r.text("push");
            if (push != QLatin1String("true") && push != QLatin1String("false"))
                return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
            if (!store.setSetting(
                    r.account->id, kGrabRoutesPushKey, sys::Value(push == QLatin1String("true"))))
                return ApiReply::error(kCodeServerError, QStringLiteral("设置失败"));
            return ApiReply::ok();
        });
}

}  // namespace platformserver
