// The order centre's page: the order's state, what was bought, by whom and from whom, the
// money, and the actions the order's state allows. The actions are the teacher's; the page
// hands them to the app through its page bridge, which says where they can be done.
#include "server/core/OrderCentrePage.h"

#include "server/core/ConsumeRoutes.h"
#include "server/core/Wallet.h"
#include "sys/Decimal.h"

#include <QDateTime>

namespace platformserver {

namespace {

// Turns plain text into HTML text. Callers pass it unescaped values, as a second pass would show
// the entities themselves on the page.
QString orderCentreHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

// Unpaid (0), disputed (40) and awaiting review (-1) share one colour and running orders (10) have
// their own. The rest, cancelled, finished and unknown alike, are grey.
QString orderCentreStatusColour(qint64 status)
{
    switch (status) {
    case 0:
    case 40:
    case -1:
        return QStringLiteral("#fc7e23");
    case 10:
        return QStringLiteral("#58d658");
    default:
        return QStringLiteral("#9d9d9d");
    }
}

// "createTime" holds seconds or milliseconds since 1970; its first ten digits are the seconds.
QString orderCentreTime(const sys::Value &value)
{
    bool numeric = false;
    // Cutting to ten digits brings both units to seconds: 1700000000000 and 1700000000 both become
    // 1700000000. Missing or non-numeric values and zero end in an empty text, which makes
    // orderCentreRow leave the row out.
    const qint64 seconds = value.toString(QString("")).left(10).toLongLong(&numeric);
    if (!numeric || seconds <= 0)
        return QString();
    // The time is shown in the server's local time zone.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString orderCentreMoney(const sys::Value &value)
{
    // An amount may be kept as text or as a number, and text is trimmed before parsing. What
    // cannot be read as a decimal gives an empty text, so its row disappears instead of showing a
    // wrong sum.
    const std::optional<sys::Decimal> amount = value.isString()
        ? sys::Decimal::fromString(value.toString().trimmed())
        : sys::Decimal::fromValue(value);
    return amount ? QStringLiteral("￥") + walletMoneyText(*amount) : QString();
}

QString orderCentreHours(const sys::Value &value)
{
    const std::optional<sys::Decimal> hours = value.isString()
        ? sys::Decimal::fromString(value.toString().trimmed())
        : sys::Decimal::fromValue(value);
    // Zero and negative hours give an empty text just like unreadable ones. A caller that wants to
    // show zero has to put it in itself, as the remaining hours do.
    return hours && *hours > sys::Decimal() ? hours->toString() + QStringLiteral("小时")
                                            : QString();
}

// Appends one table row to the text collected so far, or nothing when the value is empty, so
// callers need not test for missing fields. Title and value are escaped here and must arrive as
// plain text.
void orderCentreRow(QString &rows, const QString &title, const QString &value)
{
    if (value.isEmpty())
        return;
    // Both values go in through one arg call, which replaces the markers in a single pass; a "%2"
    // inside a title or value stays as it is.
    rows += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                .arg(orderCentreHtml(title), orderCentreHtml(value));
}

// The event name is placed inside a quoted script argument without escaping, so it must stay plain
// ASCII letters. The title is the button's label in UTF-8.
struct OrderCentreAction {
    const char *event;
    const char *title;
};

// The teacher's actions of each state: paying orders can be cancelled or repriced, running ones
// get their lessons confirmed, finished ones their reviews; a disputed order can be appealed.
std::vector<OrderCentreAction> orderCentreActions(qint64 status)
{
    // A review is offered at -1 only; a finished order (20) falls to the default and has no
    // buttons, like a cancelled one. States 10 and 40 raise the same OrderAppeal event under
    // different labels.
    switch (status) {
    case 0:
        return {{"OrderChangePrice", "修改价格"}, {"OrderControlCancel", "取消订单"}};
    case 10:
        return {{"OrderControlLesson", "确认课时"}, {"OrderAppeal", "申诉"}};
    case -1:
        return {{"OrderControlComment", "评价学生"}};
    case 40:
        return {{"OrderAppeal", "查看申诉"}};
    default:
        return {};
    }
}

}  // namespace

// The colour and action switches read the same codes. A new status has to be considered in all
// three, or it shows up grey or without buttons.
QString orderCentreStatusText(qint64 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("待支付");
    case 3:
        return QStringLiteral("已取消");
    case 10:
        return QStringLiteral("进行中");
    case 20:
        return QStringLiteral("已完成");
    case 40:
        return QStringLiteral("申诉中");
    case -1:
        return QStringLiteral("待评价");
    default:
        return QStringLiteral("未知订单状态");
    }
}

// Types 2 and 4 are both class orders. The page passes -1 for a missing type, which ends in the
// unknown text.
QString orderCentreKindText(qint64 courseType)
{
    switch (courseType) {
    case 1:
        return QStringLiteral("一对一订单");
    case 2:
    case 4:
        return QStringLiteral("班课订单");
    case 3:
        return QStringLiteral("视频课订单");
    default:
        return QStringLiteral("未知订单类型");
    }
}

std::optional<ApiReply> serviceOrderCentrePage(const ApiRequest &r)
{
    const QString purchaseId = r.text("purchaseId");
    if (purchaseId.isEmpty())
        return std::nullopt;
    // Lesson consumption orders are searched first and "service_orders" only when they have no
    // match, so an id found in both shows the first.
    sys::DictionaryPtr order
        = r.data.recordWhere(kConsumeOrders, QStringLiteral("purchaseId"), purchaseId);
    if (!order)
        order = r.data.recordWhere(
            QStringLiteral("service_orders"), QStringLiteral("purchaseId"), purchaseId);
    if (!order)
        return std::nullopt;

    // A missing status becomes -10, which none of the switches lists: unknown text, grey, no
    // buttons. A default of 0 or -1 would pass for a real state and offer its actions.
    const qint64 status = order->value("status").toInt(-10);
    QString head
        = QStringLiteral("<div class='state' style='background:%1'>%2</div>")
              .arg(orderCentreStatusColour(status), orderCentreHtml(orderCentreStatusText(status)));
    const QString avatar = order->value("teacher_avatar").toString(QString(""));
    // A stored avatar may begin with the "orbilo-base:" marker, which is exchanged for the base
    // address of this request. The replacement works on a copy because replace changes the string
    // it is called on. Without an avatar no image element is written.
    const QString picture = avatar.isEmpty() ? QString()
                                             : QStringLiteral("<img src='%1' alt=''>")
                                                   .arg(orderCentreHtml(QString(avatar).replace(
                                                       QStringLiteral("orbilo-base:"), r.baseUrl)));
    head += QStringLiteral("<div class='course'>%1<div><b>%2</b><span>%3</span></div></div>")
                .arg(picture, orderCentreHtml(order->value("courseName").toString(QString(""))),
                    orderCentreHtml(orderCentreKindText(order->value("courseType").toInt(-1))));

    QString rows;
    orderCentreRow(rows, QStringLiteral("订单编号"), purchaseId);
    orderCentreRow(rows, QStringLiteral("下单时间"), orderCentreTime(order->value("createTime")));
    orderCentreRow(rows, QStringLiteral("老师"), order->value("teacherName").toString(QString("")));
    orderCentreRow(rows, QStringLiteral("学生"), order->value("studentName").toString(QString("")));
    orderCentreRow(
        rows, QStringLiteral("上课方式"), order->value("lessonWay").toString(QString("")));
    orderCentreRow(rows, QStringLiteral("课时"), orderCentreHours(order->value("totalHours")));
    // A record without "lastHours" gets no row, while one holding 0 does: orderCentreHours returns
    // an empty text for it and "0小时" takes its place.
    if (order->contains(QStringLiteral("lastHours"))) {
        const QString left = orderCentreHours(order->value("lastHours"));
        orderCentreRow(
            rows, QStringLiteral("剩余课时"), left.isEmpty() ? QStringLiteral("0小时") : left);
    }
    orderCentreRow(rows, QStringLiteral("订单金额"), orderCentreMoney(order->value("total")));
    orderCentreRow(
        rows, QStringLiteral("剩余课时费"), orderCentreMoney(order->value("lastPayMoney")));
    orderCentreRow(rows, QStringLiteral("支付方式"), order->value("payType").toString(QString("")));

    QString lessons;
    if (const sys::ArrayPtr list = order->value("lessons").array()) {
        for (const sys::Value &lesson : list->items()) {
            // The start is shown in full, but the end loses its first 11 characters, the date and
            // the space: "yyyy-MM-dd HH:mm" leaves "HH:mm". An end of 11 characters or fewer shows
            // nothing.
            lessons += QStringLiteral("<li>%1 至 %2<span>%3</span></li>")
                           .arg(orderCentreHtml(lesson["start_time"].toString(QString(""))),
                               orderCentreHtml(lesson["end_time"].toString(QString("")).mid(11)),
                               orderCentreHtml(orderCentreMoney(lesson["money"])));
        }
    }
    // The heading and list are wrapped around the items only when there are some, so an order
    // without lessons has no empty section.
    if (!lessons.isEmpty())
        lessons = QStringLiteral("<h2>已排课时</h2><ul>%1</ul>").arg(lessons);

    QString actions;
    for (const OrderCentreAction &action : orderCentreActions(status)) {
        // A press calls the page's raise function with the event name.
        actions += QStringLiteral("<button onclick=\"raise('%1')\">%2</button>")
                       .arg(QString::fromLatin1(action.event), QString::fromUtf8(action.title));
    }
    if (!actions.isEmpty())
        actions = QStringLiteral("<div class='actions'>%1</div>").arg(actions);

    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    reply.body = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset='utf-8'>"
        "<meta name='viewport' content='width=device-width,initial-scale=1'>"
        "<title>订单详情</title><style>"
        "body{font-family:sans-serif;margin:0;background:#f4f4f6;color:#333;font-size:14px}"
        ".state{color:#fff;font-size:16px;font-weight:bold;padding:12px 15px}"
        ".course{display:flex;align-items:center;background:#fff;padding:12px 15px}"
        ".course img{width:48px;height:48px;border-radius:24px;margin-right:12px}"
        ".course b{display:block;font-size:16px}.course span{color:#9d9d9d;font-size:12px}"
        "table{width:100%;background:#fff;margin-top:10px;border-collapse:collapse}"
        "th{text-align:left;font-weight:normal;color:#9d9d9d;padding:8px 15px;width:90px}"
        "td{padding:8px 15px 8px 0;text-align:right}"
        "h2{font-size:14px;color:#6d6d6d;margin:14px 15px 6px}"
        "ul{list-style:none;margin:0;padding:0 15px;background:#fff}"
        "li{padding:8px 0;border-bottom:1px solid #ebebed}li span{float:right}"
        ".actions{display:flex;gap:10px;padding:16px 15px}"
        ".actions button{flex:1;height:40px;border:1px solid #fc7e23;background:#fff;"
        "color:#fc7e23;border-radius:4px;font-size:15px}"
        "</style><script>"
        "function raise(type) {"
        " var f = document.createElement('iframe'); f.style.display = 'none';"
        " f.src = 'courier://event/' + type + '?' + encodeURIComponent("
        "JSON.stringify({id: Date.now(), type: type, payload: {}}));"
        " document.body.appendChild(f); }"
        "</script></head><body>%1<table>%2</table>%3%4</body></html>")
                     .arg(head, rows, lessons, actions)
                     .toUtf8();
    return reply;
}

}  // namespace platformserver
