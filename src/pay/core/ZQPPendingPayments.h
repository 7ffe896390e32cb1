// Payments whose outcome the server has not yet told, kept per user so that an answer lost to a
// dropped connection, a crash or a vendor app that never returned is asked for again: a record
// is written when a payment starts and removed once the server's order state ("order/getPurchase")
// decided it. The vendor payments use it, and so may the balance, study-coin and card payments
// for their own lost answers.
#pragma once

#include "pay/core/ZQPError.h"
#include "sys/Singleton.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

struct ZQPPendingPayment {
    QString orderId;
    QString vendor;  // the pay method text ("weixinpay", "alipay", "unionpay", "huabai", ...)
    QString orderNumber;  // UnionPay only
    QString orderTime;  // UnionPay only
    QString userId;
    double startTime = 0;  // seconds since 1970 on sys::Clock
};

class ZQPPendingPayments final : public QObject {
public:
    static constexpr const char *kPendingPaymentsKey = "zqp_pendingPayments";
    // A record still undecided this long after its start is dropped after one last question.
    static constexpr double kMaximumAge = 24 * 3600;
    // Waits between the questions while a flow is open, after the first one at once.
    static constexpr double kRequeryDelays[] = {2, 4, 8, 16};

    // What the server said about an order: decided (1 paid, 2 failed), or not.
    struct Answer {
        qint64 status = 0;
        std::optional<ZQPError> error;  // the request failed: unknown
        [[nodiscard]] bool decided() const
        {
            return !error && (status == kStatusPaid || status == kStatusFailed);
        }
    };
    static constexpr qint64 kStatusPaid = 1;
    static constexpr qint64 kStatusFailed = 2;
    // The payment API's refusal of a payment of an order it holds as paid.
    static constexpr qint64 kCodeOrderPaid = 2003001002;

    // An answer that leaves a payment's outcome to the server's word on the order: one lost in
    // the transport (a time-out, a connection lost after sending), or "already paid", which
    // after an earlier try whose answer was lost means that try went through.
    [[nodiscard]] static bool needsServersWord(const std::optional<ZQPError> &error);

    static ZQPPendingPayments *shareInstance();

    // The registered user's records (none while no user is registered).
    [[nodiscard]] QList<ZQPPendingPayment> records() const;
    [[nodiscard]] std::optional<ZQPPendingPayment> record(const QString &orderId) const;
    // Writes the record (replacing one of the same order) in the user's suite, at once.
    void add(const ZQPPendingPayment &payment);
    void remove(const QString &orderId);

    // Asks the server once; a decided answer removes the record.
    void query(const QString &orderId, QObject *context, std::function<void(const Answer &)> done);
    // Asks at once, then after each of kRequeryDelays while undecided; `each` hears every
    // answer, and the watch ends by itself after a decided one (the record then removed) or the
    // last step. A new watch of the order replaces the earlier one; `stopWatching` ends it.
    void watch(const QString &orderId, QObject *context, std::function<void(const Answer &)> each);
    void stopWatching(const QString &orderId);

    // Orders a flow of this run holds open; `resumeAll` leaves them to it.
    void setInFlow(const QString &orderId, bool inFlow);

    // After a restart (at the next registration): asks for every record once. Paid: removed
    // (a UnionPay payment reported to the server); failed: removed; a failed request keeps it,
    // unless it is older than a day, which drops it whatever the answer.
    void resumeAll();

    // Tests: forgets the watches and in-flow orders.
    void resetForTesting();

private:
    friend class sys::Singleton<ZQPPendingPayments>;
    ZQPPendingPayments() = default;
    void write(const QList<ZQPPendingPayment> &records);
    void ask(const QString &orderId, int step, quint64 watchId);

    struct Watch {
        quint64 id = 0;
        QPointer<QObject> context;
        std::function<void(const Answer &)> each;
    };
    QHash<QString, Watch> _watches;
    quint64 _nextWatch = 0;
    QSet<QString> _inFlow;
    QSet<QString> _resuming;
};
