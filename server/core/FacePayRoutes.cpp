// The one-to-one charge: the institution's teachers and their courses with prices per lesson
// way, the fee limit, payment pages made for one charge, the payers who open and pay them, and
// the finance check of the institution's pay password. Fees are compared as exact decimals.
#include "server/core/FacePayRoutes.h"

#include "server/core/OrderInfoRoutes.h"
#include "server/core/PayPassword.h"
#include "server/core/PlatformServer.h"
#include "server/core/Wallet.h"

#include "sys/Crypto.h"
#include "sys/Decimal.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>

namespace platformserver {

namespace {

// One record per charge, with its payers kept as an array inside it, so a change to one payer
// rewrites the whole charge record.
const QString kFacePayOrders = QStringLiteral("face_pay_orders");
const QString kFacePayCourses = QStringLiteral("face_pay_courses");
const QString kFacePayThresholdKey = QStringLiteral("purchaseThreshold");
// The same words serve as the keys of a course's price dictionary, so facePayCreate can check a
// lesson way against both.
const QStringList kFacePayLessonWays = {QStringLiteral("discuss"), QStringLiteral("online"),
    QStringLiteral("student"), QStringLiteral("teacher")};

// A kept limit counts only when it is above zero: 500 stays 500, while 0 or a negative one gives
// way to the default of 1000.
qint64 facePayThreshold(const InstitutionData &data)
{
    const qint64 kept = data.setting(kFacePayThresholdKey).toInt();
    return kept > 0 ? kept : kFacePayDefaultThreshold;
}

// Ids arrive as text. Text that is not a whole number, such as "" or "12a", gives nullptr without
// asking the records, just as an unknown id does.
sys::DictionaryPtr facePayTeacher(const ApiRequest &r, const QString &teacherId)
{
    bool numeric = false;
    const qint64 id = teacherId.toLongLong(&numeric);
    return numeric ? r.data.record(QStringLiteral("teachers"), id) : nullptr;
}

// Teacher ids are compared as text. The price is left out when the course has none, and
// facePayCreate relies on that difference: a missing price puts no further limit on the lesson
// way.
sys::ArrayPtr facePayCoursesOf(const ApiRequest &r, const QString &teacherId)
{
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &c : r.data.recordsAfter(kFacePayCourses)) {
        if (c->value("teacherId").toString() != teacherId)
            continue;
        const sys::DictionaryPtr course = sys::Dictionary::create(
            {{"name", c->value("name")}, {"course_id", c->value("course_id")}});
        if (c->contains(QStringLiteral("price")))
            course->set(QStringLiteral("price"), c->value("price"));
        list->append(course);
    }
    return list;
}

// The charge's token out of a payment URL ("…/pay/order?no=12&token=<hex>").
QString facePayToken(const QString &url)
{
    // The anchors make the whole value count: \z, unlike $, refuses a trailing line break. The
    // length matches the 16 random bytes that facePayCreate writes as 32 lower-case hex digits, so
    // the two must change together.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    const qsizetype mark = url.indexOf(u'?');
    if (mark < 0)
        return QString();
    // Just the part after the first "?" is parsed, so a URL with the "orbilo-base:" marker and one
    // with a real address give the same token.
    const QString token = QUrlQuery(url.mid(mark + 1)).queryItemValue(QStringLiteral("token"));
    return hex.match(token).hasMatch() ? token : QString();
}

// The charge is found by its token alone, whichever institution it belongs to; the "no" in the URL
// plays no part. A caller that serves one institution must compare `institution` itself, as
// facePayStatus does.
std::optional<InstitutionRecord> facePayOrder(Store &store, const QString &url)
{
    const QString token = facePayToken(url);
    if (token.isEmpty())
        return std::nullopt;
    return store.anyRecordWhere(kFacePayOrders, QStringLiteral("token"), token);
}

// Callers get a list of their own to append to, empty when the charge has none; nothing is kept
// until facePaySavePayers writes it back.
sys::ArrayPtr facePayPayers(const sys::DictionaryPtr &order)
{
    const sys::ArrayPtr kept = order->value("payers").array();
    return kept ? kept->mutableCopy() : sys::Array::create();
}

// The name comes from the list's length: after two payers the next is 学员3. Payers are not removed
// in this code, so names don't repeat. A false "status" means still paying.
sys::DictionaryPtr facePayNewPayer(const sys::ArrayPtr &payers)
{
    return sys::Dictionary::create(
        {{"user_name", QStringLiteral("学员%1").arg(payers->count() + 1)},
            {"user_avatar_url", QString("")}, {"status", false}, {"comment_flag", false}});
}

// Writes the record back whole, built from `found` with the payers exchanged, and to the
// institution that owns the charge, which need not be that of the request.
bool facePaySavePayers(Store &store, const InstitutionRecord &found, const sys::ArrayPtr &payers)
{
    const sys::DictionaryPtr updated = found.data->mutableCopy();
    updated->set(QStringLiteral("payers"), payers);
    return store.saveRecord(
        found.institution, kFacePayOrders, found.data->value("id").toInt(), updated);
}

// Nothing is stored until all checks have passed, and the first one that fails decides the message
// the app gets.
ApiReply facePayCreate(ApiRequest &r)
{
    const QString teacherId = r.text("teacher_user_id");
    const QString courseId = r.text("course_id");
    const QString lessonWay = r.text("lesson_way");
    if (!facePayTeacher(r, teacherId))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("老师不存在"));
    sys::DictionaryPtr course;
    // The course is sought among this teacher's own, so another teacher's course id fails like an
    // unknown one. The loop runs to the end: of two courses with the same id the later wins.
    const sys::ArrayPtr courses = facePayCoursesOf(r, teacherId);
    for (const sys::Value &c : courses->items()) {
        if (c["course_id"].toString() == courseId)
            course = c.dictionary();
    }
    if (!course)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("课程不存在"));
    const sys::DictionaryPtr prices = course->value("price").dictionary();
    // A course with prices can be charged just for the ways it has a price for; a course without
    // them takes any of the four.
    if (!kFacePayLessonWays.contains(lessonWay) || (prices && !prices->contains(lessonWay)))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("上课方式不存在"));
    const std::optional<sys::Decimal> hours = sys::Decimal::fromString(r.text("hours"));
    // Zero is refused and 24 is the highest value taken: 1.5 passes, 24.5 does not.
    if (!hours || *hours <= sys::Decimal() || *hours > *sys::Decimal::fromInteger(24))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("课时数错误"));
    const std::optional<sys::Decimal> fee = sys::Decimal::fromString(r.text("pay_money"));
    if (!fee || *fee <= sys::Decimal())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("学费不能为0"));
    const qint64 threshold = facePayThreshold(r.data);
    // The limit itself is still allowed: with 1000, a fee of 1000 passes and 1000.01 is refused.
    if (*fee > *sys::Decimal::fromInteger(threshold))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("学费最大限额为%1").arg(threshold));
    const QString token = QString::fromLatin1(sys::Crypto::randomBytes(16).toHex());
    // The names are copied into the charge, so the payment page and the income line read them from
    // there without looking up the teacher or course again. Hours and fee are kept as decimal text
    // to stay exact.
    const qint64 id = r.data.addRecord(kFacePayOrders,
        sys::Dictionary::create({{"token", token}, {"teacherId", teacherId},
            {"teacherName", facePayTeacher(r, teacherId)->value("teacherName")},
            {"courseId", courseId}, {"courseName", course->value("name")}, {"lessonWay", lessonWay},
            {"hours", hours->toString()}, {"payMoney", fee->toString()},
            {"payers", sys::Array::create()},
            {"time", double(QDateTime::currentMSecsSinceEpoch())}}));
    if (!id)
        return ApiReply::error(kCodeServerError, QStringLiteral("生成二维码失败"));
    // For `orbilo-platform pay-order`: the URL is the one the QR code carries anyway.
    serverLog(QStringLiteral("one-to-one charge %1: %2/pay/order?no=%1&token=%3")
                  .arg(id)
                  .arg(r.baseUrl, token));
    // The marker becomes this run's address in the reply; the page reads the URL back whole.
    return ApiReply::ok(sys::Dictionary::create(
        {{"url", QStringLiteral("orbilo-base:/pay/order?no=%1&token=%2").arg(id).arg(token)}}));
}

ApiReply facePayStatus(Store &store, ApiRequest &r)
{
    const std::optional<InstitutionRecord> found = facePayOrder(store, r.text("url"));
    // Another institution's charge is no more visible than a missing one.
    if (!found || found->institution != r.data.id())
        return ApiReply::error(kCodeNotFound, QStringLiteral("订单不存在"));
    // Payers go out with whatever fields they are stored with, so a field added to a payer also
    // reaches the app.
    return ApiReply::ok(sys::Dictionary::create({{"list", facePayPayers(found->data)}}));
}

// The finance check asks the institution's one pay password, the payment host's, with the same
// count of wrong tries.
ApiReply facePayValidatePassword(Store &store, ApiRequest &r)
{
    const PayPasswordCheck check = checkPayPassword(store, *r.account, r.text("password"));
    if (!check.isRight())
        return ApiReply::error(kCodeBadRequest, check.message());
    // A wrong password has returned by now, so only a right one is passed on, tied to this account
    // and the token of this request.
    orderInfoPasswordPassed(store, r.account->id, r.text("auth_token"));
    return ApiReply::ok();
}

// The charge as the student sees it: the teacher, the course and its hours, the fee.
QString facePayPageText(const sys::DictionaryPtr &order, const QString &body)
{
    // A stored "100" is shown as 100.00, and text that cannot be read as a decimal as 0.00.
    const QString fee = sys::Decimal::fromString(order->value("payMoney").toString())
                            .value_or(sys::Decimal())
                            .toFixed(2);
    // The stored texts are escaped, but `body` goes in as markup and must not carry unescaped
    // input. One arg() call fills all the places at once; with chained calls a "%4" inside a
    // course name would be taken for a place to fill.
    return QStringLiteral("<div class='card'><p>%1</p><b>￥%2</b><p>%3 · %4小时</p></div>%5")
        .arg(order->value("teacherName").toString().toHtmlEscaped(), fee,
            order->value("courseName").toString().toHtmlEscaped(),
            order->value("hours").toString().toHtmlEscaped(), body);
}

// The student's page: the charge and a pay button. The payment URL follows "url=" as it was
// put into the QR code, unescaped, so it is read from the raw target, not as one query item.
ApiReply facePayPage(Store &store, ApiRequest &r)
{
    const QByteArray target = r.http ? r.http->rawTarget : QByteArray();
    // All that follows "?url=" belongs to the payment URL, its own "&token=" included, so "url"
    // has to be the first parameter. Without it, or without an HTTP request, the URL stays empty
    // and the page answers 404.
    const qsizetype at = target.indexOf("?url=");
    const QString url = at < 0
        ? QString()
        : QString::fromUtf8(QByteArray::fromPercentEncoding(target.mid(at + 5)));
    const std::optional<InstitutionRecord> found = facePayOrder(store, url);
    const QString title = QStringLiteral("一对一收费");
    if (!found) {
        ApiReply missing = platformPage(title, QStringLiteral("<p class='empty'>订单不存在</p>"));
        missing.status = 404;
        return missing;
    }
    QString body;
    // Paying takes a POST with pay=1, which the form below sends; merely opening the page does not
    // pay.
    if (r.http && r.http->method == "POST" && r.text("pay") == QLatin1String("1")) {
        payFacePayOrder(store, url, false);
        body = QStringLiteral("<p class='done'>支付成功</p>");
    } else {
        // Opening the page makes one payer "paying" until someone pays.
        const sys::ArrayPtr payers = facePayPayers(found->data);
        bool paying = false;
        for (const sys::Value &p : payers->items())
            paying = paying || !p["status"].toBool();
        // Opening the page again while 学员1 is still paying adds nobody; once 学员1 has paid, the
        // next opening adds 学员2.
        if (!paying) {
            payers->append(facePayNewPayer(payers));
            facePaySavePayers(store, *found, payers);
        }
        body = QStringLiteral("<form method='post' class='bar'>"
                              "<input type='hidden' name='pay' value='1'>"
                              "<button type='submit' class='main'>支付</button></form>");
    }
    // `found` was read before any payment, which does no harm here: the text uses the teacher,
    // course, hours and fee, and a payment changes none of them.
    return platformPage(title, facePayPageText(found->data, body));
}

// A student's payment is the institution's income still held by the platform until the lessons
// are given: a trade line "待结算" of the charge's teacher, which the wallet counts as expected
// income and lists among its trade records.
bool facePayRecordIncome(
    const InstitutionData &data, const sys::DictionaryPtr &order, const sys::DictionaryPtr &payer)
{
    const std::optional<sys::Decimal> fee = sys::Decimal::fromValue(order->value("payMoney"));
    // False here makes the transaction in payFacePayOrder fail, so the payer is not left paid
    // without an income line.
    if (!fee || fee->isNegative())
        return false;
    const QString money = walletMoneyText(*fee);
    // Each payment gets its own row, but those of one charge share a purchase id: both payers of
    // charge 12 have "FP12" and differ by the payer's name in "op_info_original".
    const qint64 rowId = data.addRecord(kWalletTransactionKind,
        sys::Dictionary::create({
            {"list", QStringLiteral("trade")},
            {"teacher_id", order->value("teacherId").toString().toLongLong()},
            {"create_time",
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"op_type", QStringLiteral("1")},
            {"op_type_name", QStringLiteral("学费收入")},
            {"op_money", QStringLiteral("+") + money},
            {"op_desc", QStringLiteral("+")},
            {"op_info", QStringLiteral("face_pay_income")},
            {"op_info_original",
                QStringLiteral("%1 · %2").arg(
                    order->value("courseName").toString(), payer->value("user_name").toString())},
            {"purchase_id", QStringLiteral("FP%1").arg(order->value("id").toInt())},
            {"income", money},
            {"cost", QStringLiteral("0.00")},
            {"settlement", QStringLiteral("待结算")},
            {"op_status_color", QStringLiteral("#FF9100")},
        }));
    return rowId > 0;
}

}  // namespace

// With 学员1 paid and 学员2 still paying, a plain call makes 学员2 pay. A call with `review` marks 学员1
// as reviewed and books no income; if 学员1 has a review already, it adds 学员3, who pays and reviews
// at once, and 学员2 goes on paying.
std::optional<QString> payFacePayOrder(Store &store, const QString &url, bool review)
{
    // Two students paying at once must not both take the one payer still paying, and a
    // payment without its income line would never reach the wallet: the payers are read,
    // changed and stored with the income line in one transaction.
    QString line;
    const bool done = store.transaction([&]() {
        // The charge is read inside the transaction; payers read before it could be out of date by
        // the time they are saved.
        const std::optional<InstitutionRecord> found = facePayOrder(store, url);
        if (!found)
            return false;
        const sys::ArrayPtr payers = facePayPayers(found->data);
        sys::DictionaryPtr payer;
        for (qsizetype i = 0; i < payers->count() && !payer; ++i) {
            const sys::DictionaryPtr p = payers->at(i).dictionary();
            const bool wanted = review
                ? p->value("status").toBool() && !p->value("comment_flag").toBool()
                : !p->value("status").toBool();
            if (wanted) {
                // The payer is copied because the entry still belongs to the record just read. The
                // copy takes its place in the list first, and the changes below reach the list
                // through the shared pointer.
                payer = p->mutableCopy();
                payers->replace(i, payer);
            }
        }
        if (!payer) {
            payer = facePayNewPayer(payers);
            payers->append(payer);
        }
        // Must be read before "status" is set below; afterwards a new payment would look like an
        // old one and get neither a time nor an income line.
        const bool paysNow = !payer->value("status").toBool();
        if (paysNow)
            payer->set(QStringLiteral("pay_time"), QDateTime::currentMSecsSinceEpoch());
        payer->set(QStringLiteral("status"), true);
        if (review)
            payer->set(QStringLiteral("comment_flag"), true);
        if (!facePaySavePayers(store, *found, payers))
            return false;
        // The income goes to the institution that owns the charge. A payer who was already paid
        // and now just adds a review is skipped, so a fee is booked once per payer.
        if (paysNow && !facePayRecordIncome(store.of(found->institution), found->data, payer))
            return false;
        line = QStringLiteral("%1 %2 the charge of ￥%3")
                   .arg(payer->value("user_name").toString(), review ? "paid and reviewed" : "paid",
                       found->data->value("payMoney").toString());
        return true;
    });
    if (!done)
        return std::nullopt;
    return line;
}

PaidCharges paidFacePayCharges(const InstitutionData &data, qint64 sinceMs)
{
    PaidCharges paid;
    for (const sys::DictionaryPtr &order : data.recordsAfter(kFacePayOrders)) {
        // The fee is per student, not shared: a charge of 100 with two paid payers and one still
        // paying adds 2 orders and 200. A charge whose fee cannot be read adds nothing.
        const std::optional<sys::Decimal> fee = sys::Decimal::fromValue(order->value("payMoney"));
        if (!fee)
            continue;
        const sys::ArrayPtr payers = facePayPayers(order);
        for (const sys::Value &payer : payers->items()) {
            // A payment kept without its time counts from when the charge was made.
            const qint64 paidAtMs = payer["pay_time"].toInt(order->value("time").toInt(0));
            // A payment made exactly at `sinceMs` still counts.
            if (!payer["status"].toBool() || paidAtMs < sinceMs)
                continue;
            // When the sum cannot be formed, the payer is left out of the income and the count
            // alike, so the two figures keep describing the same payments.
            const std::optional<sys::Decimal> sum = paid.income.add(*fee);
            if (!sum)
                continue;
            paid.income = *sum;
            ++paid.orders;
        }
    }
    return paid;
}

void registerFacePayRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    // The handlers below hold this store by reference, so it must live as long as the routes do.
    Store &store = server.store();
    server.route(QStringLiteral("/app/purchase/allTeacherList.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::ArrayPtr list = sys::Array::create();
        for (const sys::DictionaryPtr &t : r.data.recordsAfter(QStringLiteral("teachers"))) {
            // The id goes out as text and comes back as "teacher_user_id", which facePayTeacher
            // turns into a number again.
            list->append(sys::Dictionary::create(
                {{"teacher_user_id", QString::number(t->value("id").toInt())},
                    {"teacher_user_name", t->value("teacherName")},
                    {"teacher_avatar_url", t->value("avatar")}}));
        }
        return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
    });
    server.route(QStringLiteral("/app/purchase/moneyThreshold.do"), A::SignedIn, [](ApiRequest &r) {
        return ApiReply::ok(sys::Dictionary::create({{"money", facePayThreshold(r.data)}}));
    });
    server.route(
        QStringLiteral("/app/purchase/getTeacherCourse.do"), A::SignedIn, [](ApiRequest &r) {
            const QString teacherId = r.text("teacher_user_id");
            if (!facePayTeacher(r, teacherId))
                return ApiReply::error(kCodeBadRequest, QStringLiteral("老师不存在"));
            return ApiReply::ok(
                sys::Dictionary::create({{"list", facePayCoursesOf(r, teacherId)}}));
        });
    server.route(QStringLiteral("/app/purchase/createPayUrl.do"), A::SignedIn,
        [](ApiRequest &r) { return facePayCreate(r); });
    server.route(QStringLiteral("/app/purchase/checkPayStatus.do"), A::SignedIn,
        [&store](ApiRequest &r) { return facePayStatus(store, r); });
    server.route(QStringLiteral("/app/finance/validatePayPwd.do"), A::SignedIn,
        [&store](ApiRequest &r) { return facePayValidatePassword(store, r); });
    server.route(QStringLiteral("/app/baoming/getH5Pay.do"), A::SignedIn, [](ApiRequest &) {
        return ApiReply::ok(sys::Dictionary::create(
            {{"url", QStringLiteral("orbilo-base:/pay/quickCharge?")}, {"isShow", true}}));
    });
    // Open to callers who are not signed in and without a signature, since a student comes here
    // from the QR code; the token in the URL decides which charge is shown.
    server.route(
        QStringLiteral("/pay/facePayDetail"), A::Public,
        [&store](ApiRequest &r) { return facePayPage(store, r); }, S::None);
}

}  // namespace platformserver
