// The platform's notices to the institution ("/im/getSysMsg.do" under the app API): newest first,
// ten a page; "eid" "0" asks for the newest page, any other "eid" for the notices older than that
// one.
#include "server/core/PlatformServer.h"

#include <QUrl>

namespace platformserver {

namespace {

constexpr qint64 kSystemMessagePageSize = 10;

ApiReply systemMessagePage(ApiRequest &r)
{
    const qint64 before = r.integer("eid", 0);
    const Page p = r.data.records(QStringLiteral("system_messages"), 1, kSystemMessagePageSize,
        [before](const sys::DictionaryPtr &m) {
            return before <= 0 || m->value("id").toInt() < before;
        });
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &item : p.items) {
        const sys::DictionaryPtr message = item->mutableCopy();
        message->set(QStringLiteral("msg_id"), item->value("id").toInt());
        message->remove(QStringLiteral("id"));
        // Links to the platform's own pages name it by a placeholder; the port is known only now.
        const QString link = item->value("ext_url").toString("");
        if (!link.isEmpty())
            message->set(QStringLiteral("ext_url"),
                QString(link).replace(QLatin1String("orbilo-base%3A"),
                    QString::fromLatin1(QUrl::toPercentEncoding(r.baseUrl))));
        list->append(message);
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", list}, {"has_more", p.hasMore}}));
}

}  // namespace

void registerSystemMessageRoutes(PlatformServer &server)
{
    server.route(QStringLiteral("/app/im/getSysMsg.do"), PlatformServer::Access::SignedIn,
        [](ApiRequest &r) { return systemMessagePage(r); });
}

}  // namespace platformserver
