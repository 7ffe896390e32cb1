// The statistics of an institution's pages: the traffic summary, the page-view and visitor
// trends over 7, 30 or 90 days ending yesterday, the traffic sources, the page-view detail page
// by page, the conversion figures, and the region analysis page (the membership page the
// statistics also open is the me page's, MeRoutes.cpp). The demo institution's figures come from
// server/seed/statistics.json, the orders and income of the conversion figures with the
// one-to-one charges paid since added; an institution without any (a new one) has zero traffic
// and no membership.
#include "server/core/Commands.h"
#include "server/core/FacePayRoutes.h"
#include "server/core/PlatformServer.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <functional>

namespace platformserver {

namespace {

const QString kStatisticsKind = QStringLiteral("statistics");
constexpr qint64 kDetailPageSize = 10;
constexpr qint64 kAverageDays = 30;

// The institution's statistics record; empty for one without any.
sys::DictionaryPtr statisticsRecord(const ApiRequest &r)
{
    const std::vector<sys::DictionaryPtr> records = r.data.recordsAfter(kStatisticsKind);
    return records.empty() ? sys::Dictionary::create() : records.front();
}

bool isMember(const ApiRequest &r, const sys::DictionaryPtr &record)
{
    const sys::Value setting = r.data.setting(kMembershipSetting);
    if (setting.isBool())
        return setting.toBool(false);
    return record->value("isVip").toBool(false);
}

// The number of days a range key stands for; 0 for any other text.
qint64 rangeDays(const QString &key)
{
    if (key == u"7" || key == u"30" || key == u"90")
        return key.toLongLong();
    return 0;
}

sys::Value rangeMap(qint64 days)
{
    return sys::Dictionary::create({{"7", days == 7}, {"30", days == 30}, {"90", days == 90}});
}

// A daily figure scaled from its 30-day seed to `days`.
qint64 scaled(qint64 value, qint64 days)
{
    return (value * days + kAverageDays / 2) / kAverageDays;
}

// The last `days` days ending yesterday with their figures: the seed's daily list read from its
// end (zeros without one), its minimum and maximum, yesterday's figure and the 30-day average.
sys::DictionaryPtr trend(const sys::ArrayPtr &daily, qint64 days)
{
    const qint64 known = daily ? daily->count() : 0;
    const auto figure = [&](qint64 back) {
        return known > back ? daily->at(known - 1 - back).toInt(0) : qint64(0);
    };
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const sys::ArrayPtr dates = sys::Array::create();
    const sys::ArrayPtr values = sys::Array::create();
    qint64 min = 0;
    qint64 max = 0;
    for (qint64 back = days - 1; back >= 0; --back) {
        const qint64 value = figure(back);
        dates->append(yesterday.addDays(-back).toString(QStringLiteral("MM-dd")));
        values->append(value);
        min = back == days - 1 ? value : std::min(min, value);
        max = back == days - 1 ? value : std::max(max, value);
    }
    qint64 sum = 0;
    for (qint64 back = 0; back < kAverageDays; ++back)
        sum += figure(back);
    return sys::Dictionary::create(
        {{"date", dates}, {"value", values}, {"min", min}, {"max", max}, {"yesterday", figure(0)},
            {"daily", QString::number((sum + kAverageDays / 2) / kAverageDays)}});
}

sys::DictionaryPtr sources(const sys::DictionaryPtr &record, qint64 days)
{
    const sys::ArrayPtr origin = sys::Array::create();
    const sys::ArrayPtr value = sys::Array::create();
    const sys::ArrayPtr rate = sys::Array::create();
    if (const sys::ArrayPtr list = record->value("sources").array()) {
        for (const sys::Value &source : list->items()) {
            origin->append(source["origin"]);
            value->append(scaled(source["value"].toInt(0), days));
            rate->append(source["order_rate"]);
        }
    }
    return sys::Dictionary::create({{"origin", origin}, {"value", value}, {"order_rate", rate}});
}

ApiReply summary(const ApiRequest &r)
{
    const sys::DictionaryPtr record = statisticsRecord(r);
    const bool member = isMember(r, record);
    const sys::DictionaryPtr data = sys::Dictionary::create({
        {"isVip", member},
        {"pv",
            sys::Dictionary::create(
                {{"data", trend(record->value("pv_daily").array(), 7)}, {"units", rangeMap(7)}})},
        {"uv",
            sys::Dictionary::create(
                {{"data", trend(record->value("uv_daily").array(), 7)}, {"units", rangeMap(7)}})},
    });
    // The member analyses go to members only.
    if (member) {
        data->set(QStringLiteral("origin_analysis"),
            sys::Dictionary::create({{"data", sources(record, 30)}, {"units", rangeMap(30)}}));
        if (const sys::ArrayPtr area = record->value("area").array())
            data->set(QStringLiteral("area"), sys::Dictionary::create({{"list", area}}));
    }
    return ApiReply::ok(data);
}

ApiReply trendReply(const ApiRequest &r, const char *seedKey)
{
    const qint64 days = rangeDays(r.text("range"));
    if (!days || r.text("unit") != u"day")
        return ApiReply::error(kCodeBadRequest, QStringLiteral("不支持的统计范围"));
    return ApiReply::ok(
        trend(statisticsRecord(r)->value(QString::fromLatin1(seedKey)).array(), days));
}

// A member analysis over the asked range: refused for a range it does not know and for an
// institution without the membership, else `answer` for the days and the institution's record.
ApiReply memberAnalysis(const ApiRequest &r,
    const std::function<ApiReply(qint64 days, const sys::DictionaryPtr &record)> &answer)
{
    const qint64 days = rangeDays(r.text("range"));
    if (!days)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("不支持的统计范围"));
    const sys::DictionaryPtr record = statisticsRecord(r);
    if (!isMember(r, record))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("此数据只对会员开放"));
    return answer(days, record);
}

ApiReply sourceAnswer(qint64 days, const sys::DictionaryPtr &record)
{
    const sys::DictionaryPtr data = sources(record, days);
    data->set(QStringLiteral("units"), rangeMap(days));
    return ApiReply::ok(data);
}

ApiReply detailAnswer(const ApiRequest &r, qint64 days, const sys::DictionaryPtr &record)
{
    const sys::ArrayPtr pages = record->value("pages").array();
    const qint64 count = pages ? pages->count() : 0;
    const qint64 totalPage = std::max<qint64>(1, (count + kDetailPageSize - 1) / kDetailPageSize);
    const qint64 page = std::min(r.page("page"), totalPage);
    const sys::ArrayPtr rows = sys::Array::create();
    for (qint64 i = (page - 1) * kDetailPageSize; i < std::min(count, page * kDetailPageSize);
         ++i) {
        const sys::Value row = pages->at(i);
        rows->append(sys::Dictionary::create(
            {{"name", row["name"]}, {"pv", scaled(row["pv"].toInt(0), days)},
                {"proportion", row["proportion"]}, {"wastage_rate", row["wastage_rate"]}}));
    }
    return ApiReply::ok(sys::Dictionary::create(
        {{"rows", rows}, {"page", page}, {"total_page", totalPage}, {"units", rangeMap(days)}}));
}

// A period of the conversion figures: the seed's (zeros without one) with the charges paid in
// it added to its orders and income; the page views and the order rate stay the seed's.
sys::DictionaryPtr conversionPeriod(const sys::Value &kept, const PaidCharges &paid, bool rate)
{
    const sys::DictionaryPtr period
        = kept.isDictionary() ? kept.dictionary()->mutableCopy() : sys::Dictionary::create();
    if (!period->contains(QStringLiteral("pv")))
        period->set(QStringLiteral("pv"), QStringLiteral("0"));
    if (rate && !period->contains(QStringLiteral("order_rate")))
        period->set(QStringLiteral("order_rate"), QStringLiteral("0"));
    period->set(QStringLiteral("order_count"),
        QString::number(period->value("order_count").toInt(0) + paid.orders));
    const sys::Decimal seeded
        = sys::Decimal::fromValue(period->value("income")).value_or(sys::Decimal());
    period->set(QStringLiteral("income"), seeded.add(paid.income).value_or(seeded).toString());
    return period;
}

ApiReply conversion(const ApiRequest &r)
{
    const sys::Value kept = statisticsRecord(r)->value("transform");
    // The last two weeks are today and the thirteen days before it.
    const qint64 twoWeeks = QDate::currentDate().addDays(-13).startOfDay().toMSecsSinceEpoch();
    return ApiReply::ok(sys::Dictionary::create(
        {{"14", conversionPeriod(kept["14"], paidFacePayCharges(r.data, twoWeeks), true)},
            {"total", conversionPeriod(kept["total"], paidFacePayCharges(r.data), false)}}));
}

ApiReply regionPage(const ApiRequest &r)
{
    const sys::DictionaryPtr record = statisticsRecord(r);
    const sys::ArrayPtr area = record->value("area").array();
    if (!isMember(r, record) || !area || area->isEmpty())
        return plainPage(QStringLiteral("地域分析"), QStringLiteral("<p>暂无数据</p>"));
    QString rows;
    for (const sys::Value &region : area->items()) {
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(region["province"].toString("").toHtmlEscaped(),
                        region["share"].toString("").toHtmlEscaped());
    }
    return plainPage(QStringLiteral("地域分析"),
        QStringLiteral("<table><tr><th>地域</th><th>访客占比</th></tr>%1</table>").arg(rows));
}

}  // namespace

bool setMembership(Store &store, bool member)
{
    return store.setInstitutionSetting(Store::kSeedInstitution, kMembershipSetting, member);
}

void registerStatisticsRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/service/orgDataCenter.do"), A::SignedIn, &summary);
    server.route(QStringLiteral("/service/orgPv.do"), A::SignedIn,
        [](ApiRequest &r) { return trendReply(r, "pv_daily"); });
    server.route(QStringLiteral("/service/orgUv.do"), A::SignedIn,
        [](ApiRequest &r) { return trendReply(r, "uv_daily"); });
    server.route(QStringLiteral("/service/orgSourceUv.do"), A::SignedIn,
        [](ApiRequest &r) { return memberAnalysis(r, &sourceAnswer); });
    server.route(QStringLiteral("/service/orgDetailPv.do"), A::SignedIn, [](ApiRequest &r) {
        return memberAnalysis(r, [&r](qint64 days, const sys::DictionaryPtr &record) {
            return detailAnswer(r, days, record);
        });
    });
    server.route(QStringLiteral("/service/orgTransRate.do"), A::SignedIn, &conversion);
    server.route(QStringLiteral("/mobileapp/highmap.html"), A::Page, &regionPage, S::None);
}

}  // namespace platformserver
