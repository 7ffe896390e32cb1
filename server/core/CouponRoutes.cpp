// The institution's coupon batches: the list the app shows page by page ("/app/coupon/list.do",
// filtered by status), creating a batch ("app/coupon/add.do", within the platform's limits),
// each coupon's own page ("/c/<id>"), the link the app shares and sends into chats, and the
// platform's coupon pages of the in-app browser: the list ("/coupon-m/couponList.html"), which
// a chat opens to send a coupon into it and the discover page opens ("from=list") to see, make
// and hand out coupons, the form of a new batch ("/coupon-m/couponCreate.html") and the rules.
#include "server/core/PlatformServer.h"
#include "server/core/RouteRights.h"

#include "sys/Crypto.h"

#include <QDate>
#include <QRegularExpression>
#include <QUrlQuery>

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

struct CouponDraft {
    qint64 value = 0;
    qint64 total = 0;
    qint64 require = kCouponNoCondition;
    qint64 maxRecv = 1;
    QString effect;
    QString expire;
};

// Why the platform refuses the batch; empty when it is within the limits. A condition must ask
// for more than the coupon takes off, or the coupon would give more than is spent; nobody
// receives more coupons than the batch has.
QString couponRoutesRefusal(const CouponDraft &d)
{
    if (d.value < kCouponMinValue || d.value > kCouponMaxValue)
        return QStringLiteral("面值范围在%1~%2").arg(kCouponMinValue).arg(kCouponMaxValue);
    if (d.total < 1 || d.total > kCouponMaxCount)
        return QStringLiteral("张数最多%1张").arg(kCouponMaxCount);
    if (d.maxRecv < 1 || d.maxRecv > d.total)
        return QStringLiteral("每人限领张数须在1~%1之间").arg(d.total);
    if (d.require != kCouponNoCondition && d.require <= d.value)
        return QStringLiteral("使用条件须大于面值：满%1元不能减%2元").arg(d.require).arg(d.value);
    if (!couponRoutesIsDate(d.effect) || !couponRoutesIsDate(d.expire) || d.effect > d.expire)
        return QStringLiteral("有效期错误");
    return QString();
}

// Stores a new batch within the platform's limits; its id, or 0 with the reason in `refusal`.
// A form's token is kept with the batch it made: the same form sent again (a double tap, a
// resent page) answers that batch and makes none.
qint64 couponRoutesCreate(
    const ApiRequest &r, const CouponDraft &d, QString *refusal, const QString &formToken = {})
{
    *refusal = couponRoutesRefusal(d);
    if (!refusal->isEmpty())
        return 0;
    const QString name = d.require == kCouponNoCondition
        ? QStringLiteral("%1元无门槛券").arg(d.value)
        : QStringLiteral("满%1元减%2元").arg(d.require).arg(d.value);
    // The chat's coupon page reads "name", "total", "used" and "endTime" of the same record.
    const sys::DictionaryPtr batch = sys::Dictionary::create({
        {"name", name},
        {"status", 1},
        {"value", d.value},
        {"discount", 0},
        {"total", d.total},
        {"used", 0},
        {"endTime", d.expire},
        {"totalCount", d.total},
        {"recvCount", 0},
        {"requireVal", d.require},
        {"maxRecvCount", d.maxRecv},
        {"effectTime", d.effect},
        {"expireTime", d.expire},
    });
    qint64 id = 0;
    if (formToken.isEmpty()) {
        id = r.data.addRecord(kCoupons, batch);
    } else {
        batch->set(QStringLiteral("formToken"), formToken);
        // One transaction: two sends of one form at once still make one batch.
        r.data.store().transaction([&]() {
            const sys::DictionaryPtr made
                = r.data.recordWhere(kCoupons, QStringLiteral("formToken"), formToken);
            id = made ? made->value("id").toInt() : r.data.addRecord(kCoupons, batch);
            return id > 0;
        });
    }
    if (id <= 0)
        *refusal = QStringLiteral("服务器开小差了，请稍后重试");
    return id;
}

// A whole number as a field holds it: `absent` for an empty field, nothing for any other text
// (a sign, a decimal point, a letter): such a field is refused, never read as another number.
std::optional<qint64> couponRoutesWhole(const ApiRequest &r, const char *key, qint64 absent)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,18}\\z"));
    const QString typed = r.text(key).trimmed();
    if (typed.isEmpty())
        return absent;
    return digits.match(typed).hasMatch() ? std::optional<qint64>(typed.toLongLong())
                                          : std::nullopt;
}

enum class CouponSource { Request, Form };

// The batch that "add.do" or the web form asks for, or why the platform refuses it. The form
// asks for a missing face value or count; a request's missing one is outside the limits.
std::optional<CouponDraft> couponRoutesDraft(
    const ApiRequest &r, CouponSource source, QString *refusal)
{
    const bool form = source == CouponSource::Form;
    CouponDraft d;
    const std::optional<qint64> value = couponRoutesWhole(r, "value", 0);
    const std::optional<qint64> total = couponRoutesWhole(r, "totalCount", 0);
    // -1 is the app's "no condition".
    const std::optional<qint64> require = r.text("requireVal").trimmed() == QLatin1String("-1")
        ? kCouponNoCondition
        : couponRoutesWhole(r, "requireVal", kCouponNoCondition);
    const std::optional<qint64> maxRecv = form ? 1 : couponRoutesWhole(r, "maxRecvCount", 1);
    if (form && value == 0)
        *refusal = QStringLiteral("请输入面值");
    else if (!value)
        *refusal = QStringLiteral("面值须为整数元");
    else if (form && total == 0)
        *refusal = QStringLiteral("请输入张数");
    else if (!total)
        *refusal = QStringLiteral("张数须为整数");
    else if (!require)
        *refusal = QStringLiteral("使用条件须为整数元");
    else if (!maxRecv)
        *refusal = QStringLiteral("每人限领张数须为整数");
    if (!refusal->isEmpty())
        return std::nullopt;
    d.value = *value;
    d.total = *total;
    d.require = *require;
    d.maxRecv = *maxRecv;
    d.effect = r.text("effectTime").trimmed();
    d.expire = r.text("expireTime").trimmed();
    *refusal = couponRoutesRefusal(d);
    return refusal->isEmpty() ? std::optional<CouponDraft>(d) : std::nullopt;
}

ApiReply couponRoutesAdd(const ApiRequest &r)
{
    QString refusal;
    const std::optional<CouponDraft> draft = couponRoutesDraft(r, CouponSource::Request, &refusal);
    const qint64 id = draft ? couponRoutesCreate(r, *draft, &refusal) : 0;
    if (!id)
        return ApiReply::error(kCodeBadRequest, refusal);
    const CouponDraft &d = *draft;
    const sys::DictionaryPtr coupon = r.data.record(kCoupons, id);
    const QString url = couponRoutesUrl(r, id);
    const QString title = QStringLiteral("送你一张%1元优惠券").arg(d.value);
    return ApiReply::ok(sys::Dictionary::create({
        {"id", id},
        {"share_info",
            sys::Dictionary::create({
                {"title", title},
                {"content",
                    (coupon ? coupon->value("name").toString() : QString())
                        + QStringLiteral("，有效期至") + d.expire},
                {"url", url},
                {"img", QString("")},
            })},
    }));
}

// The frame of the coupon pages: the platform's look with the coupon rows and the form, and the
// page bridge's event raiser. No page is kept: one shown again from the history (going back
// after a batch was made) is asked for again, with the batches and counts of now.
ApiReply couponRoutesHtml(const QString &title, const QString &body)
{
    ApiReply page = platformPage(title, body,
        QStringLiteral(
            "<style>"
            "ul{list-style:none;margin:0;padding:12px}a{color:inherit;text-decoration:none}"
            ".coupon{display:flex;align-items:center;background:#fff;border-radius:6px;"
            "margin-bottom:10px;padding:14px}"
            ".coupon b{color:#ff9100;font-size:22px;min-width:80px}"
            ".coupon.off b{color:#9d9d9d}.coupon div{flex:1;display:flex;flex-direction:column}"
            ".coupon small{color:#9d9d9d}"
            ".coupon em{font-style:normal;color:#9d9d9d;font-size:12px}"
            ".bar{padding:12px 12px 0}.main{text-align:center;line-height:44px}"
            "form{background:#fff;margin:12px;border-radius:6px;padding:4px 15px}"
            "label{display:flex;align-items:center;height:45px;border-bottom:1px solid #ebebed}"
            "label span{width:80px}label input{flex:1;border:0;font-size:15px;text-align:right}"
            ".hint{color:#9d9d9d;font-size:12px;margin:6px 15px}"
            ".error{color:#e64340;margin:12px 15px}.error:empty{display:none}"
            "</style><script>"
            "function raise(type, payload) {"
            " var f = document.createElement('iframe'); f.style.display = 'none';"
            " f.src = 'courier://event/' + type + '?' + encodeURIComponent("
            "JSON.stringify({id: Date.now(), type: type, payload: payload || {}}));"
            " document.body.appendChild(f); }"
            "</script>"));
    page.headers.push_back({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store")});
    return page;
}

// A batch's face: its amount in yuan, or its discount ("9折") when it has no amount.
QString couponRoutesAmount(const sys::DictionaryPtr &coupon)
{
    const qint64 value = coupon->value("value").toInt();
    if (value > 0)
        return QStringLiteral("￥%1").arg(value);
    return QStringLiteral("%1折").arg(double(coupon->value("discount").toInt()) / 10.0);
}

QString couponRoutesCondition(const sys::DictionaryPtr &coupon)
{
    const qint64 require = coupon->value("requireVal").toInt(kCouponNoCondition);
    return require == kCouponNoCondition ? QStringLiteral("无条件使用")
                                         : QStringLiteral("满%1元使用").arg(require);
}

QString couponRoutesValidity(const sys::DictionaryPtr &coupon)
{
    const QString from = coupon->value("effectTime").toString(QString(""));
    const QString to
        = coupon->value("expireTime").toString(coupon->value("endTime").toString(QString("")));
    if (from.isEmpty())
        return QStringLiteral("有效期至%1").arg(to);
    return QStringLiteral("有效期%1至%2").arg(from, to);
}

bool couponRoutesUsable(const sys::DictionaryPtr &coupon)
{
    const qint64 status = coupon->value("status").toInt(1);
    return status == 0 || status == 1;
}

// The coupon list page. Opened from a chat it lists the batches on offer and a tap sends the
// chosen one's link into that chat ("sendCouponToIm"); opened from the discover page
// ("from=list") there is no chat to send into: it lists every batch, each opening its own page
// (where it is handed out to chosen students), under the button that makes a new batch.
ApiReply couponRoutesListPage(const ApiRequest &r)
{
    const bool fromList = r.text("from") == QLatin1String("list");
    // The discover page's entry and the chat's each need their own right.
    if (r.account && !holdsRight(*r.account, {fromList ? kMarketingRight : kChatCouponRight}))
        return rightRefusal(r);
    const Page page = r.data.records(kCoupons, 1, 100, [fromList](const sys::DictionaryPtr &c) {
        return fromList || c->value("status").toInt() == 1;
    });
    QString rows;
    for (const sys::DictionaryPtr &c : page.items) {
        const qint64 id = c->value("id").toInt();
        const QString link = couponRoutesUrl(r, id).toHtmlEscaped();
        const QString face
            = QStringLiteral("<b>%1</b><div><span>%2</span><em>%3 · 已领取%4/%5张</em>"
                             "<small>%6</small></div>")
                  .arg(couponRoutesAmount(c).toHtmlEscaped(),
                      c->value("name").toString(QString("")).toHtmlEscaped(),
                      couponRoutesCondition(c).toHtmlEscaped())
                  .arg(c->value("recvCount").toInt())
                  .arg(c->value("totalCount").toInt())
                  .arg(couponRoutesValidity(c).toHtmlEscaped());
        // The link travels in an attribute, never inside script text.
        rows += fromList
            ? QStringLiteral("<li><a class='coupon%1' id='coupon-%2' href='%3'>%4</a></li>")
                  .arg(couponRoutesUsable(c) ? QString() : QStringLiteral(" off"))
                  .arg(id)
                  .arg(link, face)
            : QStringLiteral("<li class=\"coupon\" id=\"coupon-%1\" data-short=\"%2\" "
                             "onclick=\"raise('sendCouponToIm', {shortUrl: this.dataset.short})\">"
                             "%3</li>")
                  .arg(id)
                  .arg(link, face);
    }
    if (rows.isEmpty())
        rows = fromList ? QStringLiteral("<li class='empty'>还没有优惠券，新建一批发给学员吧</li>")
                        : QStringLiteral("<li class='empty'>暂无可发送的优惠券</li>");
    QString body;
    if (fromList)
        body = QStringLiteral("<div class='bar'><a class='main' id='create' "
                              "href='/coupon-m/couponCreate.html'>+ 新的优惠券</a></div>");
    body += QStringLiteral("<ul>%1</ul>").arg(rows);
    // The rules behind the help button of the app's bar. A list the engine keeps whole in its
    // history is loaded again when shown, so a batch made meanwhile is on it.
    body += QStringLiteral("<script>raise('toCouponRule', {url: '%1'});"
                           "window.addEventListener('pageshow', function (e) {"
                           " if (e.persisted) location.reload(); });</script>")
                .arg(r.baseUrl + QStringLiteral("/coupon-m/rule.html"));
    return couponRoutesHtml(
        fromList ? QStringLiteral("优惠券") : QStringLiteral("选择优惠券"), body);
}

// A form's token: made for each blank form, it names the batch that form makes.
QString couponRoutesFormToken(const ApiRequest &r)
{
    static const QRegularExpression hex(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    const QString token = r.text("token");
    return hex.match(token).hasMatch() ? token : QString();
}

// The form's proof that it was served to this session: a form posted from another site carries
// the cookie too, but not this value.
QString couponRoutesFormProof(const ApiRequest &r, const QString &token)
{
    return sys::Crypto::sha256Hex(QStringLiteral("coupon-form:%1:%2").arg(r.pageSession, token));
}

// The form checks what the server checks, in the same order and words, before it is sent; a
// form is sent once (the button is spent), and the server makes one batch per form anyway.
QString couponRoutesFormScript()
{
    return QStringLiteral(
        "<script>"
        "function couponRefusal(f) {"
        " var v = f.value.value.trim(), n = f.totalCount.value.trim(),"
        " q = f.requireVal.value.trim(), whole = /^[0-9]{1,18}$/;"
        " if (v === '' || (whole.test(v) && Number(v) <= 0)) return '请输入面值';"
        " if (!whole.test(v)) return '面值须为整数元';"
        " if (n === '' || (whole.test(n) && Number(n) <= 0)) return '请输入张数';"
        " if (!whole.test(n)) return '张数须为整数';"
        " if (q !== '' && q !== '-1' && !whole.test(q)) return '使用条件须为整数元';"
        " if (Number(v) < %1 || Number(v) > %2) return '面值范围在%1~%2';"
        " if (Number(n) > %3) return '张数最多%3张';"
        " if (q !== '' && q !== '-1' && Number(q) <= Number(v))"
        "  return '使用条件须大于面值：满' + Number(q) + '元不能减' + Number(v) + '元';"
        " var a = f.effectTime.value, b = f.expireTime.value;"
        " if (!a || !b || a > b) return '有效期错误';"
        " return ''; }"
        "function sendCoupon() {"
        " var f = document.forms[0], error = document.getElementById('error');"
        " var refusal = couponRefusal(f);"
        " error.textContent = refusal;"
        " if (refusal || f.dataset.sent) return false;"
        " f.dataset.sent = '1'; document.getElementById('submit').disabled = true;"
        " f.submit(); return false; }"
        "window.addEventListener('pageshow', function () {"
        " delete document.forms[0].dataset.sent;"
        " document.getElementById('submit').disabled = false; });"
        "</script>")
        .arg(kCouponMinValue)
        .arg(kCouponMaxValue)
        .arg(kCouponMaxCount);
}

// The form of a new batch under `token`, with what was typed and why it was refused.
QString couponRoutesForm(
    const ApiRequest &r, const QString &token, bool typed, const QString &error)
{
    const QDate today = QDate::currentDate();
    // Typed values come back in double-quoted attributes: toHtmlEscaped leaves "'" as it is.
    const auto field = [&r, typed](const char *key, const QString &fallback) {
        const QString text = typed ? r.text(key) : QString();
        return (text.isEmpty() ? fallback : text).toHtmlEscaped();
    };
    QString body = QStringLiteral("<p class='error' id='error'>%1</p>").arg(error.toHtmlEscaped());
    // Nothing typed is restored from the history: a page shown again is the server's.
    body += QStringLiteral(
        "<form method='post' action='/coupon-m/couponCreate.html' autocomplete='off' "
        "onsubmit='return sendCoupon()'>"
        "<input type='hidden' name='token' value='%1'>"
        "<input type='hidden' name='proof' value='%2'>"
        "<label><span>面值</span><input name='value' inputmode='numeric' maxlength='6' "
        "placeholder='填写金额' value=\"%3\">元</label>"
        "<label><span>张数</span><input name='totalCount' inputmode='numeric' maxlength='6' "
        "placeholder='填写数量' value=\"%4\">张</label>"
        "<label><span>满</span><input name='requireVal' inputmode='numeric' maxlength='6' "
        "placeholder='不填则无条件使用' value=\"%5\">元</label>"
        "<label><span>生效日期</span><input name='effectTime' type='date' value=\"%6\"></label>"
        "<label><span>失效日期</span><input name='expireTime' type='date' value=\"%7\"></label>"
        "</form><p class='hint'>填写%8-%9整数金额的面额，最多%10张</p>"
        "<p class='hint'>设置使用条件时，满减金额须大于面值</p>"
        "<div class='bar'><button class='main' id='submit' type='button' "
        "onclick='sendCoupon()'>生成优惠券</button></div>"
        "<p class='hint'>生成优惠券后可以发给学生</p>")
                // One pass: a typed "%8" stays text.
                .arg(token, couponRoutesFormProof(r, token), field("value", QString()),
                    field("totalCount", QString()), field("requireVal", QString()),
                    field("effectTime", today.toString(QStringLiteral("yyyy-MM-dd"))),
                    field("expireTime", today.addDays(7).toString(QStringLiteral("yyyy-MM-dd"))),
                    QString::number(kCouponMinValue), QString::number(kCouponMaxValue),
                    QString::number(kCouponMaxCount));
    return body + couponRoutesFormScript();
}

ApiReply couponRoutesRedirect(const QString &location)
{
    ApiReply reply;
    reply.status = 303;
    reply.contentType = QStringLiteral("text/plain; charset=utf-8");
    reply.headers.push_back({QByteArrayLiteral("Location"), location.toUtf8()});
    return reply;
}

// A refused post goes back to the form as a page of its own (its address holds what was typed
// and the form's token), so the history never holds a post to send again.
ApiReply couponRoutesRefusedPost(const ApiRequest &r, const QString &token, const char *reason)
{
    QUrlQuery query;
    if (!token.isEmpty())
        query.addQueryItem(QStringLiteral("token"), token);
    for (const char *key : {"value", "totalCount", "requireVal", "effectTime", "expireTime"})
        query.addQueryItem(QString::fromLatin1(key), r.text(key));
    query.addQueryItem(QString::fromLatin1(reason), QStringLiteral("1"));
    return couponRoutesRedirect(
        QStringLiteral("/coupon-m/couponCreate.html?") + query.toString(QUrl::FullyEncoded));
}

// The form of a new batch. A blank form gets a token of its own; a form shown again after a
// refusal keeps its token and what was typed, with the reason worked out again from the typed
// values (the address never carries a message). A form whose token has made its batch is shown
// blank with a new token, so going back after a batch was made never offers it again.
ApiReply couponRoutesFormPage(const ApiRequest &r)
{
    QString token = couponRoutesFormToken(r);
    const bool used
        = !token.isEmpty() && r.data.recordWhere(kCoupons, QStringLiteral("formToken"), token);
    const bool typed = !used;
    QString error;
    if (used || token.isEmpty())
        token = QString::fromLatin1(sys::Crypto::randomBytes(16).toHex());
    if (typed && r.text("expired") == QLatin1String("1"))
        error = QStringLiteral("页面已过期，请重新提交");
    else if (typed && r.text("failed") == QLatin1String("1"))
        error = QStringLiteral("服务器开小差了，请稍后重试");
    else if (typed && r.text("check") == QLatin1String("1"))
        couponRoutesDraft(r, CouponSource::Form, &error);
    return couponRoutesHtml(QStringLiteral("新的优惠券"), couponRoutesForm(r, token, typed, error));
}

// A new batch from the browser: the form, and on its post the batch made as "add.do" makes it.
// Every post is answered with a redirect (to the batch's page, or back to the form), so going
// back never sends a form again.
ApiReply couponRoutesCreatePage(const ApiRequest &r)
{
    if (!r.account)
        return couponRoutesHtml(
            QStringLiteral("新的优惠券"), QStringLiteral("<p class='empty'>请先登录</p>"));
    if (!r.http || r.http->method != "POST")
        return couponRoutesFormPage(r);
    const QString token = couponRoutesFormToken(r);
    if (token.isEmpty() || r.text("proof") != couponRoutesFormProof(r, token))
        return couponRoutesRefusedPost(r, QString(), "expired");
    QString refusal;
    const std::optional<CouponDraft> draft = couponRoutesDraft(r, CouponSource::Form, &refusal);
    const qint64 id = draft ? couponRoutesCreate(r, *draft, &refusal, token) : 0;
    if (!id)
        return couponRoutesRefusedPost(r, token, draft ? "failed" : "check");
    return couponRoutesRedirect(QStringLiteral("/c/%1?created=1").arg(id));
}

ApiReply couponRoutesRulePage(const ApiRequest &)
{
    return couponRoutesHtml(QStringLiteral("优惠券规则"),
        QStringLiteral("<div class='card' style='text-align:left'>"
                       "<p>1. 每张优惠券的面值为%1-%2元的整数，每批最多%3张。</p>"
                       "<p>2. 每位学员每批优惠券限领1张，在有效期内购买本机构课程时可用。</p>"
                       "<p>3. 设置了使用条件的优惠券，订单金额满足条件时才可使用。</p>"
                       "<p>4. 优惠券过期或领完后不能再发放。</p></div>")
            .arg(kCouponMinValue)
            .arg(kCouponMaxValue)
            .arg(kCouponMaxCount));
}

// "/c/<id>": one batch of the signed-in institution's (the in-app browser's cookie), with the
// button that hands it out to chosen students while it is usable.
ApiReply couponRoutesPage(const ApiRequest &r)
{
    static const QRegularExpression pattern(QStringLiteral("\\A/c/([0-9]{1,12})\\z"));
    const auto match = pattern.match(r.path);
    const sys::DictionaryPtr coupon
        = match.hasMatch() ? r.data.record(kCoupons, match.captured(1).toLongLong()) : nullptr;
    if (!coupon)
        return ApiReply::error(kCodeNotFound, QStringLiteral("页面不存在"), 404);
    const qint64 total = coupon->value("totalCount").toInt();
    const qint64 received = coupon->value("recvCount").toInt();
    QString body;
    if (r.text("created") == QLatin1String("1"))
        body += QStringLiteral("<p class='hint' id='created'>优惠券已生成，可以发给学员了</p>");
    body += QStringLiteral("<div class='card'><b>%1</b><p>%2</p><p>%3</p><p>已领取%4/%5张</p>"
                           "<p>%6</p></div>")
                .arg(couponRoutesAmount(coupon).toHtmlEscaped(),
                    coupon->value("name").toString(QString("")).toHtmlEscaped(),
                    couponRoutesCondition(coupon).toHtmlEscaped())
                .arg(received)
                .arg(total)
                .arg(couponRoutesValidity(coupon).toHtmlEscaped());
    if (couponRoutesUsable(coupon) && received < total) {
        // "发给学员" asks the app to pick the recipients ("toSendCouponPage"); the counts and the
        // page's own link travel in attributes, never inside script text.
        body += QStringLiteral(
            "<div class='bar'><button class='main' id='send' data-total='%1' data-recv='%2' "
            "data-money='%3' data-url='%4' onclick=\"raise('toSendCouponPage', {totalCount: "
            "Number(this.dataset.total), recvCount: Number(this.dataset.recv), money: "
            "Number(this.dataset.money), detailUrl: this.dataset.url})\">发给学员</button></div>")
                    .arg(total)
                    .arg(received)
                    .arg(coupon->value("value").toInt())
                    .arg(couponRoutesUrl(r, coupon->value("id").toInt()).toHtmlEscaped());
    } else {
        body += QStringLiteral("<p class='empty'>%1</p>")
                    .arg(couponRoutesUsable(coupon) ? QStringLiteral("优惠券已领完")
                                                    : QStringLiteral("优惠券已失效"));
    }
    return couponRoutesHtml(coupon->value("name").toString(QString("")), body);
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
    server.route(
        QStringLiteral("/coupon-m/couponList.html"), A::Page,
        [](ApiRequest &r) { return couponRoutesListPage(r); }, S::None);
    server.route(
        QStringLiteral("/coupon-m/couponCreate.html"), A::Page,
        [](ApiRequest &r) { return couponRoutesCreatePage(r); }, S::None);
    server.route(
        QStringLiteral("/coupon-m/rule.html"), A::Page,
        [](ApiRequest &r) { return couponRoutesRulePage(r); }, S::None);
}

}  // namespace platformserver
