/*
 * Keeps the unfinished payments as an array in the user's defaults suite and settles them by
 * asking the server for each order's state. Changes go through a fresh read with records and a
 * whole rewrite with write, so the stored array is the one true copy. query is the path to the
 * server and removes a record on a decided answer; watch repeats it on a timer through ask, and
 * resumeAll runs it once per stored record. The watches and the two order sets live in memory and
 * steer this run alone, while the records outlast it.
 */
#include "pay/core/ZQPPendingPayments.h"

#include "pay/core/NSUserDefaultszqp.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include <iterator>

namespace {

// These texts are the stored format. Renaming one makes records saved earlier lose that field, and
// for orderId makes them count as no record.
const QString kPendingOrderIdKey = QStringLiteral("orderId");
const QString kPendingVendorKey = QStringLiteral("vendor");
const QString kPendingOrderNumberKey = QStringLiteral("orderNumber");
const QString kPendingOrderTimeKey = QStringLiteral("orderTime");
const QString kPendingUserIdKey = QStringLiteral("userId");
const QString kPendingStartTimeKey = QStringLiteral("startTime");

sys::Value pendingRecordValue(const ZQPPendingPayment &p)
{
    return sys::Value(sys::Dictionary::create({
        {kPendingOrderIdKey, p.orderId},
        {kPendingVendorKey, p.vendor},
        {kPendingOrderNumberKey, p.orderNumber},
        {kPendingOrderTimeKey, p.orderTime},
        {kPendingUserIdKey, p.userId},
        {kPendingStartTimeKey, p.startTime},
    }));
}

// An entry that is no dictionary or has no order id gives nullopt, so records passes over it and
// still returns the rest of the list.
std::optional<ZQPPendingPayment> pendingRecordOf(const sys::Value &value)
{
    const sys::DictionaryPtr d = value.dictionary();
    if (!d || d->value(kPendingOrderIdKey).toString().isEmpty())
        return std::nullopt;
    ZQPPendingPayment p;
    p.orderId = d->value(kPendingOrderIdKey).toString();
    p.vendor = d->value(kPendingVendorKey).toString();
    p.orderNumber = d->value(kPendingOrderNumberKey).toString();
    p.orderTime = d->value(kPendingOrderTimeKey).toString();
    p.userId = d->value(kPendingUserIdKey).toString();
    p.startTime = d->value(kPendingStartTimeKey).toDouble();
    return p;
}

}  // namespace

ZQPPendingPayments *ZQPPendingPayments::shareInstance()
{
    return sys::Singleton<ZQPPendingPayments>::instance();
}

QList<ZQPPendingPayment> ZQPPendingPayments::records() const
{
    QList<ZQPPendingPayment> out;
    if (ZQPCustomData::shareInstance()->userId().isEmpty())
        return out;
    const sys::UserDefaults *suite = NSUserDefaultszqp::zqpDefaultUserDefaults();
    const sys::ArrayPtr stored
        = suite ? suite->arrayForKey(QLatin1String(kPendingPaymentsKey)) : nullptr;
    if (!stored)
        return out;
    for (const sys::Value &item : stored->items()) {
        if (const auto record = pendingRecordOf(item))
            out.append(*record);
    }
    return out;
}

std::optional<ZQPPendingPayment> ZQPPendingPayments::record(const QString &orderId) const
{
    for (const ZQPPendingPayment &p : records()) {
        if (p.orderId == orderId)
            return p;
    }
    return std::nullopt;
}

// Replaces the whole stored array: the caller must pass every record to be kept, not just the
// changed one. Without a suite nothing is stored and the caller is not told.
void ZQPPendingPayments::write(const QList<ZQPPendingPayment> &list)
{
    sys::UserDefaults *suite = NSUserDefaultszqp::zqpDefaultUserDefaults();
    if (!suite)
        return;
    const sys::ArrayPtr array = sys::Array::create();
    for (const ZQPPendingPayment &p : list)
        array->append(pendingRecordValue(p));
    suite->setValue(
        QLatin1String(kPendingPaymentsKey), list.isEmpty() ? sys::Value() : sys::Value(array));
    // A crash right after the start must not lose the record.
    suite->synchronize();
}

void ZQPPendingPayments::add(const ZQPPendingPayment &payment)
{
    if (payment.orderId.isEmpty())
        return;
    QList<ZQPPendingPayment> list = records();
    // Dropping the older entry first keeps one record per order, which record relies on when it
    // returns the first match.
    list.removeIf([&payment](const ZQPPendingPayment &p) { return p.orderId == payment.orderId; });
    list.append(payment);
    write(list);
}

// No error gives false, as the answer then stands. An error outside the module's own domain gives
// true; inside it, kCodeOrderPaid alone does.
bool ZQPPendingPayments::needsServersWord(const std::optional<ZQPError> &error)
{
    return error
        && (error->domain() != ZQPError::kZQPErrorDomain || error->code() == kCodeOrderPaid);
}

void ZQPPendingPayments::remove(const QString &orderId)
{
    QList<ZQPPendingPayment> list = records();
    // removeIf returns how many entries went, so an unknown order causes no write.
    if (list.removeIf([&orderId](const ZQPPendingPayment &p) { return p.orderId == orderId; }))
        write(list);
}

void ZQPPendingPayments::query(
    const QString &orderId, QObject *context, std::function<void(const Answer &)> done)
{
    // The guard is null both when no context was given and when the context has died. hadContext
    // tells them apart: done still runs in the first case and is skipped in the second.
    const QPointer<QObject> guard(context);
    ZQPPayWrapper::getOrderPayStatusWithOrderId(
        orderId,
        [this, orderId, guard, hadContext = context != nullptr, done](
            qint64 status, const std::optional<ZQPError> &error) {
            const Answer answer{status, error};
            // Done before the callback and whether or not the context still lives, so a payment is
            // settled even after its screen has closed.
            if (answer.decided())
                remove(orderId);
            if (done && (guard || !hadContext))
                done(answer);
        },
        this);
}

void ZQPPendingPayments::watch(
    const QString &orderId, QObject *context, std::function<void(const Answer &)> each)
{
    // A fresh id for each watch lets ask recognise answers and timers of a replaced watch. The
    // entry must be in the table before ask runs, which looks it up there.
    const quint64 id = ++_nextWatch;
    _watches.insert(orderId, Watch{id, QPointer<QObject>(context), std::move(each)});
    ask(orderId, 0, id);
}

// The step picks the wait after an undecided answer: steps 0 to 3 wait 2, 4, 8 and 16 seconds and
// step 4 is the last, so there are at most five questions over 30 seconds plus the request times.
void ZQPPendingPayments::ask(const QString &orderId, int step, quint64 watchId)
{
    query(orderId, this, [this, orderId, step, watchId](const Answer &answer) {
        const auto found = _watches.constFind(orderId);
        if (found == _watches.cend() || found->id != watchId)
            return;
        // Copied, and a finished entry removed, before the callback runs: the callback may stop
        // the watch or start a new one for the same order, which must not be deleted with the old.
        const Watch watch = *found;
        const bool last = answer.decided() || step >= int(std::size(kRequeryDelays));
        if (last)
            _watches.remove(orderId);
        if (watch.context && watch.each)
            watch.each(answer);
        if (last || !watch.context)
            return;
        sys::dispatchAfter(kRequeryDelays[step], this, [this, orderId, step, watchId] {
            // Checked again after the wait, since the watch may have been stopped or replaced
            // meanwhile.
            const auto still = _watches.constFind(orderId);
            if (still != _watches.cend() && still->id == watchId)
                ask(orderId, step + 1, watchId);
        });
    });
}

void ZQPPendingPayments::stopWatching(const QString &orderId)
{
    _watches.remove(orderId);
}

void ZQPPendingPayments::setInFlow(const QString &orderId, bool inFlow)
{
    if (inFlow)
        _inFlow.insert(orderId);
    else
        _inFlow.remove(orderId);
}

void ZQPPendingPayments::resumeAll()
{
    // Age is measured at this call, not when the answer comes: an undecided record 86400 seconds
    // old is dropped, one of 86399 stays for the next call.
    const double now = sys::Clock::now();
    for (const ZQPPendingPayment &p : records()) {
        if (_inFlow.contains(p.orderId) || _resuming.contains(p.orderId))
            continue;
        // Marked before asking, so a second call while the request is out does not ask about the
        // order twice.
        _resuming.insert(p.orderId);
        query(p.orderId, this, [this, p, now](const Answer &answer) {
            _resuming.remove(p.orderId);
            if (answer.decided()) {
                sys::logInfo("pay", sys::LogFormat("pending payment of order %@ decided: %ld"),
                    p.orderId, answer.status);
                // query has already removed the record here, so the captured copy supplies the
                // number and time to report.
                if (answer.status == kStatusPaid && p.vendor == u"unionpay") {
                    auto unionPay = std::make_shared<ZQPVendorPayUPModel>();
                    unionPay->orderNumber = p.orderNumber;
                    unionPay->orderTime = p.orderTime;
                    ZQPPayWrapper::reportVendorPayStatus(unionPay);
                }
            } else if (now - p.startTime >= kMaximumAge) {
                sys::logWarning(
                    "pay", sys::LogFormat("pending payment of order %@ dropped"), p.orderId);
                remove(p.orderId);
            }
        });
    }
}

void ZQPPendingPayments::resetForTesting()
{
    _watches.clear();
    _inFlow.clear();
    _resuming.clear();
}
