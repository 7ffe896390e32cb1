// Lesson consumption: the institution's service orders with hours left, by teacher; one order's
// figures and scheduled lessons; confirmations of one lesson whose fee the server recomputes
// with the app's decimal rule; the student's confirmation page with its two flags.
#include "server/core/ConsumeRoutes.h"

#include "sys/Crypto.h"
#include "sys/Decimal.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace platformserver {

namespace {

const QString kConsumeConfirmations = QStringLiteral("consume_confirmations");
const QString kConsumeTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr qint64 kConsumeOngoing = 10;
constexpr qint64 kConsumeFinished = 20;

// Missing or unreadable values count as zero, so callers can compare and subtract without checking
// each field.
sys::Decimal consumeDecimal(const sys::Value &value)
{
    return sys::Decimal::fromValue(value).value_or(sys::Decimal());
}

// Figures go to the app as exact decimal text, which it reads as it reads a number.
sys::Value consumeNumber(const sys::Decimal &value)
{
    return sys::Value(value.toString());
}

// Both conditions are needed: an order still marked ongoing but with no hours left is not offered
// for consumption, and consumeCreate refuses it.
bool consumeIsOpen(const sys::DictionaryPtr &order)
{
    return order->value("status").toInt() == kConsumeOngoing
        && consumeDecimal(order->value("lastHours")) > sys::Decimal();
}

// The price of an hour: the order's money over its hours, six decimals (half away from zero);
// an order without hours has no price rather than an infinite one.
sys::Decimal consumeUnitPrice(const sys::DictionaryPtr &order)
{
    const sys::Decimal hours = consumeDecimal(order->value("totalHours"));
    if (hours.isZero())
        return sys::Decimal();
    // For example, 1200 over 10 hours gives 120 an hour, and 1000 over 3 hours gives 333.333333.
    return consumeDecimal(order->value("total")).divide(hours).value_or(sys::Decimal());
}

// The lessons not yet consumed.
sys::ArrayPtr consumeLessons(const sys::DictionaryPtr &order)
{
    // The result is an empty array, not null, when the order has no lessons; consumeCreate
    // iterates over it without a check.
    const sys::ArrayPtr lessons = sys::Array::create();
    if (const sys::ArrayPtr kept = order->value("lessons").array()) {
        for (const sys::Value &lesson : kept->items()) {
            if (!lesson["consumed"].toBool())
                lessons->append(lesson);
        }
    }
    return lessons;
}

// A lesson's hours from its period.
sys::Decimal consumeLessonHours(const sys::Value &lesson)
{
    const QDateTime start
        = QDateTime::fromString(lesson["start_time"].toString(QString("")), kConsumeTimeFormat);
    const QDateTime end
        = QDateTime::fromString(lesson["end_time"].toString(QString("")), kConsumeTimeFormat);
    // An unreadable time or a period that doesn't run forward gives zero hours rather than a
    // negative figure.
    if (!start.isValid() || !end.isValid() || end <= start)
        return sys::Decimal();
    // Seconds are divided as decimals, so 10:00 to 11:30 is 5400 / 3600 = 1.5 hours with no
    // floating-point error.
    return sys::Decimal::fromInteger(start.secsTo(end))
        .value_or(sys::Decimal())
        .divide(*sys::Decimal::fromInteger(3600))
        .value_or(sys::Decimal());
}

sys::DictionaryPtr consumeOrderByPurchaseId(const ApiRequest &r, const QString &purchaseId)
{
    // An empty id is answered without a search, so it can't match an order whose purchaseId is
    // empty. The search covers only the caller's institution, since r.data is bound to it.
    if (purchaseId.isEmpty())
        return nullptr;
    return r.data.recordWhere(kConsumeOrders, QStringLiteral("purchaseId"), purchaseId);
}

// Null when the teacher record is gone; consumeOrderDetail then falls back on the name kept in the
// order.
sys::DictionaryPtr consumeTeacher(const ApiRequest &r, const sys::DictionaryPtr &order)
{
    return r.data.record(QStringLiteral("teachers"), order->value("teacherId").toInt());
}

ApiReply consumeTeacherList(const ApiRequest &r)
{
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &t : r.data.recordsAfter(QStringLiteral("teachers"))) {
        const qint64 id = t->value("id").toInt();
        qint64 count = 0;
        // Counts by the same consumeIsOpen test that consumeOrderList filters with, so the number
        // beside a teacher matches the length of that teacher's list. The orders are walked once
        // per teacher.
        for (const sys::DictionaryPtr &o : r.data.recordsAfter(kConsumeOrders))
            count += o->value("teacherId").toInt() == id && consumeIsOpen(o) ? 1 : 0;
        // Teachers with no open orders are left out altogether.
        if (!count)
            continue;
        list->append(sys::Dictionary::create({{"teacher_user_id", QString::number(id)},
            {"teacher_user_name", t->value("teacherName")},
            {"teacher_avatar_url", t->value("avatar")}, {"count", count}}));
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
}

ApiReply consumeOrderList(const ApiRequest &r)
{
    const QString teacherId = r.text("teacher_user_id");
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &o : r.data.recordsAfter(kConsumeOrders)) {
        // Ids are compared as text, in the form consumeTeacherList sent them. A missing or
        // non-numeric parameter therefore matches no order instead of turning into 0 and matching
        // orders without a teacher.
        if (QString::number(o->value("teacherId").toInt()) != teacherId || !consumeIsOpen(o))
            continue;
        // An order that doesn't say whether it uses usePlatEnsure is reported as 1, here and in
        // the detail. createTime is kept in seconds since the epoch and shown in the server's
        // local time.
        list->append(sys::Dictionary::create({{"purchase_id", o->value("purchaseId")},
            {"use_plat_ensure", o->value("usePlatEnsure").toInt(1)},
            {"create_time",
                QDateTime::fromSecsSinceEpoch(o->value("createTime").toString().toLongLong())
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {"user_avatar_url", o->value("studentAvatar")}, {"user_name", o->value("studentName")},
            {"subject_name", o->value("courseName")}, {"lesson_way", o->value("lessonWay")},
            {"last_length", consumeNumber(consumeDecimal(o->value("lastHours")))}}));
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
}

ApiReply consumeOrderDetail(const ApiRequest &r)
{
    // Unlike the list, the detail doesn't require the order to be open, so a finished order can
    // still be looked at.
    const sys::DictionaryPtr order = consumeOrderByPurchaseId(r, r.text("purchase_id"));
    if (!order)
        return ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"));
    const sys::DictionaryPtr teacher = consumeTeacher(r, order);
    const sys::DictionaryPtr detail = sys::Dictionary::create({
        {"purchase_id", order->value("purchaseId")},
        {"teacher_user_id", order->value("teacherId").toInt()},
        {"teacher_user_name",
            teacher ? teacher->value("teacherName") : order->value("teacherName")},
        {"teacher_avatar_url", teacher ? teacher->value("avatar") : sys::Value()},
        {"user_name", order->value("studentName")},
        {"user_avatar_url", order->value("studentAvatar")},
        {"subject_name", order->value("courseName")},
        {"lesson_way", order->value("lessonWay")},
        {"total_length", consumeNumber(consumeDecimal(order->value("totalHours")))},
        {"pay_money", consumeNumber(consumeDecimal(order->value("total")))},
        {"last_length", consumeNumber(consumeDecimal(order->value("lastHours")))},
        {"allow_lesson_length", consumeNumber(consumeDecimal(order->value("allowLessonLength")))},
        {"last_pay_money", consumeNumber(consumeDecimal(order->value("lastPayMoney")))},
        {"use_plat_ensure", order->value("usePlatEnsure").toInt(1)},
    });
    // Despite its name, "order" carries the lessons still to be consumed; the order's own figures
    // are in "detail".
    return ApiReply::ok(
        sys::Dictionary::create({{"detail", detail}, {"order", consumeLessons(order)}}));
}

// Compares in millionths, whichever side is larger, and the tolerance itself is already a
// mismatch. The slack absorbs rounding between the app's sum and the server's.
bool consumeFeeMatches(const sys::Decimal &sent, const sys::Decimal &expected)
{
    const sys::Decimal diff = sent.subtract(expected).value_or(sys::Decimal());
    const qint64 micros = diff.isNegative() ? -diff.micros() : diff.micros();
    return micros < kConsumeFeeTolerance;
}

// Creates a pending confirmation and answers the URL for its QR code. The order isn't touched and
// no hours are reserved: several confirmations may be pending for the same hours, and consumeApply
// decides when one is confirmed.
ApiReply consumeCreate(ApiRequest &r)
{
    const sys::DictionaryPtr order = consumeOrderByPurchaseId(r, r.text("purchase_id"));
    if (!order || !consumeIsOpen(order))
        return ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"));
    const std::optional<sys::Decimal> fee = sys::Decimal::fromString(r.text("pay_money"));
    if (!fee || fee->isNegative())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("课酬错误"));
    // The confirmation keeps its own copy of fee and hours, so the student confirms the figures as
    // they were at creation. Both flags start at 0: open_status turns 1 when the page is opened,
    // status when the lesson is confirmed.
    const sys::DictionaryPtr confirmation
        = sys::Dictionary::create({{"purchaseId", order->value("purchaseId")},
            {"fee", fee->toString()}, {"open_status", 0}, {"status", 0}});
    const QString serial = r.text("serial_number");
    // With a serial number the fee must match the money set for that lesson; without one the
    // teacher gives a length and the fee follows from the hourly price.
    if (!serial.isEmpty()) {
        sys::Value lesson;
        // Only unconsumed lessons are searched, so a lesson already consumed is reported as not
        // existing.
        const sys::ArrayPtr open = consumeLessons(order);
        for (const sys::Value &l : open->items()) {
            if (l["serial_number"].toString() == serial)
                lesson = l;
        }
        if (lesson.isNil())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("课程不存在"));
        if (!consumeFeeMatches(*fee, consumeDecimal(lesson["money"])))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("课酬与订单不符"));
        confirmation->set(QStringLiteral("serial_number"), serial);
        // The hours come from the lesson's scheduled period, not from the request.
        confirmation->set(QStringLiteral("hours"), consumeLessonHours(lesson).toString());
    } else {
        const std::optional<sys::Decimal> length = sys::Decimal::fromString(r.text("length"));
        // The length must be above zero and within both limits: what may be consumed now and what
        // the order has left. A length equal to the smaller limit passes.
        if (!length || *length <= sys::Decimal()
            || *length > consumeDecimal(order->value("allowLessonLength"))
            || *length > consumeDecimal(order->value("lastHours")))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("上课时长超出可消课时"));
        // An order of 1200 for 10 hours costs 120 an hour, so 1.5 hours must come with a fee of
        // about 180.
        const sys::Decimal expected
            = length->multiply(consumeUnitPrice(order)).value_or(sys::Decimal());
        if (!consumeFeeMatches(*fee, expected))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("课酬与订单不符"));
        confirmation->set(QStringLiteral("hours"), length->toString());
    }
    // Sixteen random bytes become 32 lowercase hex digits, exactly the form consumeConfirmation
    // accepts. Changing the length or case here means changing the pattern there.
    const QString token = QString::fromLatin1(sys::Crypto::randomBytes(16).toHex());
    confirmation->set(QStringLiteral("token"), token);
    const qint64 id = r.data.addRecord(kConsumeConfirmations, confirmation);
    if (!id)
        return ApiReply::error(kCodeServerError, QStringLiteral("生成二维码失败"));
    // For `orbilo-platform consume-open` and `consume-confirm`.
    serverLog(QStringLiteral("lesson confirmation %1: %2/pay/submit?no=%1&token=%3")
                  .arg(id)
                  .arg(r.baseUrl, token));
    return ApiReply::ok(sys::Dictionary::create(
        {{"url", QStringLiteral("orbilo-base:/pay/submit?no=%1&token=%2").arg(id).arg(token)}}));
}

// Finds a confirmation by the token in the URL's query alone; scheme, path and "no" are ignored.
// That is why both the logged address and the QR code's URL lead to the same record. The search
// spans institutions, so a caller acting for one institution must compare it, as consumeStatus
// does.
std::optional<InstitutionRecord> consumeConfirmation(Store &store, const QString &url)
{
    static const QRegularExpression hex(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    const qsizetype mark = url.indexOf(u'?');
    if (mark < 0)
        return std::nullopt;
    const QString token = QUrlQuery(url.mid(mark + 1)).queryItemValue(QStringLiteral("token"));
    // The anchors make the pattern cover the whole token, so an empty or malformed one never
    // reaches the store.
    if (!hex.match(token).hasMatch())
        return std::nullopt;
    return store.anyRecordWhere(kConsumeConfirmations, QStringLiteral("token"), token);
}

// Writes back the whole record from the copy in found, so the read and this call must share one
// transaction or a change made in between is lost. Confirming also sets open_status, and opening
// leaves status as it was.
bool consumeSaveFlags(Store &store, const InstitutionRecord &found, bool confirmed)
{
    const sys::DictionaryPtr updated = found.data->mutableCopy();
    updated->set(QStringLiteral("open_status"), 1);
    if (confirmed)
        updated->set(QStringLiteral("status"), 1);
    return store.saveRecord(
        found.institution, kConsumeConfirmations, found.data->value("id").toInt(), updated);
}

ApiReply consumeStatus(Store &store, ApiRequest &r)
{
    const std::optional<InstitutionRecord> found = consumeConfirmation(store, r.text("url"));
    // Another institution's confirmation is no more visible than a missing one.
    if (!found || found->institution != r.data.id())
        return ApiReply::error(kCodeNotFound, QStringLiteral("确认单不存在"));
    return ApiReply::ok(
        sys::Dictionary::create({{"open_status", found->data->value("open_status").toInt()},
            {"status", found->data->value("status").toInt()}}));
}

// The order loses the confirmed hours and fee; the lesson, if one was named, is consumed. A
// confirmation for more than the order has left (another one took those hours first) or for a
// lesson consumed already is refused with the reason, and nothing changes.
bool consumeApply(Store &store, const InstitutionRecord &found, QString *refusal)
{
    // The order is read again instead of relying on the check in consumeCreate, because other
    // confirmations may have used up hours since then.
    const sys::DictionaryPtr kept = store.recordWhere(found.institution, kConsumeOrders,
        QStringLiteral("purchaseId"), found.data->value("purchaseId"));
    if (!kept) {
        *refusal = QStringLiteral("订单不存在");
        return false;
    }
    const sys::DictionaryPtr order = kept->mutableCopy();
    const sys::Decimal hours = consumeDecimal(found.data->value("hours"));
    const sys::Decimal fee = consumeDecimal(found.data->value("fee"));
    const sys::Decimal lastHours = consumeDecimal(order->value("lastHours"));
    const sys::Decimal lastMoney = consumeDecimal(order->value("lastPayMoney"));
    // The minimum equals the fee whenever enough money is left, so the difference is zero. With a
    // fee of 180 and 120 left, the difference of 60 is held against the tolerance, which lets only
    // a rounding remainder through.
    if (hours > lastHours || !consumeFeeMatches(std::min(fee, lastMoney), fee)) {
        *refusal = QStringLiteral("订单剩余课时不足，本次消课无效");
        return false;
    }
    // Subtraction that stops at zero: a fee may exceed the remaining money by less than the
    // tolerance, and the order must not end up negative.
    const auto less = [](const sys::Decimal &a, const sys::Decimal &b) {
        return std::max(sys::Decimal(), a.subtract(b).value_or(sys::Decimal()));
    };
    const sys::Decimal last = less(lastHours, hours);
    order->set(QStringLiteral("lastHours"), last.toString());
    order->set(QStringLiteral("lastPayMoney"), less(lastMoney, fee).toString());
    // What may be consumed can't exceed what is left. With 2 hours allowed and 3 left, consuming
    // 1.5 leaves 1.5, and the allowance falls to 1.5 as well.
    order->set(QStringLiteral("allowLessonLength"),
        std::min(consumeDecimal(order->value("allowLessonLength")), last).toString());
    const QString serial = found.data->value("serial_number").toString();
    // A confirmation made by length names no lesson, so it changes only the order's totals.
    if (const sys::ArrayPtr lessons = order->value("lessons").array();
        lessons && !serial.isEmpty()) {
        // Array and lesson are copied before they change, since the originals belong to the record
        // that was read. All edits stay in these copies until saveRecord, so a refusal inside the
        // loop leaves the stored order as it was.
        const sys::ArrayPtr updated = lessons->mutableCopy();
        for (qsizetype i = 0; i < updated->count(); ++i) {
            if (updated->at(i)["serial_number"].toString() != serial)
                continue;
            if (updated->at(i)["consumed"].toBool()) {
                *refusal = QStringLiteral("该课程已确认消课");
                return false;
            }
            const sys::DictionaryPtr lesson = updated->at(i).dictionary()->mutableCopy();
            lesson->set(QStringLiteral("consumed"), true);
            updated->replace(i, lesson);
        }
        order->set(QStringLiteral("lessons"), updated);
    }
    // With no hours left the order is finished and drops out of the lists through consumeIsOpen.
    if (last.isZero())
        order->set(QStringLiteral("status"), kConsumeFinished);
    // A failed save answers false without setting a refusal, and confirmConsumeConfirmation then
    // supplies a general message.
    return store.saveRecord(found.institution, kConsumeOrders, order->value("id").toInt(), order);
}

QString consumeLine(const InstitutionRecord &found, const char *what)
{
    return QStringLiteral("the student %1 the lesson of %2 (%3 hours, ￥%4)")
        .arg(QString::fromLatin1(what), found.data->value("purchaseId").toString(),
            found.data->value("hours").toString(), found.data->value("fee").toString());
}

// The student's page. The confirmation URL follows "url=" as the QR code carries it, unescaped,
// so it is read from the raw target, not as one query item.
ApiReply consumePage(Store &store, ApiRequest &r)
{
    const QByteArray target = r.http ? r.http->rawTarget : QByteArray();
    const qsizetype at = target.indexOf("?url=");
    // Everything after "?url=" belongs to the confirmation URL, including its own "&token=" part,
    // which ordinary query parsing would split off.
    const QString url = at < 0
        ? QString()
        : QString::fromUtf8(QByteArray::fromPercentEncoding(target.mid(at + 5)));
    const std::optional<InstitutionRecord> found = consumeConfirmation(store, url);
    if (!found) {
        ApiReply reply = plainPage(QStringLiteral("消课时"), QStringLiteral("<p>确认单不存在</p>"));
        reply.status = 404;
        return reply;
    }
    QString body;
    // An earlier confirmation is shown as done, so reloading the page doesn't try to consume the
    // lesson again.
    if (found->data->value("status").toInt()) {
        body = QStringLiteral("<p>已确认</p>");
    } else if (r.http && r.http->method == "POST" && r.text("confirm") == QLatin1String("1")) {
        QString refusal;
        body = confirmConsumeConfirmation(store, url, &refusal)
            ? QStringLiteral("<p>确认成功</p>")
            : QStringLiteral("<p>确认失败：%1</p>").arg(refusal.toHtmlEscaped());
    } else {
        openConsumeConfirmation(store, url);
        // The form has no action, so the browser posts to the page's own address and "?url=" is
        // there again to find the confirmation.
        body = QStringLiteral("<form method='post'><input type='hidden' name='confirm' value='1'>"
                              "<button type='submit'>确认</button></form>");
    }
    return plainPage(QStringLiteral("消课时"),
        QStringLiteral("<p>订单号：%1</p><p>本次上课：%2小时</p><p>课酬：￥%3</p>%4")
            .arg(found->data->value("purchaseId").toString().toHtmlEscaped(),
                found->data->value("hours").toString().toHtmlEscaped(),
                consumeDecimal(found->data->value("fee")).toFixed(2), body));
}

}  // namespace

// Marks the confirmation as opened and answers a line describing it, or nothing if the URL matches
// none or the save fails. Opening again is harmless: status is left alone, so a confirmed one
// stays confirmed.
std::optional<QString> openConsumeConfirmation(Store &store, const QString &url)
{
    // Read and marked in one transaction: the flags are written back as they are kept, so a
    // confirmation made between the read and the write is never undone (and taken again).
    std::optional<InstitutionRecord> found;
    const bool opened = store.transaction([&]() {
        found = consumeConfirmation(store, url);
        return found && consumeSaveFlags(store, *found, false);
    });
    if (!opened)
        return std::nullopt;
    return consumeLine(*found, "opened");
}

// Answers the log line on success; otherwise nothing, with the reason in refusal if the caller
// passed one.
std::optional<QString> confirmConsumeConfirmation(
    Store &store, const QString &url, QString *refusal)
{
    // Consuming twice would take the hours twice: the confirmation is read, applied and marked
    // in one transaction, also when two workers (or the command line) serve two taps at once.
    QString reason;
    std::optional<InstitutionRecord> found;
    const bool confirmed = store.transaction([&]() {
        found = consumeConfirmation(store, url);
        if (!found) {
            reason = QStringLiteral("确认单不存在");
            return false;
        }
        // This check has to sit inside the transaction: of two taps at once, the later one sees
        // status 1 and is refused.
        if (found->data->value("status").toInt()) {
            reason = QStringLiteral("该确认单已确认");
            return false;
        }
        // The order is changed first, and the confirmation is marked only if that succeeded. A
        // failure of either makes the whole step fail.
        return consumeApply(store, *found, &reason) && consumeSaveFlags(store, *found, true);
    });
    if (!confirmed) {
        // An empty reason means that storing failed rather than that a rule refused, so the
        // student is asked to try again later.
        if (refusal)
            *refusal = reason.isEmpty() ? QStringLiteral("服务器开小差了，请稍后重试") : reason;
        return std::nullopt;
    }
    // The line uses only the purchase id, hours and fee, which confirming doesn't change, so the
    // copy read before the update will do.
    return consumeLine(*found, "confirmed");
}

void registerConsumeRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    // The handlers keep this reference after the function returns; it refers to the server's own
    // store, not to a local object.
    Store &store = server.store();
    server.route(QStringLiteral("/app/purchase/teacherList.do"), A::SignedIn,
        [](ApiRequest &r) { return consumeTeacherList(r); });
    server.route(QStringLiteral("/app/purchase/unFinishList.do"), A::SignedIn,
        [](ApiRequest &r) { return consumeOrderList(r); });
    server.route(QStringLiteral("/app/purchase/detail.do"), A::SignedIn,
        [](ApiRequest &r) { return consumeOrderDetail(r); });
    server.route(QStringLiteral("/app/purchase/createSubmitPayUrl.do"), A::SignedIn,
        [](ApiRequest &r) { return consumeCreate(r); });
    server.route(QStringLiteral("/app/purchase/checkStatus.do"), A::SignedIn,
        [&store](ApiRequest &r) { return consumeStatus(store, r); });
    // The student has no account session and a browser doesn't sign its requests, so this route is
    // public and unsigned. The token in the URL is what selects the confirmation.
    server.route(
        QStringLiteral("/pay/faceSubmitDetail"), A::Public,
        [&store](ApiRequest &r) { return consumePage(store, r); }, S::None);
}

}  // namespace platformserver
