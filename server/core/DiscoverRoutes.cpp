// The 发现 tab and the home tab's data screens: the platform's service grid (groups of items
// with their permission codes and action links), the institution's recent visitors by cursor
// page, and the data overview with thirty days of page views, orders and income up to today.
#include "server/core/PlatformServer.h"
#include "sys/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>

namespace platformserver {

namespace {

constexpr qint64 kDiscoverVisitorPageSize = 10;
const QString kDiscoverKind = QStringLiteral("discover");
const QString kDiscoverVisitorKind = QStringLiteral("visitors");
const QString kDiscoverBaseInfoPointKind = QStringLiteral("base_info_points");
const QString kDiscoverReviewKind = QStringLiteral("comments");
const QString kDiscoverBaseUrlMark = QStringLiteral("orbilo-base:");

// An item's action link carries its page address percent-encoded inside a parameter, where the
// reply's own address substitution cannot see it: it is put in here, encoded the same way.
QString discoverLink(const QString &link, const QString &baseUrl)
{
    const QString encodedMark = QString::fromLatin1(QUrl::toPercentEncoding(kDiscoverBaseUrlMark));
    QString out = link;
    out.replace(encodedMark, QString::fromLatin1(QUrl::toPercentEncoding(baseUrl)));
    return out;
}

ApiReply discoverList(const ApiRequest &r, Store &store)
{
    const sys::ArrayPtr groups = sys::Array::create();
    for (const sys::DictionaryPtr &group : store.platform().recordsAfter(kDiscoverKind)) {
        const sys::ArrayPtr items = sys::Array::create();
        const sys::ArrayPtr stored = group->value("items").array();
        for (qsizetype i = 0; stored && i < stored->count(); ++i) {
            const sys::DictionaryPtr entry = stored->at(i).dictionary();
            if (!entry)
                continue;
            const sys::DictionaryPtr item = entry->mutableCopy();
            if (item->value("url").isString())
                item->set(QStringLiteral("url"),
                    discoverLink(item->value("url").toString(""), r.baseUrl));
            items->append(item);
        }
        groups->append(
            sys::Dictionary::create({{"title", group->value("title")}, {"items", items}}));
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", groups}}));
}

// A visit is kept as minutes before now, so the seeded visitors stay recent.
ApiReply discoverVisitorPage(ApiRequest &r)
{
    const qint64 cursor = r.page("next_cursor");
    Page page = r.data.records(kDiscoverVisitorKind, cursor, kDiscoverVisitorPageSize);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (sys::DictionaryPtr &visitor : page.items) {
        const sys::DictionaryPtr row = sys::Dictionary::create({
            {"userNumber", visitor->value("userNumber")},
            {"user_name", visitor->value("user_name")},
            {"remark_name", visitor->value("remark_name")},
            {"avatar", visitor->value("avatar")},
            {"dest", visitor->value("dest")},
            {"visitTime", now - visitor->value("minutes_ago").toInt(0) * 60},
        });
        visitor = row;
    }
    return cursorPageReply(page, cursor);
}

// Figures by day, each seeded day kept as days before today so the last one is today.
ApiReply discoverBaseInfo(ApiRequest &r)
{
    const QDate today = QDate::currentDate();
    const sys::ArrayPtr pvs = sys::Array::create();
    const sys::ArrayPtr orders = sys::Array::create();
    const sys::ArrayPtr incomes = sys::Array::create();
    qint64 totalPv = 0;
    qint64 orderCount = 0;
    sys::Decimal totalIncome;
    for (const sys::DictionaryPtr &point : r.data.recordsAfter(kDiscoverBaseInfoPointKind)) {
        const QString day = today.addDays(point->value("day").toInt(0)).toString(Qt::ISODate);
        const qint64 pv = point->value("pv").toInt(0);
        const qint64 order = point->value("order").toInt(0);
        const sys::Decimal income
            = sys::Decimal::fromValue(point->value("income")).value_or(sys::Decimal());
        totalPv += pv;
        orderCount += order;
        totalIncome = totalIncome.add(income).value_or(totalIncome);
        pvs->append(sys::Dictionary::create({{"time", day}, {"number", pv}}));
        orders->append(sys::Dictionary::create({{"time", day}, {"number", order}}));
        // Money goes out as exact decimal text, which the app reads as it reads a number.
        incomes->append(sys::Dictionary::create({{"time", day}, {"number", income.toString()}}));
    }
    return ApiReply::ok(sys::Dictionary::create({
        {"totalPv", totalPv},
        {"totalIncome", totalIncome.toString()},
        {"orderCount", orderCount},
        {"commentCount", qint64(r.data.recordsAfter(kDiscoverReviewKind).size())},
        {"pvs", pvs},
        {"order", orders},
        {"incomes", incomes},
    }));
}

}  // namespace

void registerDiscoverRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/discover2.do"), A::SignedIn,
        [&store](ApiRequest &r) { return discoverList(r, store); });
    server.route(QStringLiteral("/app/index/getMoreVisitor.do"), A::SignedIn, &discoverVisitorPage);
    server.route(QStringLiteral("/app/index/getBaseInfo.do"), A::SignedIn, &discoverBaseInfo);
}

}  // namespace platformserver
