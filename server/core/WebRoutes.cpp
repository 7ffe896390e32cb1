// The app's web side: server reminders ("/service/remind.do"), the push open report
// ("/push/open") and the platform's notice pages the in-app web page shows ("/web/notice/").
#include "server/core/PlatformServer.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kWebRoutesSeenKey = QStringLiteral("remindSeen");

sys::DictionaryPtr webRoutesReminder(
    Store &store, const QString &kind, const QString &baseUrl, bool remind)
{
    const Page page = store.platform().records(QStringLiteral("reminders"), 1, 20,
        [&kind](const sys::DictionaryPtr &r) { return r->value("kind").toString() == kind; });
    if (page.items.empty())
        return nullptr;
    const sys::DictionaryPtr r = page.items.front();
    return sys::Dictionary::create({
        {"title", r->value("title")},
        {"content", r->value("content")},
        {"url", baseUrl + r->value("page").toString()},
        {"isRemind", remind},
        {"id", r->value("id")},
    });
}

// A plain page in the platform's style; its bridge script only names the app's events.
ApiReply webRoutesNoticePage(const ApiRequest &r)
{
    static const QRegularExpression namePattern(QStringLiteral("\\A/web/notice/([a-z]{1,20})\\z"));
    const auto match = namePattern.match(r.path);
    if (!match.hasMatch() || match.captured(1) != QLatin1String("rules"))
        return ApiReply::error(kCodeNotFound, QStringLiteral("页面不存在"), 404);
    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    reply.body = QByteArrayLiteral(
        "<!DOCTYPE html><html><head><meta charset='utf-8'>"
        "<meta name='viewport' content='width=device-width,initial-scale=1'>"
        "<title>机构服务规则</title><style>body{font-family:sans-serif;margin:16px;color:#333}"
        "h1{font-size:20px}p{line-height:1.6}</style></head><body>"
        "<h1>机构服务规则（2026年12月版）</h1>"
        "<p>一、机构须如实填写机构信息与课程信息。</p>"
        "<p>二、机构应在24小时内回复学员咨询。</p>"
        "<p>三、退款按平台退款规则办理。</p>"
        "</body></html>");
    return reply;
}

}  // namespace

void registerWebRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    Store &store = server.store();
    // The reminder is shown until the account has been sent it once.
    server.route(QStringLiteral("/service/remind.do"), A::SignedIn, [&store](ApiRequest &r) {
        const qint64 account = r.account->id;
        const bool seen = store.setting(account, kWebRoutesSeenKey).toBool();
        const sys::DictionaryPtr data = sys::Dictionary::create();
        if (auto remind = webRoutesReminder(store, QStringLiteral("remind"), r.baseUrl, !seen))
            data->set("remind", remind);
        if (auto rule = webRoutesReminder(store, QStringLiteral("platformRule"), r.baseUrl, false))
            data->set("platformRule", rule);
        if (!seen)
            store.setSetting(account, kWebRoutesSeenKey, true);
        return ApiReply::ok(data);
    });
    // The open report of a tapped notification: the platform counts it and answers 1.
    server.route(QStringLiteral("/push/open"), A::Public, [](ApiRequest &r) {
        if (r.text("type").isEmpty())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        return ApiReply::envelope(1, QStringLiteral("ok"));
    });
    server.route(
        QStringLiteral("/web/notice/"), A::Public,
        [](ApiRequest &r) { return webRoutesNoticePage(r); }, S::None);
}

}  // namespace platformserver
