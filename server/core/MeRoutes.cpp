// The 我 tab: the member fields of the account data, the daily sign-in for points, the customer
// manager card and the small web pages its rows open.
#include "server/core/PlatformServer.h"
#include "server/core/WalletRecordRoutes.h"

#include <QDateTime>

namespace platformserver {

namespace {

const QString kMeRoutesMembers = QStringLiteral("members");
const QString kMeRoutesManagers = QStringLiteral("account_managers");
const QString kMeRoutesIntegralKey = QStringLiteral("integral");
const QString kMeRoutesSignInDayKey = QStringLiteral("signInDay");

sys::DictionaryPtr meRoutesMember(Store &store, const Account &account)
{
    const auto members = store.records(
        account.institution, kMeRoutesMembers, 1, 100, [&account](const sys::DictionaryPtr &m) {
            return m->value("userNumber").toInt() == account.userNumber;
        });
    return members.items.empty() ? nullptr : members.items.front();
}

// The points total: what sign-ins made of it, else the seeded start.
qint64 meRoutesIntegral(Store &store, const Account &account)
{
    const sys::Value stored = store.setting(account.id, kMeRoutesIntegralKey);
    if (!stored.isNil())
        return stored.toInt();
    const sys::DictionaryPtr member = meRoutesMember(store, account);
    return member ? member->value("integral").toInt() : 0;
}

ApiReply meRoutesPage(const QString &title, const QString &body)
{
    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    reply.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                "<meta name=\"viewport\" content=\"width=device-width\">"
                                "<title>%1</title></head><body><h3>%1</h3><p>%2</p></body></html>")
                     .arg(title.toHtmlEscaped(), body.toHtmlEscaped())
                     .toUtf8();
    return reply;
}

}  // namespace

sys::DictionaryPtr memberAccountData(Store &store, const Account &account)
{
    const sys::DictionaryPtr member = meRoutesMember(store, account);
    // An account without a member record, or one without a level, is at level 1.
    const bool hasLevel = member && member->contains(QStringLiteral("vipLevel"));
    return sys::Dictionary::create({
        {"vipLevel", hasLevel ? member->value("vipLevel").toInt() : 1},
        {"integral", QString::number(meRoutesIntegral(store, account))},
        {"home_page", member ? member->value("home_page").toString("") : QString("")},
    });
}

void registerMeRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    Store &store = server.store();
    // One sign-in a day (the server's day), one point each, written into the points history
    // with the total: the history adds up to what the me tab shows.
    server.route(QStringLiteral("/app/integral/sign_in.do"), A::SignedIn, [&store](ApiRequest &r) {
        const QDateTime now = QDateTime::currentDateTime();
        const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
        bool already = false;
        qint64 integral = 0;
        const bool stored = store.transaction([&] {
            if (store.setting(r.account->id, kMeRoutesSignInDayKey).toString("") == today) {
                already = true;
                return false;
            }
            integral = meRoutesIntegral(store, *r.account) + 1;
            return store.setSetting(r.account->id, kMeRoutesIntegralKey, integral)
                && store.setSetting(r.account->id, kMeRoutesSignInDayKey, today)
                && r.data.addRecord(kIntegralRecordKind,
                       sys::Dictionary::create({
                           {"opType", QStringLiteral("每日签到")},
                           {"opTime", now.toMSecsSinceEpoch()},
                           {"opIntegral", QStringLiteral("+1")},
                           {"userNumber", r.account->userNumber},
                       }))
                != 0;
        });
        if (already)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("今天已经签到过了"));
        if (!stored)
            return ApiReply::error(kCodeServerError, QStringLiteral("签到失败，请稍后重试"));
        return ApiReply::ok(sys::Dictionary::create({{"integral", QString::number(integral)}}));
    });
    server.route(
        QStringLiteral("/service/getManaTeacherInfo.do"), A::SignedIn, [&store](ApiRequest &) {
            // The platform's own managers; every institution is looked after by the first.
            const sys::DictionaryPtr manager = store.platform().record(kMeRoutesManagers, 1);
            return ApiReply::ok(manager ? manager : sys::Dictionary::create());
        });
    // The pages the me page and the manager card open in the in-app browser.
    const QList<std::pair<QString, std::pair<QString, QString>>> pages{
        {QStringLiteral("/org/home.html"),
            {QStringLiteral("机构主页"),
                QStringLiteral("晓林艺术培训中心：钢琴、美术与舞蹈小班课。")}},
        {QStringLiteral("/tcenter/obx_college/index"),
            {QStringLiteral("运营大讲堂"), QStringLiteral("招生、续费与线上运营的课程。")}},
        {QStringLiteral("/mobileapp/main.html"),
            {QStringLiteral("客户经理"), QStringLiteral("评价您的客户经理，或推荐新的机构入驻。")}},
        {QStringLiteral("/mobilevip/main.html"),
            {QStringLiteral("会员中心"), QStringLiteral("会员可享专属客户经理、招生推广等特权。")}},
    };
    for (const auto &page : pages) {
        const QString title = page.second.first;
        const QString body = page.second.second;
        server.route(
            page.first, A::Public,
            [title, body](ApiRequest &) { return meRoutesPage(title, body); }, S::None);
    }
}

}  // namespace platformserver
