// Student sources: the lead list (page numbers) and detail, the grab list (cursor pages).
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

constexpr qint64 kCursorPageSize = 10;

ApiReply leadPage(Store &store, ApiRequest &r)
{
    const qint64 page = std::max<qint64>(r.integer("page", 1), 1);
    const Page p = store.records(QStringLiteral("leads"), page, r.integer("pageSize", 10));
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &item : p.items)
        list->append(item);
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"next_page", p.hasMore ? page + 1 : page},
        {"has_more", p.hasMore},
        {"total_number", p.total},
    }));
}

// The cursor the app sends is one above the one the previous page answered, starting at 1:
// the server's cursor is the page number.
ApiReply grabPage(Store &store, ApiRequest &r)
{
    const qint64 cursor = std::max<qint64>(r.integer("next_cursor", 1), 1);
    const qint64 type = r.integer("type", 0);
    const Page p = store.records(QStringLiteral("grab_students"), cursor, kCursorPageSize,
        [type](const sys::DictionaryPtr &item) { return item->value("type").toInt() == type; });
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &item : p.items)
        list->append(item);
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"has_more", p.hasMore},
        {"next_cursor", cursor},
        {"total_number", p.total},
    }));
}

// The new-lead counter sends back the mark it was given last; leads that arrived after it are
// new. Without a mark nothing counts as new yet: the answer only sets the first mark.
ApiReply leadReminder(Store &store, ApiRequest &r)
{
    const QString mark = r.text("time");
    bool hasMark = false;
    const double since = mark.toDouble(&hasMark);
    double newest = hasMark ? since : 0;
    qint64 count = 0;
    const Page all = store.records(QStringLiteral("leads"), 1, 100);
    for (const sys::DictionaryPtr &lead : all.items) {
        const double time = lead->value("time").toDouble();
        newest = std::max(newest, time);
        if (hasMark && time > since)
            ++count;
    }
    return ApiReply::ok(
        sys::Dictionary::create({{"count", count}, {"time", QString::number(qint64(newest))}}));
}

}  // namespace

void registerStudentSourceRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/recommend/opportunityList.do"), A::SignedIn,
        [&store](ApiRequest &r) { return leadPage(store, r); });
    server.route(QStringLiteral("/app/recommend/opportunityDetail.do"), A::SignedIn,
        [&store](ApiRequest &r) {
            const sys::DictionaryPtr lead
                = store.recordWhere(QStringLiteral("leads"), QStringLiteral("key"), r.text("key"));
            if (!lead)
                return ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
            return ApiReply::ok(lead);
        });
    server.route(QStringLiteral("/app/recommend/opportunityRemind.do"), A::SignedIn,
        [&store](ApiRequest &r) { return leadReminder(store, r); });
    server.route(QStringLiteral("/app/rtb/list.do"), A::SignedIn,
        [&store](ApiRequest &r) { return grabPage(store, r); });
}

}  // namespace platformserver
