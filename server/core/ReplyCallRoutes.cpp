// The call-back of student leads through virtual numbers: the institution's own phones per
// signed-in account (seeded), and a virtual number that binds one of those phones to a lead.
// The same lead and phone always get the same virtual number, as a binding that still holds.
#include "server/core/PlatformServer.h"

#include <QCryptographicHash>

namespace platformserver {

namespace {

sys::ArrayPtr replyCallOwnNumbers(const ApiRequest &r)
{
    if (!r.account)
        return sys::Array::create();
    const sys::DictionaryPtr record = r.data.recordWhere(
        QStringLiteral("reply_call_numbers"), QStringLiteral("account"), r.account->id);
    const sys::ArrayPtr mobiles = record ? record->value("mobiles").array() : nullptr;
    return mobiles ? mobiles : sys::Array::create();
}

// Eight digits from the lead and the phone after the virtual range's "170".
QString replyCallVirtualNumber(const QString &key, const QString &mobile)
{
    const QByteArray digest
        = QCryptographicHash::hash((key + u'|' + mobile).toUtf8(), QCryptographicHash::Sha256);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return QStringLiteral("170%1").arg(value % 100000000, 8, 10, QLatin1Char('0'));
}

}  // namespace

void registerReplyCallRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/recommend/getMobileList.do"), A::SignedIn,
        [](ApiRequest &r) { return ApiReply::ok(replyCallOwnNumbers(r)); });
    server.route(
        QStringLiteral("/app/recommend/opportunityNewCall.do"), A::SignedIn, [](ApiRequest &r) {
            const QString key = r.text("key").trimmed();
            const QString mobile = r.text("mobile").trimmed();
            if (key.isEmpty())
                return ApiReply::error(kCodeBadRequest, QStringLiteral("生源不存在"));
            // Only the institution's own phones may be bound to a student.
            const sys::ArrayPtr own = replyCallOwnNumbers(r);
            if (mobile.isEmpty() || own->indexOf(mobile) < 0)
                return ApiReply::error(kCodeBadRequest, QStringLiteral("该号码不是机构电话"));
            const QString virtualNumber = replyCallVirtualNumber(key, mobile);
            serverLog(QStringLiteral("call-back for %1 from %2 through %3")
                          .arg(key, mobile, virtualNumber));
            return ApiReply::ok(
                sys::Dictionary::create({{"virtualNumber", virtualNumber}, {"mobile", mobile}}));
        });
}

}  // namespace platformserver
