// What the chat input bar reaches on the platform: the emoticon pictures ("/static/emoji/"). The
// coupon list page the coupon action opens is the coupons' own (CouponRoutes).
#include "server/core/PlatformServer.h"

#include "sys/Bundle.h"

#include <QFile>
#include <QRegularExpression>

namespace platformserver {

namespace {

ApiReply chatInputRoutesEmoji(const ApiRequest &r)
{
    // Only the bundle's own picture names: nothing else of the resource folder is reachable.
    static const QRegularExpression namePattern(
        QStringLiteral("\\A/static/emoji/(emj_[a-z]{1,20}\\.png)\\z"));
    const auto match = namePattern.match(r.path);
    const QString path = match.hasMatch()
        ? sys::Bundle::pathForResource(match.captured(1), QString(), QStringLiteral("emoji"))
        : QString();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return ApiReply::error(kCodeNotFound, QStringLiteral("文件不存在"), 404);
    ApiReply reply;
    reply.contentType = QStringLiteral("image/png");
    reply.body = file.readAll();
    return reply;
}

}  // namespace

void registerChatInputRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(
        QStringLiteral("/static/emoji/"), A::Public,
        [](ApiRequest &r) { return chatInputRoutesEmoji(r); }, S::None);
}

}  // namespace platformserver
