/*
 * Passes each text operation to the foundation Set of NSDateTexts, which formats through the
 * foundation module's formatter. The functions keep no state of their own.
 */
#include "common/NSDateZQCF.h"

#include "common/NSDateTexts.h"

#include "sys/DateTime.h"

namespace NSDateZQCF {

QString zqcf_timeIntervalDescription(double date)
{
    return NSDateTexts::foundationSet().timeIntervalDescription(date);
}

QString zqcf_formattedDateDescription(double date)
{
    return NSDateTexts::foundationSet().formattedDateDescription(date);
}

QString zqcf_minuteDescription(double date)
{
    return NSDateTexts::foundationSet().minuteDescription(date);
}

QString zqcf_formattedTime(double date)
{
    return NSDateTexts::foundationSet().formattedTime(date);
}

// The caller chooses between the 12-hour and 24-hour form; the flag goes on unchanged.
QString zqcf_formattedTimeWithAMPM(double date, bool twelveHour)
{
    return NSDateTexts::foundationSet().formattedTimeWithAMPM(date, twelveHour);
}

// The number goes on unscaled, with no word about its unit, so do not convert it beforehand.
QString zqcf_formattedTimeFromTimeInterval(qint64 secondsOrMilliseconds)
{
    return NSDateTexts::foundationSet().formattedTimeFromTimeInterval(secondsOrMilliseconds);
}

QString zqcf_dayString(double date)
{
    return NSDateTexts::foundationSet().dayString(date);
}

QString zqcf_monthString(double date)
{
    return NSDateTexts::foundationSet().monthString(date);
}

}  // namespace NSDateZQCF
