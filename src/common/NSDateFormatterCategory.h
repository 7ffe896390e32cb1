// The shared date formatters of the common module (plain names) and of the foundation module
// (zqcf_ names): one formatter per module, created on first use, whose format is set before
// every use and stays set afterwards.
#pragma once

#include <QString>

namespace sys {
class DateFormatter;
}

namespace NSDateFormatterCategory {
sys::DateFormatter &dateFormatter();
sys::DateFormatter &dateFormatterWithFormat(const QString &format);
sys::DateFormatter &defaultDayDateFormatter();  // "yyyy.MM.dd"
sys::DateFormatter &defaultDayDateFormatter2();  // "yyyy-MM-dd"
sys::DateFormatter &defaultDateFormatter();  // "yyyy-MM-dd HH:mm:ss"
sys::DateFormatter &defaultDateFormatter2();  // "yyyy-MM-dd HH:mm"
sys::DateFormatter &defaultOnlyHourDateFormatter();  // "dd"
}  // namespace NSDateFormatterCategory

namespace NSDateFormatterZQCF {
sys::DateFormatter &zqcf_dateFormatter();
sys::DateFormatter &zqcf_dateFormatterWithFormat(const QString &format);
sys::DateFormatter &zqcf_defaultDayDateFormatter();
sys::DateFormatter &zqcf_defaultDayDateFormatter2();
sys::DateFormatter &zqcf_defaultDateFormatter();
sys::DateFormatter &zqcf_defaultDateFormatter2();
sys::DateFormatter &zqcf_defaultOnlyHourDateFormatter();
sys::DateFormatter &zqcf_defaultTimeDateFormatter();  // "HH:mm"
}  // namespace NSDateFormatterZQCF
