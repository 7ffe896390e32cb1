// What the chat input bar reaches on the platform: the emoticon pictures ("/static/emoji/") and
// the coupon list page the coupon action opens ("/coupon-m/couponList.html"), whose taps send
// the chosen coupon's short link into the chat through the app's page bridge.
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

QByteArray chatInputRoutesEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// The platform's coupon list: the institution's coupons still on offer, each a row whose tap
// raises "sendCouponToIm" with the coupon's short link.
ApiReply chatInputRoutesCouponPage(const ApiRequest &r)
{
    const Page page = r.data.records(QStringLiteral("coupons"), 1, 100,
        [](const sys::DictionaryPtr &c) { return c->value("status").toInt() == 1; });
    QByteArray rows;
    for (const sys::DictionaryPtr &c : page.items) {
        const qint64 id = c->value("id").toInt();
        const qint64 value = c->value("value").toInt();
        const qint64 discount = c->value("discount").toInt();
        const QString amount = value > 0 ? QStringLiteral("¥%1").arg(value)
                                         : QStringLiteral("%1折").arg(double(discount) / 10.0);
        const QString shortUrl = r.baseUrl + QStringLiteral("/c/%1").arg(id);
        // The link travels in an attribute, never inside script text.
        rows += "<li class=\"coupon\" id=\"coupon-" + QByteArray::number(id) + "\" data-short=\""
            + chatInputRoutesEscaped(shortUrl)
            + "\" onclick=\"raise('sendCouponToIm', {shortUrl: this.dataset.short})\"><b>"
            + chatInputRoutesEscaped(amount) + "</b><span>"
            + chatInputRoutesEscaped(c->value("name").toString()) + "</span><small>有效期至 "
            + chatInputRoutesEscaped(c->value("endTime").toString()) + "</small></li>";
    }
    if (rows.isEmpty())
        rows = "<li class='empty'>暂无可发送的优惠券</li>";
    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    reply.body = QByteArrayLiteral(
                     "<!DOCTYPE html><html><head><meta charset='utf-8'>"
                     "<meta name='viewport' content='width=device-width,initial-scale=1'>"
                     "<title>选择优惠券</title><style>"
                     "body{font-family:sans-serif;margin:0;background:#f4f4f6;color:#333}"
                     "ul{list-style:none;margin:0;padding:12px}"
                     ".coupon{background:#fff;border-radius:6px;margin-bottom:10px;padding:14px;"
                     "display:flex;flex-direction:column}"
                     ".coupon b{color:#ff9100;font-size:22px}.coupon small{color:#999}"
                     ".empty{text-align:center;color:#999;padding:40px}</style><script>"
                     "function raise(type, payload) {"
                     " var f = document.createElement('iframe'); f.style.display = 'none';"
                     " f.src = 'courier://event/' + type + '?' + encodeURIComponent("
                     "JSON.stringify({id: Date.now(), type: type, payload: payload}));"
                     " document.body.appendChild(f); }"
                     "</script></head><body><ul>")
        + rows + QByteArrayLiteral("</ul></body></html>");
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
    server.route(
        QStringLiteral("/coupon-m/couponList.html"), A::Page,
        [](ApiRequest &r) { return chatInputRoutesCouponPage(r); }, S::None);
}

}  // namespace platformserver
