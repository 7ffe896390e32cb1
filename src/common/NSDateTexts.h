// The text operations shared by the common and the foundation date sets; each set formats
// through its own module's shared formatter.
#pragma once

#include "sys/Format.h"

#include <QString>

namespace sys {
class DateFormatter;
}

namespace NSDateTexts {

struct Set {
    sys::DateFormatter &(*formatter)();

    QString format(double date, const QString &pattern) const;
    double dayMidnight(double date) const;
    QString timeIntervalDescription(double date) const;
    QString formattedDateDescription(double date) const;
    QString minuteDescription(double date) const;
    QString formattedTime(double date) const;
    QString formattedTimeWithAMPM(double date, bool twelveHour) const;
    QString formattedTimeFromTimeInterval(qint64 secondsOrMilliseconds) const;
    QString dayString(double date) const;
    QString monthString(double date) const;
};

const Set &commonSet();
const Set &foundationSet();

}  // namespace NSDateTexts
