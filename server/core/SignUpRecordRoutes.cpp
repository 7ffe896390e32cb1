// The institution's sign-up records: all of them or one kind ("status" 1 completed, 2 awaiting
// payment, 3 awaiting sign-up; a record without one counts as completed), optionally only
// those whose student name, student mobile or payment number holds the key, ten a page, the
// latest first by the time each row shows.
#include "server/core/PlatformServer.h"
#include "server/core/SignUpFormRoutes.h"

#include <algorithm>

namespace platformserver {

namespace {

constexpr qint64 kSignUpRecordPageSize = 10;
const QString kSignUpRecordKind = QStringLiteral("signups");

bool signUpRecordMatches(const sys::DictionaryPtr &item, qint64 type, const QString &key)
{
    if (type != 0 && signUpStatus(item) != type)
        return false;
    if (key.isEmpty())
        return true;
    for (const char *field : {"studentName", "studentMobile", "tradeNo"}) {
        if (item->value(field).toString("").contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ApiReply signUpRecordPage(ApiRequest &r)
{
    // An empty type (the search) lists every kind, as "0" does.
    const QString typeText = r.text("type").trimmed();
    bool numeric = typeText.isEmpty();
    const qint64 type = typeText.isEmpty() ? 0 : typeText.toLongLong(&numeric);
    if (!numeric || type < 0 || type > 3)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    const QString key = r.text("key").trimmed();
    const qint64 cursor = r.page("next_cursor");
    // A row shows its payment's time, or its sign-up's, or its fee's: a record paid today is
    // listed above older ones whatever its id.
    std::vector<std::pair<qint64, sys::DictionaryPtr>> found;
    for (const sys::DictionaryPtr &item : r.data.recordsAfter(kSignUpRecordKind)) {
        if (signUpRecordMatches(item, type, key))
            found.emplace_back(signUpShownTime(item), item);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second->value("id").toInt() > b.second->value("id").toInt();
    });
    Page p;
    p.total = qint64(found.size());
    const qint64 first = std::min((cursor - 1) * kSignUpRecordPageSize, p.total);
    const qint64 end = std::min(first + kSignUpRecordPageSize, p.total);
    for (qint64 i = first; i < end; ++i)
        p.items.push_back(signUpAnswer(found[size_t(i)].second));
    p.hasMore = end < p.total;
    return cursorPageReply(p, cursor);
}

}  // namespace

void registerSignUpRecordRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/baoming/list.do"), A::SignedIn,
        [](ApiRequest &r) { return signUpRecordPage(r); });
}

}  // namespace platformserver
