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

}  // namespace platformserver
