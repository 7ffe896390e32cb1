// The free three-way call of recommended students: the platform rings the institution and
// connects the other party. Which numbers it can ring comes from the seeded call lines: a
// mainland number is rung, a number abroad answers the charges warning, a line scripted busy
// the connection failure, and any number without a line the refusal.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

constexpr qint64 kRecommendCallLineBusy = 2012000022;
constexpr qint64 kRecommendCallAbroad = 2012000023;
constexpr qint64 kRecommendCallRefused = 2012000001;

ApiReply recommendCallTo(Store &store, const QString &mobile, const QString &what)
{
    const sys::DictionaryPtr line = mobile.isEmpty()
        ? nullptr
        : store.platform().recordWhere(
            QStringLiteral("recommend_call_lines"), QStringLiteral("mobile"), mobile);
    if (!line)
        return ApiReply::error(kRecommendCallRefused, QStringLiteral("该号码暂不支持免费通话"));
    if (line->value("line").toString() == QLatin1String("busy"))
        return ApiReply::error(kRecommendCallLineBusy, QStringLiteral("线路繁忙，请稍后重试"));
    if (line->value("region").toString() == QLatin1String("abroad"))
        return ApiReply::error(
            kRecommendCallAbroad, QStringLiteral("该号码不在中国大陆，通话将按国际资费收取"));
    serverLog(QStringLiteral("free call for %1: the platform rings the institution now").arg(what));
    return ApiReply::ok(sys::Dictionary::create());
}

}  // namespace

void registerRecommendCallRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/recommend/call.do"), A::SignedIn, [&store](ApiRequest &r) {
        const qint64 dispatchId = r.integer("dispatch_id", 0);
        if (dispatchId <= 0)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("派单不存在"));
        return recommendCallTo(
            store, r.text("useMobile").trimmed(), QStringLiteral("dispatch %1").arg(dispatchId));
    });
    server.route(
        QStringLiteral("/app/recommend/opportunityCall.do"), A::SignedIn, [&store](ApiRequest &r) {
            const QString key = r.text("key");
            const sys::DictionaryPtr lead = key.isEmpty()
                ? nullptr
                : r.data.recordWhere(QStringLiteral("leads"), QStringLiteral("key"), key);
            if (!lead)
                return ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
            return recommendCallTo(
                store, lead->value("mobile").toString(), QStringLiteral("lead %1").arg(key));
        });
}

}  // namespace platformserver
