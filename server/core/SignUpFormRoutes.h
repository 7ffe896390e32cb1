// The sign-up form's requests on the platform: the sign-up with its course lines, which the
// server recomputes from its own list prices, cash and text-message payment, and the
// quick-charge page.
#pragma once

#include "sys/Decimal.h"
#include "sys/Value.h"

#include <QString>

#include <functional>

namespace platformserver {

// The outcome of reading a sign-up's course lines: a refusal text, or the lines as the server
// keeps them and their total.
struct SignUpCourseCheck {
    QString refusal;
    sys::ArrayPtr lines;
    sys::Decimal total;
};

// Reads the JSON text of the course lines and recomputes each one,
// ((price × count) × discount) ÷ 100 − reduction, with the list price of `courseByNumber`
// (null for a course the institution does not offer); refuses a line or a total that differs
// from the sent one by 0.01 or more, and any bad count, discount, reduction or negative line.
SignUpCourseCheck checkSignUpCourses(const QByteArray &courseInfosJson, const QString &totalPrice,
    const std::function<sys::DictionaryPtr(const QString &number)> &courseByNumber);

// Kinds of sign-up record by their "status" (a record without one counts as completed).
inline constexpr qint64 kSignUpStatusDone = 1;
inline constexpr qint64 kSignUpStatusAwaitingPayment = 2;
inline constexpr qint64 kSignUpStatusAwaitingSignUp = 3;

qint64 signUpStatus(const sys::DictionaryPtr &record);
// When the sign-up's fee was taken (milliseconds since 1970; 0 while it awaits payment): the
// kept "payTime", kept beside the student's own "signUpTime". A record kept before the two were
// apart reads the time its row showed then: the later of "signUpTime" and "updateTime" for a
// completed sign-up, "createTime" for a fee awaiting its form.
qint64 signUpPaymentTime(const sys::DictionaryPtr &record);
// The time a record's row shows, by kind: the payment's of a completed sign-up, the sign-up's
// of one awaiting payment, the fee's of one awaiting its form.
qint64 signUpShownTime(const sys::DictionaryPtr &record);
// A record as the list and the voucher read it. Both show a completed sign-up's payment time
// (the voucher its "signUpTime", the list the later of "signUpTime" and "updateTime"), so a
// completed record's answer carries the payment time in those two; the store keeps the
// student's own sign-up time.
sys::DictionaryPtr signUpAnswer(const sys::DictionaryPtr &record);

}  // namespace platformserver
