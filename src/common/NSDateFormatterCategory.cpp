/*
 * Hands out two formatter objects, one per namespace, each created on first use and then shared by
 * every caller of that namespace. A function with a fixed pattern goes through the WithFormat
 * function, which sets the pattern on the shared object and returns that same object. Format your
 * text before calling another function of the same namespace, because that call changes the
 * pattern under any reference already held.
 */
#include "common/NSDateFormatterCategory.h"

#include "sys/DateTime.h"

namespace {

// Each module keeps its own formatter, so a format set by one never leaks into the other.
sys::DateFormatter &withFormat(sys::DateFormatter &f, const QString &format)
{
    // Changes the object itself, so after defaultDayDateFormatter() and then
    // defaultDateFormatter(), both references format with "yyyy-MM-dd HH:mm:ss".
    f.setDateFormat(format);
    return f;
}

}  // namespace

namespace NSDateFormatterCategory {

sys::DateFormatter &dateFormatter()
{
    // Allocated once and not deleted, so the reference stays usable even while static objects are
    // destroyed at exit.
    static sys::DateFormatter *shared = new sys::DateFormatter;
    return *shared;
}

sys::DateFormatter &dateFormatterWithFormat(const QString &format)
{
    return withFormat(dateFormatter(), format);
}

sys::DateFormatter &defaultDayDateFormatter()
{
    return dateFormatterWithFormat(QStringLiteral("yyyy.MM.dd"));
}

sys::DateFormatter &defaultDayDateFormatter2()
{
    return dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd"));
}

sys::DateFormatter &defaultDateFormatter()
{
    return dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

sys::DateFormatter &defaultDateFormatter2()
{
    return dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The pattern holds the day of the month and no hour.
sys::DateFormatter &defaultOnlyHourDateFormatter()
{
    return dateFormatterWithFormat(QStringLiteral("dd"));
}

}  // namespace NSDateFormatterCategory

namespace NSDateFormatterZQCF {

// Returned with whatever pattern the last call left on it.
sys::DateFormatter &zqcf_dateFormatter()
{
    static sys::DateFormatter *shared = new sys::DateFormatter;
    return *shared;
}

sys::DateFormatter &zqcf_dateFormatterWithFormat(const QString &format)
{
    return withFormat(zqcf_dateFormatter(), format);
}

sys::DateFormatter &zqcf_defaultDayDateFormatter()
{
    return zqcf_dateFormatterWithFormat(QStringLiteral("yyyy.MM.dd"));
}

sys::DateFormatter &zqcf_defaultDayDateFormatter2()
{
    return zqcf_dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd"));
}

sys::DateFormatter &zqcf_defaultDateFormatter()
{
    return zqcf_dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

sys::DateFormatter &zqcf_defaultDateFormatter2()
{
    return zqcf_dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
}

sys::DateFormatter &zqcf_defaultOnlyHourDateFormatter()
{
    return zqcf_dateFormatterWithFormat(QStringLiteral("dd"));
}

sys::DateFormatter &zqcf_defaultTimeDateFormatter()
{
    return zqcf_dateFormatterWithFormat(QStringLiteral("HH:mm"));
}

}  // namespace NSDateFormatterZQCF
