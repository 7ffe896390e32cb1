// Student sources: the lead list (page numbers), a lead's detail and the new-lead reminder, the
// grab list (cursor pages).
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

constexpr qint64 kCursorPageSize = 10;

ApiReply leadPage(ApiRequest &r)
{
    const qint64 page = r.page("page");
    const Page p = r.data.records(QStringLiteral("leads"), page, r.integer("pageSize", 10));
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
ApiReply grabPage(ApiRequest &r)
{
    const qint64 cursor = r.page("next_cursor");
    const qint64 type = r.integer("type", 0);
    const Page p = r.data.records(QStringLiteral("grab_students"), cursor, kCursorPageSize,
        [type](const sys::DictionaryPtr &item) { return item->value("type").toInt() == type; });
    return cursorPageReply(p, cursor);
}

// The new-lead counter sends back the mark it was given last; leads that arrived after it are
// new. Without a mark nothing counts as new yet: the answer only sets the first mark.
ApiReply leadReminder(ApiRequest &r)
{
    const QString mark = r.text("time");
    bool hasMark = false;
    const double since = mark.toDouble(&hasMark);
    double newest = hasMark ? since : 0;
    qint64 count = 0;
    const Page all = r.data.records(QStringLiteral("leads"), 1, 100);
    for (const sys::DictionaryPtr &lead : all.items) {
        const double time = lead->value("time").toDouble();
        newest = std::max(newest, time);
        if (hasMark && time > since)
            ++count;
    }
    return ApiReply::ok(
        sys::Dictionary::create({{"count", count}, {"time", QString::number(qint64(newest))}}));
}

// The lead's detail: only the keys the detail screen reads, and only those the record holds,
// so that a missing call or booking time stays missing.
sys::DictionaryPtr leadDetail(const sys::DictionaryPtr &lead)
{
    static const char *const keys[] = {"key", "type", "typeName", "name", "mobile", "price",
        "lessonWay", "lessonAddress", "lessonTime", "description", "statusName", "sourcePage",
        "callTime", "recommendTime", "studentMsg", "avatar", "regest", "imNumber"};
    const sys::DictionaryPtr detail = sys::Dictionary::create();
    for (const char *key : keys) {
        const QString name = QString::fromLatin1(key);
        if (lead->contains(name))
            detail->set(name, lead->value(name));
    }
    return detail;
}

}  // namespace

void registerStudentSourceRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/recommend/opportunityList.do"), A::SignedIn,
        [](ApiRequest &r) { return leadPage(r); });
    server.route(
        QStringLiteral("/app/recommend/opportunityDetail.do"), A::SignedIn, [](ApiRequest &r) {
            const sys::DictionaryPtr lead
                = r.data.recordWhere(QStringLiteral("leads"), QStringLiteral("key"), r.text("key"));
            if (!lead)
                return ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
            return ApiReply::ok(sys::Dictionary::create({{"detail", leadDetail(lead)}}));
        });
    server.route(QStringLiteral("/app/recommend/opportunityRemind.do"), A::SignedIn,
        [](ApiRequest &r) { return leadReminder(r); });
    server.route(
        QStringLiteral("/app/rtb/list.do"), A::SignedIn, [](ApiRequest &r) { return grabPage(r); });
}

}  // namespace platformserver
