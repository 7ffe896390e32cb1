// The institution's sign-up records: all of them or one kind ("status" 1 completed, 2 awaiting
// payment, 3 awaiting sign-up; a record without one counts as completed), optionally only
// those whose student name, student mobile or payment number holds the key, ten a page.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

constexpr qint64 kSignUpRecordPageSize = 10;
const QString kSignUpRecordKind = QStringLiteral("signups");

bool signUpRecordMatches(const sys::DictionaryPtr &item, qint64 type, const QString &key)
{
    const qint64 status
        = item->contains(QStringLiteral("status")) ? item->value("status").toInt() : 1;
    if (type != 0 && status != type)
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
    const Page p = r.data.records(kSignUpRecordKind, cursor, kSignUpRecordPageSize,
        [type, &key](
            const sys::DictionaryPtr &item) { return signUpRecordMatches(item, type, key); });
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
