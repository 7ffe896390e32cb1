/*
 * Takes a sign-up from the submitted form to a paid record, and serves the page that collects its
 * fee. checkSignUpCourses recomputes the posted lines and hands signUpCreate either a refusal or
 * the lines to store; signUpCreate then adds a record awaiting payment or completes a fee that was
 * collected earlier. Cash and the charge page both settle an awaiting record through
 * signUpPayOnce, which reads the status again inside its transaction before changing it. The
 * functions outside the unnamed namespaces derive a record's status and times, so that lists,
 * vouchers and this form agree on them. The shared state is the "signups" records in the store.
 */
#include "server/core/SignUpFormRoutes.h"

#include "server/core/PlatformServer.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>

namespace platformserver {

namespace {

const QString kSignUpKind = QStringLiteral("signups");
// Upper bounds for one form: units per line, discount in percent, and course lines. The discount
// is the part still paid, so 100 is the full price and 80 charges 80% of it.
constexpr qint64 kSignUpMaxCount = 999;
constexpr qint64 kSignUpMaxDiscount = 100;
constexpr qint64 kSignUpMaxLines = 100;

// A count or discount as the form sends it: an integer, or a text of digits (empty is 0).
std::optional<qint64> signUpWhole(const sys::Value &value, qint64 absent)
{
    // A missing field takes the caller's default, while an empty text gives 0 further down; the
    // two are different inputs.
    if (value.isNothing())
        return absent;
    if (value.isInt())
        return value.toInt();
    if (!value.isString())
        return std::nullopt;
    // Nine digits at most keep toLongLong far from overflow. "12" gives 12; "-1", "1.5" and " 3"
    // give nullopt, which the caller refuses.
    static const QRegularExpression digits(QStringLiteral("\\A\\d{0,9}\\z"));
    const QString text = value.toString();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.isEmpty() ? 0 : text.toLongLong();
}

// A reduction or an amount: a number or its text; an empty text is 0.
std::optional<sys::Decimal> signUpAmount(const sys::Value &value)
{
    // A missing amount is zero too, so a line without "payPrice" is accepted only when its
    // computed amount is within a cent of zero.
    if (value.isNothing() || (value.isString() && value.toString().isEmpty()))
        return sys::Decimal();
    return sys::Decimal::fromValue(value);
}

bool signUpDiffers(const sys::Decimal &a, const sys::Decimal &b)
{
    static const sys::Decimal cent = *sys::Decimal::fromString(QStringLiteral("0.01"));
    const std::optional<sys::Decimal> gap = a.subtract(b);
    return !gap || (gap->isNegative() ? gap->negated() : *gap) >= cent;
}

// Leaves the lines and the total at their defaults, so callers must test the refusal text before
// they use either.
SignUpCourseCheck signUpRefusal(const QString &text)
{
    SignUpCourseCheck check;
    check.refusal = text;
    return check;
}

}  // namespace

// Goes through the lines in order and stops at the first bad one, named in the refusal by its
// position from 1. With a list price of 200, count 2, discount 90 and reduction 10: 200 × 2 = 400,
// × 90 = 36000, ÷ 100 = 360, − 10 = 350, and the line's "payPrice" must lie less than 0.01 from
// 350.
SignUpCourseCheck checkSignUpCourses(const QByteArray &courseInfosJson, const QString &totalPrice,
    const std::function<sys::DictionaryPtr(const QString &number)> &courseByNumber)
{
    const sys::ArrayPtr sent = sys::Json::parse(courseInfosJson).array();
    if (!sent || sent->isEmpty())
        return signUpRefusal(QStringLiteral("请选择报名课程"));
    if (sent->count() > kSignUpMaxLines)
        return signUpRefusal(QStringLiteral("课程数量过多"));
    static const sys::Decimal hundred = *sys::Decimal::fromInteger(100);
    SignUpCourseCheck check;
    check.lines = sys::Array::create();
    QSet<QString> numbers;
    for (qsizetype i = 0; i < sent->count(); ++i) {
        const sys::DictionaryPtr line = sent->at(i).dictionary();
        const QString which = QStringLiteral("第%1门课程").arg(i + 1);
        if (!line)
            return signUpRefusal(which + QStringLiteral("格式错误"));
        const QString number = line->value("orgCourseNumber").toString(QString(""));
        // Calling an empty std::function would throw, so without a lookup each number simply
        // counts as unknown.
        const sys::DictionaryPtr course = courseByNumber ? courseByNumber(number) : nullptr;
        if (number.isEmpty() || !course)
            return signUpRefusal(which + QStringLiteral("不存在"));
        // A course may take one line only; several units of it belong in that line's count.
        if (numbers.contains(number))
            return signUpRefusal(which + QStringLiteral("重复"));
        numbers.insert(number);
        // A line that leaves these fields out means one unit at full price. A value that can't be
        // read gives nullopt and is refused below.
        const std::optional<qint64> count = signUpWhole(line->value("count"), 1);
        const std::optional<qint64> discount
            = signUpWhole(line->value("discount"), kSignUpMaxDiscount);
        const std::optional<sys::Decimal> reduction = signUpAmount(line->value("preferential"));
        const std::optional<sys::Decimal> sentPrice = signUpAmount(line->value("payPrice"));
        if (!count || *count > kSignUpMaxCount || !discount || *discount > kSignUpMaxDiscount
            || !reduction || reduction->isNegative() || !sentPrice)
            return signUpRefusal(which + QStringLiteral("数量、折扣或优惠有误"));
        // The institution's own list price, whatever the line says.
        const std::optional<sys::Decimal> price
            = sys::Decimal::fromValue(course->value("originPrice"));
        // Each step passes on a missing result, so an unreadable list price or an operation
        // without a result ends in the single test of the amount below.
        const std::optional<sys::Decimal> gross = price ? price->multiply(*count) : std::nullopt;
        const std::optional<sys::Decimal> discounted
            = gross ? gross->multiply(*discount) : std::nullopt;
        const std::optional<sys::Decimal> net
            = discounted ? discounted->divide(hundred) : std::nullopt;
        const std::optional<sys::Decimal> amount = net ? net->subtract(*reduction) : std::nullopt;
        // The comparison comes before the sign test, so the message about negative fees appears
        // only when the form computed the same negative amount. With a price of 50 and a reduction
        // of 60, a sent -10 gets that message and a sent 0 gets the mismatch.
        if (!amount || signUpDiffers(*amount, *sentPrice))
            return signUpRefusal(which + QStringLiteral("应收费用有误"));
        if (amount->isNegative())
            return signUpRefusal(which + QStringLiteral("应收费用不能小于0"));
        // Adds the computed amount, not the sent one, so differences under a cent in single lines
        // don't pile up in the total.
        const std::optional<sys::Decimal> total = check.total.add(*amount);
        if (!total)
            return signUpRefusal(QStringLiteral("课程总金额有误"));
        check.total = *total;
        // Starts from the form's line, so fields not overwritten here are stored as they were
        // sent. Prices are kept as exact decimal texts, count and discount as integers.
        const sys::DictionaryPtr kept = line->mutableCopy();
        kept->set(QStringLiteral("originPrice"), price->toString());
        kept->set(QStringLiteral("count"), *count);
        kept->set(QStringLiteral("discount"), *discount);
        kept->set(QStringLiteral("preferential"), reduction->toString());
        kept->set(QStringLiteral("payPrice"), amount->toString());
        kept->set(QStringLiteral("courseName"), course->value("courseName"));
        check.lines->append(kept);
    }
    // Compared with the sum of the computed amounts, under the same one-cent tolerance as a line.
    const std::optional<sys::Decimal> sentTotal = sys::Decimal::fromString(totalPrice);
    if (!sentTotal || signUpDiffers(*sentTotal, check.total))
        return signUpRefusal(QStringLiteral("课程总金额有误"));
    return check;
}

// Only a missing key means completed; a key that is present is read as it stands.
qint64 signUpStatus(const sys::DictionaryPtr &record)
{
    return record->contains(QStringLiteral("status")) ? record->value("status").toInt()
                                                      : kSignUpStatusDone;
}

qint64 signUpPaymentTime(const sys::DictionaryPtr &record)
{
    const qint64 status = signUpStatus(record);
    // Tested before "payTime" is read, so a payment time kept on an unpaid record is ignored.
    if (status == kSignUpStatusAwaitingPayment)
        return 0;
    // Zero or a negative number counts as no kept time and leads to the fallbacks.
    const qint64 kept = record->value("payTime").toInt();
    if (kept > 0)
        return kept;
    if (status == kSignUpStatusAwaitingSignUp)
        return record->value("createTime").toInt();
    // For a completed record without "payTime", a "signUpTime" of 1000 and an "updateTime" of 5000
    // give 5000. A status outside the three known ones ends here too.
    return std::max(record->value("signUpTime").toInt(), record->value("updateTime").toInt());
}

qint64 signUpShownTime(const sys::DictionaryPtr &record)
{
    switch (signUpStatus(record)) {
    case kSignUpStatusDone:
        return signUpPaymentTime(record);
    case kSignUpStatusAwaitingPayment:
        return record->value("signUpTime").toInt();
    case kSignUpStatusAwaitingSignUp:
        return record->value("createTime").toInt();
    // An unknown status shows 0, which puts its row below those with a real time in a list sorted
    // latest first.
    default:
        return 0;
    }
}

sys::DictionaryPtr signUpAnswer(const sys::DictionaryPtr &record)
{
    // The times are overwritten in a copy, so the record passed in keeps the student's own sign-up
    // time and can still be saved.
    const sys::DictionaryPtr answer = record->mutableCopy();
    const qint64 paid = signUpPaymentTime(record);
    // An unpaid record gives 0 here and its answer gets no payment time.
    if (paid > 0)
        answer->set(QStringLiteral("payTime"), paid);
    // A completed record with "signUpTime" 1000 and "payTime" 5000 answers 5000 in all three
    // fields. A fee still awaiting its form only gains "payTime".
    if (paid > 0 && signUpStatus(record) == kSignUpStatusDone) {
        answer->set(QStringLiteral("signUpTime"), paid);
        answer->set(QStringLiteral("updateTime"), paid);
    }
    return answer;
}

namespace {

// Looks in "courses" first, so a number present in both kinds resolves to that record. Null when
// neither has it.
sys::DictionaryPtr signUpCourseByNumber(const ApiRequest &r, const QString &number)
{
    for (const char *kind : {"courses", "signup_courses"}) {
        if (auto course = r.data.recordWhere(
                QString::fromLatin1(kind), QStringLiteral("orgCourseNumber"), sys::Value(number)))
            return course;
    }
    return nullptr;
}

// A new sign-up's number: the day and the record's id, which the store never gives twice (the
// clock alone repeats on workers serving two forms in one millisecond).
QString signUpNewNumber(const char *prefix, qint64 id)
{
    // Prefix "SP" and id 42 on 5 March 2024 give "SP2024030500000042". The day is the UTC one,
    // which can differ from the local date. Eight is a minimum width: a longer id is written in
    // full, not cut.
    return QString::fromLatin1(prefix)
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0'));
}

// Changes the record in place and leaves saving to the caller. The total isn't touched here: a new
// record gets it when it is built, and a collected fee keeps the amount that was received.
void signUpFillStudent(const sys::DictionaryPtr &record, const QString &name, const QString &mobile,
    const SignUpCourseCheck &check, qint64 now)
{
    record->set(QStringLiteral("studentName"), name);
    record->set(QStringLiteral("studentMobile"), mobile);
    record->set(QStringLiteral("courseInfos"), check.lines);
    record->set(QStringLiteral("updateTime"), now);
}

// Shared ending of both ways to sign up. Needs an accepted check, because it reads the lines,
// which a refusal doesn't fill.
ApiReply signUpCreated(const sys::DictionaryPtr &record, const SignUpCourseCheck &check)
{
    serverLog(QStringLiteral("sign-up %1: %2 courses, ￥%3")
                  .arg(record->value("signupPurchaseId").toString())
                  .arg(check.lines->count())
                  .arg(check.total.toFixed(2)));
    return ApiReply::ok(signUpAnswer(record));
}

// A new sign-up whose fee is still to be taken.
ApiReply signUpAwaitingPaymentCreate(const ApiRequest &r, const QString &name,
    const QString &mobile, const SignUpCourseCheck &check, qint64 now)
{
    const sys::DictionaryPtr fresh = sys::Dictionary::create({
        {"status", kSignUpStatusAwaitingPayment},
        {"totalPrice", check.total.toString()},
        {"signUpTime", now},
    });
    signUpFillStudent(fresh, name, mobile, check, now);
    // Both numbers are built from the record's id, which exists only once the store has assigned
    // it, so they are set in the callback. They share day and id and differ in their prefix.
    const qint64 id
        = r.data.addRecord(kSignUpKind, fresh, [](qint64 id, const sys::DictionaryPtr &stored) {
              stored->set(QStringLiteral("signupPurchaseId"), signUpNewNumber("SP", id));
              stored->set(QStringLiteral("tradeNo"), signUpNewNumber("T", id));
          });
    // Read back by id, so the answer is built from the stored record with its numbers. A failed
    // add and a record that can't be read back give the same error.
    const sys::DictionaryPtr record = id > 0 ? r.data.record(kSignUpKind, id) : nullptr;
    if (!record)
        return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    return signUpCreated(record, check);
}

// Checks name, mobile and courses before anything is written, then branches on the fee's id:
// without one it adds a record awaiting payment, with one it completes that fee's record.
ApiReply signUpCreate(ApiRequest &r)
{
    const QString name = r.text("studentName").trimmed();
    const QString mobile = r.text("studentMobile").trimmed();
    // The limit applies after trimming and counts UTF-16 units, so a character outside the basic
    // plane counts as two.
    if (name.isEmpty() || name.size() > 10)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入学生姓名"));
    static const QRegularExpression mobilePattern(QStringLiteral("\\A\\d{11}\\z"));
    if (!mobilePattern.match(mobile).hasMatch())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("手机号输入错误"));
    const SignUpCourseCheck check
        = checkSignUpCourses(r.text("courseInfos").toUtf8(), r.text("totalPrice"),
            [&r](const QString &number) { return signUpCourseByNumber(r, number); });
    if (!check.refusal.isEmpty())
        return ApiReply::error(kCodeBadRequest, check.refusal);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The form sends the collected fee's id as a one-element list.
    const QString paidId = r.text("signupPurchaseId[]").trimmed();
    if (paidId.isEmpty())
        return signUpAwaitingPaymentCreate(r, name, mobile, check, now);
    // The fee is read, checked and given its sign-up in one transaction: of two forms sent for
    // one fee at once, one signs up and the other reads the fee taken.
    QString refusal;
    // Set inside the transaction and read after it. The refusal text tells a deliberate no from a
    // failed save, since both return false.
    sys::DictionaryPtr record;
    const bool kept = r.data.store().transaction([&]() {
        const sys::DictionaryPtr found
            = r.data.recordWhere(kSignUpKind, QStringLiteral("signupPurchaseId"), paidId);
        // Only a fee awaiting its form passes: an unknown id, an unpaid sign-up and a fee already
        // used get the same refusal.
        if (!found || found->value("status").toInt() != kSignUpStatusAwaitingSignUp) {
            refusal = QStringLiteral("该收费记录不能办理报名");
            return false;
        }
        const std::optional<sys::Decimal> received
            = sys::Decimal::fromValue(found->value("totalPrice"));
        // The courses chosen now must cost what was collected then, to within a cent; a received
        // 350 doesn't cover lines adding up to 360.
        if (!received || signUpDiffers(*received, check.total)) {
            refusal = QStringLiteral("课程总金额必须和已收费用一致");
            return false;
        }
        // The payment time is worked out from the untouched original. Once the status is
        // completed, a record without "payTime" would fall back to its sign-up or update time
        // instead of "createTime".
        record = found->mutableCopy();
        // The fee was taken before the form: its time stays the payment's, and the student
        // signs up now.
        record->set(QStringLiteral("payTime"), signUpPaymentTime(found));
        // Reached when the fee has neither a kept payment time nor a creation time.
        if (record->value("payTime").toInt() <= 0)
            record->set(QStringLiteral("payTime"), now);
        record->set(QStringLiteral("status"), kSignUpStatusDone);
        // A sign-up time already on the record is kept.
        if (record->value("signUpTime").toInt() <= 0)
            record->set(QStringLiteral("signUpTime"), now);
        signUpFillStudent(record, name, mobile, check, now);
        return r.data.saveRecord(kSignUpKind, record->value("id").toInt(), record);
    });
    // The refusal is tested first; a false result without one means the save or the transaction
    // failed.
    if (!refusal.isEmpty())
        return ApiReply::error(kCodeBadRequest, refusal);
    if (!kept)
        return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    return signUpCreated(record, check);
}

// The sign-up awaiting payment under the form's "signupPurchaseId"; a refusal otherwise.
sys::DictionaryPtr signUpAwaitingPayment(const ApiRequest &r, const QString &id, QString *refusal)
{
    // An empty id skips the lookup and reads as not found.
    const sys::DictionaryPtr found = id.isEmpty()
        ? nullptr
        : r.data.recordWhere(kSignUpKind, QStringLiteral("signupPurchaseId"), id);
    if (!found)
        *refusal = QStringLiteral("报名记录不存在");
    else if (found->value("status").toInt() != kSignUpStatusAwaitingPayment)
        *refusal = QStringLiteral("该报名已付款");
    // Decides by the text, so the caller's string must be empty on entry; an old message in it
    // would turn a payable record into a null.
    return refusal->isEmpty() ? found : nullptr;
}

// Doesn't check the status itself. Call it in the transaction that found the record awaiting
// payment, as signUpPayOnce does, or a second charge could overwrite the first one's type and
// time.
bool signUpMarkPaid(const ApiRequest &r, const sys::DictionaryPtr &found, const QString &payType)
{
    const sys::DictionaryPtr paid = found->mutableCopy();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    paid->set(QStringLiteral("status"), kSignUpStatusDone);
    // The payment's number, which the voucher and the records show from now on.
    if (paid->value("tradeNo").toString(QString("")).isEmpty())
        paid->set(QStringLiteral("tradeNo"), signUpNewNumber("T", found->value("id").toInt()));
    paid->set(QStringLiteral("payTypeStr"), payType);
    // Beside the student's own sign-up time, which stays as it was.
    paid->set(QStringLiteral("payTime"), now);
    paid->set(QStringLiteral("updateTime"), now);
    return r.data.saveRecord(kSignUpKind, found->value("id").toInt(), paid);
}

// Refused means the record can't be paid and a reason is given; Failed means the save or the
// transaction didn't go through.
enum class SignUpPayment { Paid, Refused, Failed };

// Reads the sign-up awaiting payment and marks it paid in one transaction: of two charges of
// one sign-up at once, one pays and the other reads it paid ("该报名已付款"), as a second
// charge after the first does. The reason of a refusal in `refusal`.
SignUpPayment signUpPayOnce(
    const ApiRequest &r, const QString &id, const QString &payType, QString *refusal)
{
    // Starts as Failed, so the early return after an unsuccessful save needs no assignment.
    SignUpPayment outcome = SignUpPayment::Failed;
    const bool kept = r.data.store().transaction([&]() {
        const sys::DictionaryPtr found = signUpAwaitingPayment(r, id, refusal);
        if (!found) {
            outcome = SignUpPayment::Refused;
            return false;
        }
        if (!signUpMarkPaid(r, found, payType))
            return false;
        outcome = SignUpPayment::Paid;
        return true;
    });
    // The callback can finish with Paid while the transaction as a whole still reports false; that
    // payment wasn't kept and must not be shown as made.
    return outcome == SignUpPayment::Paid && !kept ? SignUpPayment::Failed : outcome;
}

ApiReply signUpPayByCash(ApiRequest &r)
{
    QString refusal;
    switch (
        signUpPayOnce(r, r.text("signupPurchaseId").trimmed(), QStringLiteral("现金"), &refusal)) {
    case SignUpPayment::Paid:
        return ApiReply::ok();
    case SignUpPayment::Refused:
        return ApiReply::error(kCodeBadRequest, refusal);
    case SignUpPayment::Failed:
        break;
    }
    return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
}

// Changes nothing on the record, so the message can be asked for again as long as the sign-up is
// unpaid.
ApiReply signUpSendSms(ApiRequest &r)
{
    const QString mobile = r.text("mobile");
    static const QRegularExpression mobilePattern(QStringLiteral("\\A1\\d{10}\\z"));
    if (!mobilePattern.match(mobile).hasMatch())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入正确的手机号"));
    QString refusal;
    const sys::DictionaryPtr found
        = signUpAwaitingPayment(r, r.text("signupPurchaseId").trimmed(), &refusal);
    if (!found)
        return ApiReply::error(kCodeBadRequest, refusal);
    // An unreadable total is written as 0.00. In the message below, arg gets its texts in one call
    // and fills the places in a single pass, so percent signs in the encoded id aren't taken for
    // places, and both uses of %2 get the amount.
    const QString amount
        = sys::Decimal::fromValue(found->value("totalPrice")).value_or(sys::Decimal()).toFixed(2);
    // No SMS gateway here: the message goes to the server's log.
    serverLog(QStringLiteral("SMS to %1: 您的报名费用￥%2，请点击链接完成支付 %3/pay/quickCharge?"
                             "&amount=%2&purchase_id=%4")
                  .arg(mobile, amount, r.baseUrl,
                      QString::fromLatin1(
                          QUrl::toPercentEncoding(found->value("signupPurchaseId").toString()))));
    return ApiReply::ok();
}

// A sign-up awaiting payment shows its payment number before it is paid: the number is given
// when the charge page first opens (as a payment gives it) and kept.
sys::DictionaryPtr signUpWithPaymentNumber(const ApiRequest &r, const sys::DictionaryPtr &found)
{
    if (!found->value("tradeNo").toString(QString("")).isEmpty())
        return found;
    const qint64 id = found->value("id").toInt();
    sys::DictionaryPtr stored;
    // Read again inside the transaction: a charge beside this page may have given it meanwhile.
    r.data.store().transaction([&]() {
        stored = r.data.record(kSignUpKind, id);
        // Nothing to write: the record is gone or has its number already.
        if (!stored || !stored->value("tradeNo").toString(QString("")).isEmpty())
            return true;
        const sys::DictionaryPtr number
            = sys::Dictionary::create({{"tradeNo", signUpNewNumber("T", id)}});
        if (!r.data.updateRecord(kSignUpKind, id, number))
            return false;
        // Read once more so that the caller gets the record with its new number.
        stored = r.data.record(kSignUpKind, id);
        return true;
    });
    // If the record couldn't be read, the page goes on with the one it had, and the payment number
    // stays blank.
    return stored ? stored : found;
}

// The quick-charge page (POS terminal or WeChat scan, here one button): the amount and the
// numbers; "完成收款" marks the sign-up paid and tells the app through its page bridge.
ApiReply signUpQuickChargePage(ApiRequest &r)
{
    const QString title = QStringLiteral("当面收款");
    // The name of the parameter in the text message's link; the other calls use
    // "signupPurchaseId".
    const QString id = r.text("purchase_id").trimmed();
    // Looked up whatever its status, because a sign-up already paid shows the collected state
    // instead of an error.
    sys::DictionaryPtr found = id.isEmpty()
        ? nullptr
        : r.data.recordWhere(kSignUpKind, QStringLiteral("signupPurchaseId"), id);
    if (!found)
        return platformPage(title, QStringLiteral("<p class='empty'>报名记录不存在</p>"));
    found = signUpWithPaymentNumber(r, found);
    // The amount shown is the record's total; the "amount" in the link isn't read.
    const sys::Decimal total
        = sys::Decimal::fromValue(found->value("totalPrice")).value_or(sys::Decimal());
    const QString student = found->value("studentName").toString(QString(""));
    // The outer arg takes both texts in one call, so a "%1" or "%2" inside a student's name stays
    // plain text.
    QString body = QStringLiteral("<div class='card'><p>收款金额</p><b>￥%1</b>%2</div>")
                       .arg(total.toFixed(2),
                           student.isEmpty()
                               ? QString()
                               : QStringLiteral("<p>学生：%1</p>").arg(student.toHtmlEscaped()))
        + platformPageRows({{QStringLiteral("报名编号："), id},
            {QStringLiteral("缴费单号："), found->value("tradeNo").toString(QString(""))}});
    // Only a posted form with finish=1 collects the fee; opening the link leaves the status alone.
    const bool finish = r.http && r.http->method == "POST" && r.text("finish") == u"1";
    // A sign-up paid meanwhile (by this page sent twice, or in cash) reads as collected.
    QString refusal;
    if (finish && found->value("status").toInt() == kSignUpStatusAwaitingPayment
        && signUpPayOnce(r, id, QStringLiteral("当面收款"), &refusal) == SignUpPayment::Failed)
        return platformPage(
            title, body + QStringLiteral("<p class='empty'>保存失败，请稍后重试</p>"));
    // The record was read before the charge and still says awaiting payment, so after a payment
    // made here it is the finish flag that leads to this branch.
    if (finish || found->value("status").toInt() != kSignUpStatusAwaitingPayment) {
        // The payload is JSON inside a script: "<" is escaped so no text can close the tag.
        const QByteArray payload = sys::Json::serialize(
            sys::Value(sys::Dictionary::create(
                {{"signupPurchaseId", id}, {"receivedMoney", total.toString()}})))
                                       .replace("<", "\\u003c");
        // Loading a hidden frame with the courier address hands the event to the app. The script
        // is part of the page for each paid sign-up, so reopening it sends the event again with a
        // new id.
        body += QStringLiteral(
            "<p class='done'>收款完成</p><script>(function(){var "
            "f=document.createElement('iframe');"
            "f.style.display='none';f.src='courier://event/finishCharge?'+encodeURIComponent("
            "JSON.stringify({id:Date.now(),type:'finishCharge',payload:%1}));"
            "document.body.appendChild(f);})();</script>")
                    .arg(QString::fromUtf8(payload));
    } else {
        // The form has no action, so the browser posts to the page's own address, whose query
        // still carries "purchase_id".
        body += QStringLiteral("<form method='post' class='bar'>"
                               "<input type='hidden' name='finish' value='1'>"
                               "<button type='submit' class='main'>完成收款</button></form>");
    }
    return platformPage(title, body);
}

}  // namespace

void registerSignUpFormRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/app/baoming/signup.do"), A::SignedIn,
        [](ApiRequest &r) { return signUpCreate(r); });
    server.route(QStringLiteral("/app/baoming/payByCash.do"), A::SignedIn,
        [](ApiRequest &r) { return signUpPayByCash(r); });
    server.route(QStringLiteral("/app/baoming/sendSms.do"), A::SignedIn,
        [](ApiRequest &r) { return signUpSendSms(r); });
    // The one route here with page access and no signing: it is opened from a link that carries
    // just an amount and a purchase id.
    server.route(
        QStringLiteral("/pay/quickCharge"), A::Page,
        [](ApiRequest &r) { return signUpQuickChargePage(r); }, S::None);
}

}  // namespace platformserver
