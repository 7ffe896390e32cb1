// The institution's coupon batches: the list the app shows page by page ("/app/coupon/list.do",
// filtered by status), creating a batch ("app/coupon/add.do", within the platform's limits)
// and each coupon's own page ("/c/<id>"), the link the app shares and sends into chats. They
// are the same records the chat's coupon page lists.
#include "server/core/PlatformServer.h"

#include <QDate>
#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kCoupons = QStringLiteral("coupons");
constexpr qint64 kCouponPageSize = 10;
// The platform's limits; the app reads the same ones from its online configuration.
constexpr qint64 kCouponMinValue = 5;
constexpr qint64 kCouponMaxValue = 2000;
constexpr qint64 kCouponMaxCount = 1000;
constexpr qint64 kCouponNoCondition = -1;

QString couponRoutesUrl(const ApiRequest &r, qint64 id)
{
    return r.baseUrl + QStringLiteral("/c/%1").arg(id);
}

// A list row: the stored batch with its page link; the dates only when the batch has them.
sys::DictionaryPtr couponRoutesRow(const ApiRequest &r, const sys::DictionaryPtr &stored)
{
    const sys::DictionaryPtr row = sys::Dictionary::create({
        {"id", stored->value("id")},
        {"value", stored->value("value")},
        {"totalCount", stored->value("totalCount")},
        {"recvCount", stored->value("recvCount")},
        {"requireVal", stored->value("requireVal")},
        {"status", stored->value("status")},
        {"url", couponRoutesUrl(r, stored->value("id").toInt())},
    });
    for (const char *key : {"effectTime", "expireTime"}) {
        const sys::Value date = stored->value(QString::fromLatin1(key));
        if (!date.toString().isEmpty())
            row->set(QString::fromLatin1(key), date);
    }
    return row;
}

// Status 0 lists every batch; any other value the batches of that status.
ApiReply couponRoutesList(const ApiRequest &r)
{
    const qint64 page = r.page("next_cursor");
    const qint64 status = r.integer("status");
    const Page found
        = r.data.records(kCoupons, page, kCouponPageSize, [status](const sys::DictionaryPtr &c) {
              return status == 0 || c->value("status").toInt() == status;
          });
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &c : found.items)
        list->append(couponRoutesRow(r, c));
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"has_more", found.hasMore ? 1 : 0},
        {"next_cursor", page + 1},
        {"total_number", found.total},
    }));
}

bool couponRoutesIsDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    return pattern.match(text).hasMatch()
        && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

ApiReply couponRoutesAdd(const ApiRequest &r)
{
    const qint64 value = r.integer("value");
    const qint64 total = r.integer("totalCount");
    const qint64 require = r.integer("requireVal", kCouponNoCondition);
    const qint64 maxRecv = r.integer("maxRecvCount", 1);
    const QString effect = r.text("effectTime");
    const QString expire = r.text("expireTime");
    if (value < kCouponMinValue || value > kCouponMaxValue)
        return ApiReply::error(kCodeBadRequest,
            QStringLiteral("面值范围在%1~%2").arg(kCouponMinValue).arg(kCouponMaxValue));
    if (total < 1 || total > kCouponMaxCount)
        return ApiReply::error(
            kCodeBadRequest, QStringLiteral("张数最多%1张").arg(kCouponMaxCount));
    if (require < kCouponNoCondition || maxRecv < 1)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    if (!couponRoutesIsDate(effect) || !couponRoutesIsDate(expire) || effect > expire)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("有效期错误"));
    const QString name = require == kCouponNoCondition
        ? QStringLiteral("%1元无门槛券").arg(value)
        : QStringLiteral("满%1元减%2元").arg(require).arg(value);
    // The chat's coupon page reads "name", "total", "used" and "endTime" of the same record.
    const qint64 id = r.data.addRecord(kCoupons,
        sys::Dictionary::create({
            {"name", name},
            {"status", 1},
            {"value", value},
            {"discount", 0},
            {"total", total},
            {"used", 0},
            {"endTime", expire},
            {"totalCount", total},
            {"recvCount", 0},
            {"requireVal", require},
            {"maxRecvCount", maxRecv},
            {"effectTime", effect},
            {"expireTime", expire},
        }));
    const QString url = couponRoutesUrl(r, id);
    const QString title = QStringLiteral("送你一张%1元优惠券").arg(value);
    return ApiReply::ok(sys::Dictionary::create({
        {"id", id},
        {"share_info",
            sys::Dictionary::create({
                {"title", title},
                {"content", name + QStringLiteral("，有效期至") + expire},
                {"url", url},
                {"img", QString("")},
            })},
    }));
}

// "/c/<id>": one batch of the signed-in institution's (the in-app browser's cookie), with the
// button that sends it to students.
ApiReply couponRoutesPage(const ApiRequest &r)
{
    static const QRegularExpression pattern(QStringLiteral("\\A/c/([0-9]{1,12})\\z"));
    const auto match = pattern.match(r.path);
    const sys::DictionaryPtr coupon
        = match.hasMatch() ? r.data.record(kCoupons, match.captured(1).toLongLong()) : nullptr;
    if (!coupon)
        return ApiReply::error(kCodeNotFound, QStringLiteral("页面不存在"), 404);
    const qint64 require = coupon->value("requireVal").toInt(kCouponNoCondition);
    const QString condition = require == kCouponNoCondition
        ? QStringLiteral("无条件使用")
        : QStringLiteral("满%1元使用").arg(require);
    QString body = QStringLiteral("<p>￥%1</p><p>%2</p><p>已领取%3/%4张</p><p>有效期%5至%6</p>")
                       .arg(coupon->value("value").toInt())
                       .arg(condition)
                       .arg(coupon->value("recvCount").toInt())
                       .arg(coupon->value("totalCount").toInt())
                       .arg(coupon->value("effectTime").toString().toHtmlEscaped(),
                           coupon->value("expireTime").toString().toHtmlEscaped());
    // "发给学员" asks the app to pick the recipients ("toSendCouponPage"); the counts and the
    // page's own link travel in attributes, never inside script text.
    body += QStringLiteral(
        "<button id='send' data-total='%1' data-recv='%2' data-money='%3' data-url='%4' "
        "style='background:#ff9100;color:#fff;border:0;border-radius:4px;padding:10px 24px;"
        "font-size:16px' onclick=\"raise('toSendCouponPage', {totalCount: "
        "Number(this.dataset.total), recvCount: Number(this.dataset.recv), money: "
        "Number(this.dataset.money), detailUrl: this.dataset.url})\">发给学员</button><script>"
        "function raise(type, payload) {"
        " var f = document.createElement('iframe'); f.style.display = 'none';"
        " f.src = 'courier://event/' + type + '?' + encodeURIComponent("
        "JSON.stringify({id: Date.now(), type: type, payload: payload}));"
        " document.body.appendChild(f); }</script>")
                .arg(coupon->value("totalCount").toInt())
                .arg(coupon->value("recvCount").toInt())
                .arg(coupon->value("value").toInt())
                .arg(couponRoutesUrl(r, coupon->value("id").toInt()).toHtmlEscaped());
    return plainPage(coupon->value("name").toString(), body);
}

}  // namespace

void registerCouponRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/app/coupon/list.do"), A::SignedIn,
        [](ApiRequest &r) { return couponRoutesList(r); });
    server.route(QStringLiteral("/app/coupon/add.do"), A::SignedIn,
        [](ApiRequest &r) { return couponRoutesAdd(r); });
    server.route(
        QStringLiteral("/c/"), A::Page, [](ApiRequest &r) { return couponRoutesPage(r); }, S::None);
}

}  // namespace platformserver
