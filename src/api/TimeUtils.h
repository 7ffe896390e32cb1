// The application's time texts and Monday-based week calculations. Dates are seconds since
// 1970; every parse and format uses a fresh formatter in the device's region.
#pragma once

#include <QList>
#include <QString>

#include <optional>

class TimeUtils {
public:
    static QString getSimpleTimeString(double time);
    static QString getTimeString(double time);
    static QString getTimeStringWithStr(const QString &text);  // "yyyy-MM-dd HH:mm"
    static QString getTimeLongStringWithStr(const QString &text);  // "yyyy-MM-dd HH:mm:ss"
    static double getNow();
    static std::optional<double> parse(const QString &text);
    static std::optional<double> getLessonDateWithStr(const QString &text);
    static QString format(double date);
    static QString formatOnlyDay(double date);
    static QString formatWithDate(double date);
    static QString formatMD(double date);
    static bool isSameDay(double date1, double date2);
    static qint64 getYear(double date);
    static qint64 getDayInMonth(double date);
    static qint64 getDayInWeek(double date);
    static double afterDateOfDay(double date, qint64 num);
    static double afterDateWeek(double date, qint64 num);
    static bool beforNow(double date);
    static bool afterNow(double date);
    static QList<double> thisWeek(double date);
    static qint64 yearOfWeek(double date);
    static qint64 weekInYear(double date);

private:
    static QString relativeText(double time, bool withClock);
};
